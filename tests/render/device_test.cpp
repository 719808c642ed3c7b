// The carousel's device life cycle: lazy creation, the two creation attempts, the
// presentation parameters, loss and re-initialisation, resizing and release.

#include <gtest/gtest.h>

#include "support/carousel_fixture.h"

namespace {

using DeviceTest = CarouselTest;

// Each call below would have a reason to touch the device, but with no pictures added the recorded
// call log must stay empty, even after Loaded and Reinitialize.
TEST_F(DeviceTest, NoDeviceCallWhileTheCollectionIsEmpty) {
  Show();
  c->Loaded();
  c->SetBackColor(clRed);
  c->SetWidth(500);
  c->SelectImage(0);
  c->Reinitialize();
  EXPECT_FALSE(c->DeviceReady);
  // The message after << is evaluated only when the check fails, so front() is reached only with
  // an entry in the log.
  EXPECT_TRUE(gfx.log.empty()) << gfx.log.front();
}

TEST_F(DeviceTest, CreationTriesAcceleratedThenSoftwareAndFailsSilently) {
  // creations counts attempts, not successes: a refused accelerated device leads to one software
  // attempt, so {false, true, true} gives 2 calls and no device, while noSystem gives 0 because
  // nothing can be asked.
  struct Case {
    bool noSystem, refuseAccelerated, refuseSoftware;
    bool ready;
    int creations;
  } cases[] = {
      {false, false, false, true, 1},
      {false, true, false, true, 2},
      {false, true, true, false, 2},
      {true, false, false, false, 0},
  };
  for (const Case& k : cases) {
    gfx.Reset();
    gfx.logCalls = true;
    // The refusals are set after Reset and before Show, since showing a carousel with pictures is
    // what attempts the creation.
    gfx.noSystem = k.noSystem;
    gfx.refuseAccelerated = k.refuseAccelerated;
    gfx.refuseSoftware = k.refuseSoftware;
    c = MakeCarousel();
    AddPictures(3);
    Show();
    EXPECT_EQ(c->DeviceReady, k.ready);
    EXPECT_EQ(gfx.CallCount("CreateDevice"), k.creations);
    if (k.ready) {
      EXPECT_TRUE(c->CaptionD3DFont);
      EXPECT_TRUE(c->SceneSprite);
      EXPECT_TRUE(Entry(0).Texture);
    } else {
      EXPECT_FALSE(c->Device);
      EXPECT_FALSE(Entry(0).Texture);
      EXPECT_EQ(gfx.CallCount("Present"), 0) << "nothing is drawn";
    }
  }
  // Without a device the next start of the display tries again.
  gfx.Reset();
  // c is still the carousel of the last case, which found no system. Loaded alone is enough to
  // create its device now.
  c->Loaded();
  EXPECT_TRUE(c->DeviceReady);
}

TEST_F(DeviceTest, PresentationParametersFollowTheControl) {
  AddPictures(1);
  Show();
  ASSERT_TRUE(c->DeviceReady);
  // Width and height differ, so swapped values would be noticed.
  c->SetBounds(0, 0, 321, 123);
  TGfxPresentParameters p;
  c->BuildPresentParameters(p);
  EXPECT_EQ(p.BackBufferWidth, 321u);
  EXPECT_EQ(p.BackBufferHeight, 123u);
}

TEST_F(DeviceTest, StartingTheDisplayClearsToTheBackColourAndPresents) {
  c->SetBackColor(clRed);
  AddPictures(2);
  // The surface starts black, so red in it can only come from a frame presented by Show. The mask
  // drops the top byte before comparing.
  host.Surface().Fill(0xFF000000u);
  Show();
  EXPECT_EQ(host.Surface().Pixel(320, 240) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_TRUE(Entry(0).ShowGlow) << "the selected picture glows";
  EXPECT_TRUE(c->CarouselTimer->Enabled());
}

TEST_F(DeviceTest, StripWithoutRowsStartsNothing) {
  c->SetAnimationMode(amImageStrip);
  c->SetImageRowCount(0);
  // Four pictures are present, so the missing rows, not an empty collection, are what keeps the
  // device from being created.
  AddPictures(4);
  Show();
  EXPECT_FALSE(c->DeviceReady);
  EXPECT_TRUE(gfx.log.empty());
}

TEST_F(DeviceTest, ALostDeviceThatCanBeResetIsReplacedOnceAndPicturesComeBack) {
  AddPictures(5);
  Show();
  ASSERT_TRUE(c->DeviceReady);
  IGfxDevice* old = c->Device.Get();
  c->SetImageSelected(2);

  // The loss goes through two stages: first lost and not resettable, then resettable. The count of
  // 1 is the creation made by Show; only the second stage may raise it to 2.
  LoseDevice(false);
  c->CheckDeviceLost();
  EXPECT_EQ(c->Device.Get(), old) << "not yet resettable: nothing happens";
  EXPECT_EQ(gfx.CallCount("CreateDevice"), 1);

  MakeLostDeviceResettable();
  c->CheckDeviceLost();
  EXPECT_EQ(gfx.CallCount("CreateDevice"), 2) << "exactly one new device";
  EXPECT_NE(c->Device.Get(), old);
  EXPECT_TRUE(c->DeviceReady);
  EXPECT_EQ(c->ImageSelected(), 2) << "the selection survives";
  EXPECT_EQ(c->PreviousImage, 2) << "the new scene selected it again";
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Entry(i).TexturesReady) << i;
    EXPECT_TRUE(Entry(i).Texture) << i;
  }
  c->CheckDeviceLost();
  EXPECT_EQ(gfx.CallCount("CreateDevice"), 2) << "the new device is fine";
}

TEST_F(DeviceTest, ResizingResetsTheReadyDeviceOnceAndAlwaysRaisesOnResize) {
  int resized = 0;
  c->OnResize = [&](TObject*) { ++resized; };
  c->SetWidth(600);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(gfx.CallCount("Reset"), 0) << "no device yet";
  AddPictures(2);
  Show();
  // Width and height change together in one call and must cost a single Reset.
  c->SetBounds(0, 0, 500, 300);
  EXPECT_EQ(resized, 2);
  EXPECT_EQ(gfx.CallCount("Reset"), 1);
  EXPECT_EQ(c->Device->BackBufferWidth(), 500);
  EXPECT_EQ(c->Device->BackBufferHeight(), 300);
  LoseDevice(false);
  c->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(gfx.CallCount("Reset"), 1) << "a lost device is not reset";
  EXPECT_EQ(resized, 3);
}

TEST_F(DeviceTest, CaptionFontIsMadeOncePerDeviceAndMayBeMissing) {
  // Set before Show because the font is made along with the device; clearing it later does not
  // bring the font back until Reinitialize.
  gfx.failFont = true;
  AddPictures(1);
  Show();
  EXPECT_TRUE(c->DeviceReady) << "a missing font is no failure";
  EXPECT_FALSE(c->CaptionD3DFont);
  gfx.failFont = false;
  c->CaptionFont().SetSize(12);
  EXPECT_FALSE(c->CaptionD3DFont) << "font changes wait for the next device";
  c->Reinitialize();
  EXPECT_TRUE(c->CaptionD3DFont);
}

TEST_F(DeviceTest, EveryDeviceObjectIsReleasedWithTheCarousel) {
  AddPictures(3);
  c->Images().Items(1).AlternatePicture().SetGraphic(testpics::Solid(10, 10));
  Show();
  ASSERT_TRUE(c->DeviceReady);
  ASSERT_TRUE(Entry(1).HasAlternate);
  // These extra references keep the objects alive past the carousel. A count of 1 afterwards means
  // only the test still holds them; anything higher would be a reference left behind.
  TComPtr<IGfxDevice> device = c->Device;
  TComPtr<IGfxTexture> texture = Entry(0).Texture;
  TComPtr<IGfxTexture> alternate = Entry(1).AlternateTexture;
  TComPtr<IGfxVertexBuffer> vb = c->PictureVertexBuffer;
  c.reset();
  EXPECT_EQ(device->RefCount(), 1) << "sprites and fonts gave their device back";
  EXPECT_EQ(texture->RefCount(), 1);
  EXPECT_EQ(alternate->RefCount(), 1);
  EXPECT_EQ(vb->RefCount(), 1);
}

TEST_F(DeviceTest, ReinitializeKeepsPicturesButReleasesMainTexturesFirst) {
  AddPictures(3);
  Show();
  // Holding the old texture also keeps its address from being reused, so the pointer comparison at
  // the end proves that a new one was made.
  TComPtr<IGfxTexture> before = Entry(0).Texture;
  c->Reinitialize();
  EXPECT_EQ(before->RefCount(), 1) << "the old texture was released";
  EXPECT_TRUE(Entry(0).Picture().HasGraphic());
  EXPECT_TRUE(Entry(0).Texture);
  EXPECT_NE(Entry(0).Texture.Get(), before.Get());
}

}  // namespace
