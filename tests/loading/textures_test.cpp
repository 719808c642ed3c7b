// Textures from an entry's picture sources: the quality table, the 0.7 threshold,
// source precedence, the loading events and the combined result.

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/carousel_fixture.h"
#include "support/exif_jpeg.h"

namespace {

class TexturesTest : public CarouselTest {
 protected:
  // A carousel with its device and `count` entries of w x h pictures.
  void Start(int count, int w = 100, int h = 100) {
    AddPictures(count, w, h);
    Show();
    ASSERT_TRUE(c->DeviceReady);
  }
};

TEST_F(TexturesTest, QualityPolicyAndThresholdDecideTheTextureSize) {
  struct Case {
    TPictoreelImageQuality quality;
    int cellW, cellH, picW, picH;
    bool fullQuality;
    bool threaded;
    int targetW, targetH;  // TextureWidth x TextureHeight
    int texW, texH;        // size of the texture made
  } cases[] = {
      // iqSelected with the default cell: slightly larger pictures keep their size,
      // markedly larger ones are shrunk unless they are the full-quality entry.
      {iqSelected, 200, 200, 240, 200, false, false, 200, 200, 240, 200},
      {iqSelected, 200, 200, 300, 200, false, false, 200, 200, 200, 200},
      {iqSelected, 200, 200, 300, 200, true, false, 300, 200, 300, 200},
      // Exactly 0.7 counts as below the threshold.
      {iqSelected, 70, 100, 100, 100, false, false, 70, 100, 70, 100},
      // A small picture is never enlarged before it becomes a texture.
      {iqSelected, 200, 200, 50, 40, false, false, 200, 200, 50, 40},
      // Whatever its aspect, a shrunk picture fills the cell.
      {iqSelected, 200, 200, 1000, 200, false, false, 200, 200, 200, 200},
      {iqFull, 200, 200, 400, 300, false, false, 400, 300, 400, 300},
      {iqNone, 200, 200, 400, 300, false, false, 200, 200, 200, 200},
      {iqNone, 200, 200, 400, 300, false, true, 350, 350, 350, 350},
  };
  Start(2);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.quality << " " << k.picW << "x" << k.picH << (k.fullQuality ? " full" : ""));
    c->SetImageQuality(k.quality);
    c->SetPictureWidth(k.cellW);
    c->SetPictureHeight(k.cellH);
    TPictoreelImage& e = Entry(1);
    e.Picture().SetGraphic(testpics::Solid(k.picW, k.picH));
    c->SetLoadingState(true);
    e.SetThreadedPictureLocation(k.threaded ? "/queued.jpg" : "");
    c->SetLoadingState(false);
    ASSERT_EQ(c->LoadTextures(e, k.fullQuality ? 1 : 0), S_OK);
    EXPECT_EQ(e.SourceWidth, k.picW);
    EXPECT_EQ(e.SourceHeight, k.picH);
    EXPECT_EQ(e.TextureWidth, k.targetW);
    EXPECT_EQ(e.TextureHeight, k.targetH);
    ASSERT_TRUE(e.Texture);
    EXPECT_EQ(e.Texture->Width(), k.texW);
    EXPECT_EQ(e.Texture->Height(), k.texH);
  }
}

TEST_F(TexturesTest, AlternatePicturesArePreScaledEvenForTheFullQualityEntry) {
  Start(1);
  TPictoreelImage& e = Entry(0);
  e.AlternatePicture().SetGraphic(testpics::Solid(300, 200));
  ASSERT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_TRUE(e.HasAlternate);
  EXPECT_EQ(e.AlternateSourceWidth, 300);
  EXPECT_EQ(e.AlternateTextureWidth, 300) << "its own size as target";
  EXPECT_EQ(e.AlternateTexture->Width(), 300);
  EXPECT_EQ(e.AlternateTexture->Height(), 200);
  e.AlternatePicture().SetGraphic(testpics::Solid(600, 400));
  ASSERT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_EQ(e.AlternateTexture->Width(), 600) << "shrunk to its target, its own size";
  c->SetImageQuality(iqNone);
  ASSERT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_EQ(e.AlternateTexture->Width(), 200) << "iqNone: the cell, never the zoomed size";

  TComPtr<IGfxTexture> kept = e.AlternateTexture;
  e.AlternatePicture().Clear();
  c->LoadTextures(e, 0);
  EXPECT_FALSE(e.HasAlternate);
  EXPECT_EQ(e.AlternateTexture.Get(), kept.Get()) << "stays in its field, no longer drawn";
}

TEST_F(TexturesTest, SourcesTakeTheFirstRuleThatApplies) {
  Start(1);
  const std::string file = testpics::WriteJpeg(folder.Path() + "wide.jpg", 120, 60);
  TPictoreelImage& e = Entry(0);
  std::vector<std::string> log;
  c->OnImageCustomDraw = [&](TObject*, int image, TBitmap& b) {
    log.push_back("draw " + std::to_string(image));
    b.SetSize(30, 20);
  };
  c->OnImageLoaded = [&](TObject*, int image, bool alt) {
    log.push_back("loaded " + std::to_string(image) + (alt ? " alternate" : ""));
  };
  c->DefaultPicture().SetGraphic(testpics::Solid(40, 40));

  // The location wins over the picture object.
  c->SetLoadingState(true);
  e.SetPictureLocation(file);
  c->SetLoadingState(false);
  ASSERT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_EQ(e.SourceWidth, 120);
  EXPECT_EQ(e.SourceHeight, 60);

  // Then the picture object.
  c->SetLoadingState(true);
  e.SetPictureLocation("");
  c->SetLoadingState(false);
  e.Picture().SetGraphic(testpics::Solid(90, 80));
  c->LoadTextures(e, 0);
  EXPECT_EQ(e.SourceWidth, 90);

  // Then the custom-draw handler, which gives the bitmap its size.
  e.Picture().Clear();
  log.clear();
  c->LoadTextures(e, 0);
  EXPECT_EQ(e.SourceWidth, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"draw 0", "loaded 0"}));

  // Then a default picture that is not empty.
  c->OnImageCustomDraw = nullptr;
  c->LoadTextures(e, 0);
  EXPECT_EQ(e.SourceWidth, 40);
  c->DefaultPicture().SetGraphic(std::make_unique<TBitmap>());
  log.clear();
  TComPtr<IGfxTexture> before = e.Texture;
  EXPECT_EQ(c->LoadTextures(e, 0), E_FAIL) << "nothing was attempted: the sprite exists";
  EXPECT_TRUE(log.empty()) << "no source, no event";
  EXPECT_EQ(e.Texture.Get(), before.Get()) << "the texture is only replaced by a new picture";
}

TEST_F(TexturesTest, PhotoStoredOnItsSideIsSizedUpright) {
  // A camera's 160 x 120 picture tagged "turn clockwise" (EXIF orientation 6).
  Start(1);
  const std::string file =
      folder.Write("phone.jpg", exifjpeg::WithApp1(exifjpeg::Jpeg(exifjpeg::Quadrants(160, 120)),
                                                   exifjpeg::OrientationBlock(6)));
  c->SetImageQuality(iqFull);
  TPictoreelImage& e = Entry(0);
  c->SetLoadingState(true);
  e.SetPictureLocation(file);
  c->SetLoadingState(false);
  ASSERT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_EQ(e.SourceWidth, 120);
  EXPECT_EQ(e.SourceHeight, 160);
  EXPECT_EQ(e.TextureWidth, 120);
  EXPECT_EQ(e.TextureHeight, 160);
}

TEST_F(TexturesTest, FilesThatCannotBeOpenedOrDecodedHaveTheirOwnOutcomes) {
  Start(2);
  const std::string text = folder.Write("notes.jpg", "just some words, no picture");
  int loaded = 0;
  c->OnImageLoaded = [&](TObject*, int, bool) { ++loaded; };
  c->DefaultPicture().SetGraphic(testpics::Solid(40, 40));
  TPictoreelImage& e = Entry(1);

  // Cannot be opened: an empty picture, a blank texture of the target size for an
  // entry that is not the full-quality one.
  c->SetLoadingState(true);
  e.SetPictureLocation(folder.Path() + "missing.jpg");
  c->SetLoadingState(false);
  EXPECT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(e.SourceWidth, 0);
  ASSERT_TRUE(e.Texture);
  EXPECT_EQ(e.Texture->Width(), 200);
  // The full-quality entry hands the empty picture itself over, which makes no texture.
  loaded = 0;
  EXPECT_TRUE(Failed(c->LoadTextures(e, 1))) << "the only creation attempted failed";
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(e.Texture);

  // Cannot be decoded: no picture, no event, and no default picture instead.
  loaded = 0;
  c->SetLoadingState(true);
  e.SetPictureLocation(text);
  c->SetLoadingState(false);
  c->LoadTextures(e, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(e.Texture);
}

TEST_F(TexturesTest, ResultIsTheBitwiseAndOfEveryAttemptedCreation) {
  Start(1);
  TPictoreelImage& e = Entry(0);
  e.EntrySprite.Reset();
  gfx.failTexture = true;
  EXPECT_EQ(c->LoadTextures(e, 0), S_OK) << "the sprite succeeded";
  EXPECT_FALSE(e.Texture);
  e.EntrySprite.Reset();
  gfx.failSprite = true;
  EXPECT_TRUE(Failed(c->LoadTextures(e, 0))) << "every creation failed";
  gfx.failSprite = false;
  gfx.failTexture = false;
  EXPECT_EQ(c->LoadTextures(e, 0), S_OK);
  EXPECT_TRUE(e.EntrySprite);
}

TEST_F(TexturesTest, AnErrorInAHandlerEndsTheLoadButKeepsWhatWasMade) {
  Start(1);
  TPictoreelImage& e = Entry(0);
  c->OnImageCustomAlternateDraw = [](TObject*, int, TBitmap&) {
    throw std::runtime_error("the handler failed");
  };
  int loaded = 0;
  c->OnImageLoaded = [&](TObject*, int, bool) { ++loaded; };
  e.Texture.Reset();
  EXPECT_EQ(c->LoadTextures(e, 0), E_FAIL);
  EXPECT_TRUE(e.Texture) << "the main texture made before the error stays";
  EXPECT_EQ(loaded, 1);
}

TEST_F(TexturesTest, OnImageLoadedForThePictureComesBeforeTheAlternateIsLookedAt) {
  Start(1);
  std::vector<std::string> log;
  c->OnImageLoaded = [&](TObject*, int, bool alt) { log.push_back(alt ? "loaded alt" : "loaded"); };
  c->OnImageCustomAlternateDraw = [&](TObject*, int, TBitmap& b) {
    log.push_back("draw alt");
    b.SetSize(10, 10);
  };
  c->LoadTextures(Entry(0), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "draw alt", "loaded alt"}));
}

TEST_F(TexturesTest, GeometryMakesTheSharedBuffersOnceAndBuildsTheBlocks) {
  c->SetImageMode(imAspectRatio);
  Start(1, 400, 300);
  TPictoreelImage& e = Entry(0);
  IGfxVertexBuffer* vb = c->PictureVertexBuffer.Get();
  ASSERT_TRUE(vb);
  ASSERT_EQ(c->BuildGeometry(e), S_OK);
  EXPECT_EQ(c->PictureVertexBuffer.Get(), vb);
  EXPECT_EQ(vb->Length(), 9600u);
  const auto& q = e.Vertices.PictureQuad;
  EXPECT_EQ(q[3].x, 200.0f);
  EXPECT_EQ(q[3].y, 150.0f) << "the aspect ratio scales the height";
  EXPECT_EQ(q[7].y, 300.0f);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.Vertices.AlternateQuad[i].x, 200.0f) << i;

  c->PictureVertexBuffer.Reset();
  gfx.failVertexBuffer = true;
  EXPECT_EQ(c->BuildGeometry(e), E_FAIL);
}

}  // namespace
