// The graphics device on a headless window: what drawing and presenting put on the
// window, textures, fonts, matrices, loss and the injected faults.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/vertex.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "platform/gfx/frame_memory.h"
#include "platform/gfx/gfx.h"
#include "support/app_fixture.h"
#include "support/gfx_probe.h"

namespace {

class GfxDeviceTest : public AppTest {
 protected:
  GfxDeviceTest() {
    host.Attach(form);
    form.SetBounds(0, 0, 200, 100);
    form.CreateMainWindow();
    App().RunStartupList();
    control.SetBounds(20, 10, 100, 60);
    control.SetParent(&form);
    system = GfxCreateSystem(&gfx);
  }

  TComPtr<IGfxDevice> MakeDevice(uint32_t flags = gfx::kCreateSoftwareVertexProcessing) {
    TGfxPresentParameters p;
    p.BackBufferWidth = 100;
    p.BackBufferHeight = 60;
    TComPtr<IGfxDevice> d;
    EXPECT_EQ(system->CreateDevice(&control, flags, p, d), S_OK);
    return d;
  }

  // Puts four vertices of a w x h quad with the given colour into a vertex buffer.
  TComPtr<IGfxVertexBuffer> Quad(IGfxDevice* d, float w, float h, uint32_t argb) {
    TComPtr<IGfxVertexBuffer> vb;
    EXPECT_EQ(d->CreateVertexBuffer(sizeof(VertexBlock), vb), S_OK);
    VertexBlock block{};
    block[0] = {0, 0, 0, argb, 0, 0};
    block[1] = {w, 0, 0, argb, 1, 0};
    block[2] = {0, h, 0, argb, 0, 1};
    block[3] = {w, h, 0, argb, 1, 1};
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &data), S_OK);
    std::memcpy(data, block.data(), sizeof block);
    vb->Unlock();
    return vb;
  }

  uint32_t At(int x, int y) { return host.Surface().Pixel(x, y) & 0xFFFFFFu; }

  // Declared first: it outlives the system and every graphics object.
  testsupport::TGfxTestProbe gfx;
  THeadlessHost host{800, 600};
  TForm form{nullptr};
  TCustomControl control{nullptr};
  TComPtr<IGfxSystem> system;
};

TEST_F(GfxDeviceTest, CreationFollowsTheRendererOnOffer) {
  struct Case {
    bool refuseAccelerated, refuseSoftware;
    uint32_t flags;
    HRESULT expected;
  } cases[] = {
      {false, false, gfx::kCreateHardwareVertexProcessing, S_OK},
      {true, false, gfx::kCreateHardwareVertexProcessing, D3DERR_NOTAVAILABLE},
      {true, false, gfx::kCreateSoftwareVertexProcessing, S_OK},
      {false, true, gfx::kCreateSoftwareVertexProcessing, D3DERR_NOTAVAILABLE},
      {false, false, 0, D3DERR_INVALIDCALL},
  };
  for (const Case& k : cases) {
    gfx.refuseAccelerated = k.refuseAccelerated;
    gfx.refuseSoftware = k.refuseSoftware;
    TGfxPresentParameters p;
    TComPtr<IGfxDevice> d;
    EXPECT_EQ(system->CreateDevice(&control, k.flags, p, d), k.expected);
    EXPECT_EQ(bool(d), k.expected == S_OK);
  }
  gfx.noSystem = true;
  EXPECT_FALSE(GfxCreateSystem(&gfx));
  gfx.noSystem = false;

  TCustomControl orphan(nullptr);
  TGfxPresentParameters p;
  TComPtr<IGfxDevice> d;
  EXPECT_EQ(system->CreateDevice(&orphan, gfx::kCreateSoftwareVertexProcessing, p, d),
            D3DERR_NOTAVAILABLE)
      << "a control outside any window has nowhere to present";
}

TEST_F(GfxDeviceTest, ClearAndPresentFillTheControlsPlaceOnly) {
  host.Surface().Fill(0xFF000000u);
  TComPtr<IGfxDevice> d = MakeDevice();
  ASSERT_EQ(d->BackBufferWidth(), 100);
  // Alpha 0, as the carousel clears: the colour still shows.
  d->Clear(0x00FF8000u);
  EXPECT_EQ(d->Present(), S_OK);
  EXPECT_EQ(At(20, 10), 0xFF8000u);
  EXPECT_EQ(At(119, 69), 0xFF8000u);
  EXPECT_EQ(At(19, 10), 0u);
  EXPECT_EQ(At(120, 69), 0u);
  EXPECT_EQ(At(20, 70), 0u);
  EXPECT_EQ(host.Output().Presents(), 1);
}

TEST_F(GfxDeviceTest, StripsAreTexturedTintedTransformedAndBlendedInsideASprite) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TBitmap picture(2, 2);
  picture.Fill(0xFFFFFFFFu);
  TComPtr<IGfxTexture> tex;
  ASSERT_EQ(GfxCreateTextureFromBitmap(d.Get(), picture, 0, 0, tex), S_OK);
  TComPtr<IGfxSprite> sprite;
  ASSERT_EQ(GfxCreateSprite(d.Get(), sprite), S_OK);
  // A 10 x 10 quad, scaled by 2 about (5, 5) and moved by (10, 4): it covers
  // x 5..25, y -1..19 of the back buffer.
  TComPtr<IGfxVertexBuffer> vb = Quad(d.Get(), 10, 10, 0x80FF0000u);
  TGfxMatrix world;
  const TGfxVector2 centre{5, 5}, scaling{2, 2}, move{10, 4};
  GfxMatrixTransformation2D(world, &centre, &scaling, &move);
  d->Clear(0xFF0000FFu);
  ASSERT_EQ(d->BeginScene(), S_OK);
  sprite->Begin(gfx::kSpriteAlphaBlend);
  d->SetTransform(world);
  d->SetTexture(tex.Get());
  d->SetStreamSource(vb.Get(), 0, sizeof(QuadVertex));
  EXPECT_EQ(d->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, 2), S_OK);
  sprite->End();
  d->EndScene();
  TBitmap back;
  ASSERT_TRUE(d->ReadBackBuffer(back));
  // White texture times half-transparent red, over blue: about half red, half blue.
  const uint32_t mid = back.Pixel(15, 9);
  EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 6);
  EXPECT_NEAR(static_cast<int>(mid & 0xFF), 127, 6);
  EXPECT_EQ(back.Pixel(3, 9) & 0xFFFFFFu, 0x0000FFu) << "left of the scaled quad";
  EXPECT_EQ(back.Pixel(27, 9) & 0xFFFFFFu, 0x0000FFu) << "right of it";
  EXPECT_EQ(back.Pixel(15, 21) & 0xFFFFFFu, 0x0000FFu) << "below it";

  // A strip reaching past the buffer is refused, not read out of bounds.
  EXPECT_EQ(d->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 398, 2), D3DERR_INVALIDCALL);
}

TEST_F(GfxDeviceTest, FramesMixingOurListsWithSdlsDrawsComeOutAsSdlDrawsThemAll) {
  // The same frames, drawn by a device that rasterizes triangle lists in its own memory and by
  // one that leaves everything to SDL. Each step overlaps the one before, so every hand-over
  // between the two has to come in the right order: an upright rectangle of one colour and text
  // (SDL's) over our lists and ours over them, a list away from the text whose rectangle joined
  // with the others' covers it, SDL's draws on two sides of ours, reads of the back buffer in the
  // middle of a frame and after it, frames drawn over the one before without clearing, frames
  // whose first draw is SDL's, and one SDL draws alone.
  TBitmap picture(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40);
    }
  }
  const char* const steps[] = {
      "read in the middle of the first frame",
      "the first frame shown",
      "the first frame read",
      "the second frame, over the first, shown",
      "the second frame read",
      "a frame SDL starts, shown",
      "a frame SDL draws alone, shown",
      "ours over it without clearing, shown",
  };
  constexpr size_t kSteps = sizeof steps / sizeof steps[0];
  const auto draw = [&](bool inMemory) {
    host.Surface().Fill(0xFF000000u);
    platform::UseFrameMemory(inMemory);
    TComPtr<IGfxDevice> d = MakeDevice();
    platform::UseFrameMemory(true);
    std::vector<TBitmap> shots;
    TComPtr<IGfxTexture> tex;
    TComPtr<IGfxSprite> sprite;
    TComPtr<IGfxFont> font;
    EXPECT_EQ(GfxCreateTextureFromBitmap(d.Get(), picture, 0, 0, tex), S_OK);
    EXPECT_EQ(GfxCreateSprite(d.Get(), sprite), S_OK);
    EXPECT_EQ(GfxCreateFont(d.Get(), -14, 700, false, "Arial", font), S_OK);
    if (!tex || !sprite || !font) return shots;
    const TComPtr<IGfxVertexBuffer> opaque = Quad(d.Get(), 40, 30, 0xFFFFFFFFu);
    const TComPtr<IGfxVertexBuffer> tinted = Quad(d.Get(), 40, 30, 0x80FF2000u);
    const TComPtr<IGfxVertexBuffer> faded = Quad(d.Get(), 40, 30, 0xA0FFFFFFu);
    // The reflection of a picture not loaded yet: skewed, without a texture, fading out.
    TComPtr<IGfxVertexBuffer> fading;
    {
      EXPECT_EQ(d->CreateVertexBuffer(sizeof(VertexBlock), fading), S_OK);
      VertexBlock block{};
      block[0] = {0, 0, 0, 0xC0FFFFFFu, 0, 0};
      block[1] = {36, 5, 0, 0xC0FFFFFFu, 1, 0};
      block[2] = {0, 25, 0, 0x00FFFFFFu, 0, 1};
      block[3] = {36, 30, 0, 0x00FFFFFFu, 1, 1};
      void* data = nullptr;
      EXPECT_EQ(fading->Lock(0, 0, &data), S_OK);
      if (data) std::memcpy(data, block.data(), sizeof block);
      fading->Unlock();
    }
    const auto quad = [&](const TComPtr<IGfxVertexBuffer>& vb, IGfxTexture* t, float x, float y) {
      TGfxMatrix world;
      const TGfxVector2 move{x, y};
      GfxMatrixTransformation2D(world, nullptr, nullptr, &move);
      d->SetTransform(world);
      d->SetTexture(t);
      d->SetStreamSource(vb.Get(), 0, sizeof(QuadVertex));
      EXPECT_EQ(d->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, 2), S_OK);
    };
    const auto read = [&] {
      shots.emplace_back();
      EXPECT_TRUE(d->ReadBackBuffer(shots.back()));
    };
    const auto show = [&] {
      EXPECT_EQ(d->Present(), S_OK);
      const TBitmap& shown = host.Surface();
      shots.emplace_back(shown.Width(), shown.Height());
      std::memcpy(shots.back().Pixels(), shown.Pixels(),
                  static_cast<size_t>(shown.Width()) * static_cast<size_t>(shown.Height()) * 4);
    };
    const auto text = [&](int x, int y) {
      TRect r{x, y, x, y};
      font->DrawText("Wg", r, 0, 0xFFFFFF00u);
    };
    d->Clear(0x00102030u);
    d->BeginScene();
    quad(opaque, tex.Get(), 5, 5);  // ours
    sprite->Begin(gfx::kSpriteAlphaBlend);
    quad(tinted, nullptr, 20, 15);          // SDL's, over ours
    quad(faded, tex.Get(), 30.5f, 20.25f);  // ours, blended over SDL's
    text(48, 28);                           // SDL's, over ours
    quad(opaque, tex.Get(), -12, 38);       // ours, away from the text: left, below
    quad(opaque, tex.Get(), 80, -20);       // and right, above it
    quad(fading, nullptr, 12.5f, 22);       // ours without a texture, over both
    read();
    quad(faded, tex.Get(), 62, 2);  // ours, after the read
    sprite->End();
    d->EndScene();
    show();
    read();
    d->BeginScene();
    sprite->Begin(gfx::kSpriteAlphaBlend);
    quad(faded, tex.Get(), 45, 25);  // over the text of the frame before
    quad(tinted, nullptr, 70, 40);   // SDL's, reaching past the buffer
    // SDL's top left and bottom right, ours between them, then ours over all three.
    quad(tinted, nullptr, -30, -20);
    quad(opaque, tex.Get(), 20, 12);
    quad(tinted, nullptr, 70, 45);
    quad(faded, tex.Get(), 10, 5);
    sprite->End();
    d->EndScene();
    show();
    read();
    d->Clear(0x00405060u);
    d->BeginScene();
    sprite->Begin(gfx::kSpriteAlphaBlend);
    quad(tinted, nullptr, 20, 15);          // SDL's first
    quad(faded, tex.Get(), 30.5f, 20.25f);  // then ours
    text(10, 30);
    sprite->End();
    d->EndScene();
    show();
    d->Clear(0x00607080u);
    d->BeginScene();
    sprite->Begin(gfx::kSpriteAlphaBlend);
    quad(tinted, nullptr, 50, 10);  // SDL's alone
    text(5, 5);
    sprite->End();
    d->EndScene();
    show();
    d->BeginScene();
    quad(opaque, tex.Get(), 40, 20);  // ours, over SDL's frame
    d->EndScene();
    show();
    return shots;
  };
  const std::vector<TBitmap> sdl = draw(false);
  const std::vector<TBitmap> ours = draw(true);
  ASSERT_EQ(sdl.size(), kSteps);
  ASSERT_EQ(ours.size(), kSteps);
  // The frames are not blank: the text and every list left their colours.
  EXPECT_NE(sdl[2].Pixel(75, 10), sdl[0].Pixel(75, 10)) << "drawn after the read";
  for (size_t i = 0; i < kSteps; ++i) {
    const TBitmap& a = sdl[i];
    const TBitmap& b = ours[i];
    ASSERT_EQ(a.Width(), b.Width()) << steps[i];
    ASSERT_EQ(a.Height(), b.Height()) << steps[i];
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x)
        differ += (a.Pixel(x, y) ^ b.Pixel(x, y)) & 0xFFFFFFu ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << steps[i];
  }
}

TEST_F(GfxDeviceTest, MatrixScalesAboutItsCentreThenMoves) {
  TGfxMatrix m;
  const TGfxVector2 centre{100, 50}, scaling{0.5f, 2.0f}, move{-10, 20};
  GfxMatrixTransformation2D(m, &centre, &scaling, &move);
  const auto map = [&](float x, float y) {
    return std::pair<float, float>{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                                   x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
  };
  EXPECT_EQ(map(100, 50), (std::pair<float, float>{90, 70})) << "the centre only moves";
  EXPECT_EQ(map(0, 0), (std::pair<float, float>{40, -30}));
  EXPECT_EQ(map(200, 100), (std::pair<float, float>{140, 170}));
}

TEST_F(GfxDeviceTest, TexturesKeepTheirSizeUnlessTheDeviceCannotMakeIt) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TBitmap picture(256, 128);
  TComPtr<IGfxTexture> tex;
  const auto make = [&](const TBitmap& b) {
    return GfxCreateTextureFromBitmap(d.Get(), b, 0, 0, tex);
  };
  ASSERT_EQ(make(picture), S_OK);
  EXPECT_EQ(tex->Width(), 256);
  EXPECT_EQ(tex->Height(), 128);
  gfx.maxTextureSize = 64;
  ASSERT_EQ(make(picture), S_OK);
  EXPECT_EQ(tex->Width(), 64);
  EXPECT_EQ(tex->Height(), 32) << "the proportions are kept";
  EXPECT_EQ(make(TBitmap()), D3DXERR_INVALIDDATA) << "an empty image is no texture";
  EXPECT_FALSE(tex);
  gfx.failTexture = true;
  EXPECT_TRUE(Failed(make(picture)));
}

TEST_F(GfxDeviceTest, FontsMeasureAndDrawText) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TComPtr<IGfxFont> font;
  ASSERT_EQ(GfxCreateFont(d.Get(), -20, 700, false, "Arial", font), S_OK);
  TRect r{5, 5, 5, 5};
  const int h = font->DrawText("Beacon", r, gfx::kTextCalcRect, 0);
  EXPECT_GT(h, 15);
  EXPECT_EQ(r.Bottom, 5 + h);
  EXPECT_GT(r.Width(), 40);
  EXPECT_LT(r.Width(), 95);
  TRect two{0, 0, 0, 0};
  EXPECT_EQ(font->DrawText("a\nb", two, gfx::kTextCalcRect, 0), 2 * h)
      << "a new line starts a second line";
  TRect odd{0, 0, 0, 0};
  EXPECT_GT(font->DrawText(std::string("caf\xE9 \xFF"), odd, gfx::kTextCalcRect, 0), 0)
      << "bytes that are no UTF-8 are still shown";

  d->Clear(0xFF000000u);
  font->DrawText("Beacon", r, 0, 0xFFFFFFFFu);
  TBitmap back;
  ASSERT_TRUE(d->ReadBackBuffer(back));
  int lit = 0, outside = 0;
  for (int y = 0; y < back.Height(); ++y) {
    for (int x = 0; x < back.Width(); ++x) {
      if ((back.Pixel(x, y) & 0xFF) < 128) continue;
      if (r.Contains({x, y}))
        ++lit;
      else
        ++outside;
    }
  }
  EXPECT_GT(lit, 50);
  EXPECT_EQ(outside, 0) << "text lands inside its measured rectangle";
  gfx.failFont = true;
  EXPECT_TRUE(Failed(GfxCreateFont(d.Get(), -20, 0, false, "Arial", font)));
}

// The ink of text drawn alone at the top left of a cleared back buffer: rows of '#' and
// '.' cut to the ink's box, empty without ink. Two characters drawn as the same empty
// box show the same ink.
std::string Ink(IGfxDevice* d, IGfxFont* font, const std::string& text) {
  d->Clear(0xFF000000u);
  TRect r{0, 0, 0, 0};
  font->DrawText(text, r, 0, 0xFFFFFFFFu);
  TBitmap back;
  if (!d->ReadBackBuffer(back)) return {};
  int x0 = back.Width(), x1 = -1, y0 = back.Height(), y1 = -1;
  for (int y = 0; y < back.Height(); ++y) {
    for (int x = 0; x < back.Width(); ++x) {
      if ((back.Pixel(x, y) & 0xFF) < 128) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  std::string ink;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) ink += (back.Pixel(x, y) & 0xFF) >= 128 ? '#' : '.';
    ink += '\n';
  }
  return ink;
}

TEST_F(GfxDeviceTest, FontsDrawEveryScriptWithAFaceThatHasIt) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TComPtr<IGfxFont> font;
  ASSERT_EQ(GfxCreateFont(d.Get(), -40, 0, false, "Arial", font), S_OK);
  EXPECT_EQ(
      font->MissingGlyphs("\xC3\xA9t\xC3\xA9 \u03A9\u03BC\u03AD\u03B3\u03B1 \u65E5\u672C.jpg"), 0)
      << "a face for Chinese and Japanese comes with fonts-wqy-zenhei (scripts/install-deps.sh)";
  const std::string nowhere = "\xF4\x8F\xBF\xBD";  // U+10FFFD, private use: no face has it
  EXPECT_EQ(font->MissingGlyphs("a" + nowhere + "b" + nowhere), 2);
  // A character no face has shows the face's box; each one another face has shows a shape
  // of its own, unlike that box and unlike the others.
  const std::string box = Ink(d.Get(), font.Get(), nowhere);
  ASSERT_FALSE(box.empty()) << "the box is drawn";
  std::vector<std::string> seen{box};
  for (const char* c : {"\u65E5", "\u672C", "\u03A9", "\u03B3", "\xC3\xA9"}) {
    const std::string ink = Ink(d.Get(), font.Get(), c);
    EXPECT_FALSE(ink.empty()) << c;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ink), 0) << c << " drawn as\n" << ink;
    seen.push_back(ink);
  }
}

TEST_F(GfxDeviceTest, FontsKeepWholeGlyphsWithinTheirMeasureAndShortenLongLines) {
  TComPtr<IGfxDevice> d = MakeDevice();
  for (const int height : {-14, -20, -40}) {
    TComPtr<IGfxFont> font;
    ASSERT_EQ(GfxCreateFont(d.Get(), height, 0, false, "Arial", font), S_OK);
    for (const uint32_t format : {0u, gfx::kTextFullHeight}) {
      // Descenders, and a character of another face on the same line.
      const std::string text = "gy\u65E5";
      TRect r{2, 1, 2, 1};
      const int h = font->DrawText(text, r, gfx::kTextCalcRect | format, 0);
      EXPECT_GE(h, -height) << height;
      d->Clear(0xFF000000u);
      font->DrawText(text, r, format, 0xFFFFFFFFu);
      TBitmap back;
      ASSERT_TRUE(d->ReadBackBuffer(back));
      int lit = 0, outside = 0, lowest = -1;
      for (int y = 0; y < back.Height(); ++y) {
        for (int x = 0; x < back.Width(); ++x) {
          if ((back.Pixel(x, y) & 0xFF) == 0) continue;
          lowest = std::max(lowest, y);
          r.Contains({x, y}) ? ++lit : ++outside;
        }
      }
      EXPECT_GT(lit, 20) << height;
      EXPECT_EQ(outside, 0) << height << " format " << format;
      if (format == gfx::kTextFullHeight && height == -40) {
        EXPECT_LT(lowest, r.Bottom - 1) << "the face's whole descent lies below the tails";
      }
    }
  }
  TComPtr<IGfxFont> font;
  ASSERT_EQ(GfxCreateFont(d.Get(), -20, 0, false, "Arial", font), S_OK);
  const std::string name = "very_long_begin_" + std::string(200, 'x') + "_end_part.jpg";
  TRect whole{0, 0, 0, 0}, one{0, 0, 0, 0}, fitted{0, 0, 300, 0}, alone{0, 0, 300, 0};
  font->DrawText(name, whole, gfx::kTextCalcRect, 0);
  font->DrawText("x", one, gfx::kTextCalcRect, 0);
  ASSERT_GT(whole.Width(), 1000);
  font->DrawText(name, fitted, gfx::kTextCalcRect | gfx::kTextMiddleEllipsis, 0);
  EXPECT_LE(fitted.Width(), 300);
  EXPECT_GT(fitted.Width(), 300 - 3 * one.Width()) << "as much of the name as fits";
  font->DrawText("short.jpg", alone, gfx::kTextCalcRect | gfx::kTextMiddleEllipsis, 0);
  TRect plain{0, 0, 0, 0};
  font->DrawText("short.jpg", plain, gfx::kTextCalcRect, 0);
  EXPECT_EQ(alone.Width(), plain.Width()) << "a name that fits stays whole";
}

TEST_F(GfxDeviceTest, LostDevicesReportItAndDropFrames) {
  TComPtr<IGfxDevice> d = MakeDevice();
  EXPECT_EQ(d->TestCooperativeLevel(), S_OK);
  d->SetLoss(TGfxLoss::kLost);
  EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(d->BeginScene(), D3DERR_DEVICELOST);
  EXPECT_EQ(d->Present(), D3DERR_DEVICELOST);
  d->SetLoss(TGfxLoss::kResettable);
  EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  TComPtr<IGfxDevice> fresh = MakeDevice();
  EXPECT_EQ(fresh->TestCooperativeLevel(), S_OK) << "a device made after the loss works";
  TGfxPresentParameters p;
  p.BackBufferWidth = 50;
  p.BackBufferHeight = 40;
  EXPECT_EQ(d->Reset(p), S_OK);
  EXPECT_EQ(d->TestCooperativeLevel(), S_OK);
  EXPECT_EQ(d->BackBufferWidth(), 50);
}

TEST_F(GfxDeviceTest, LocksFailWhenToldAndStayInsideTheBuffer) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TComPtr<IGfxVertexBuffer> vb;
  ASSERT_EQ(d->CreateVertexBuffer(9600, vb), S_OK);
  void* data = nullptr;
  EXPECT_EQ(vb->Lock(9000, 1000, &data), D3DERR_INVALIDCALL);
  EXPECT_EQ(data, nullptr);
  gfx.failLock = true;
  EXPECT_EQ(vb->Lock(0, 0, &data), D3DERR_INVALIDCALL);
  gfx.failVertexBuffer = true;
  EXPECT_TRUE(Failed(d->CreateVertexBuffer(9600, vb)));
  EXPECT_FALSE(vb);
}

TEST_F(GfxDeviceTest, ObjectsAreCountedAndOutliveTheirMaker) {
  TComPtr<IGfxDevice> d = MakeDevice();
  TComPtr<IGfxSprite> sprite;
  GfxCreateSprite(d.Get(), sprite);
  EXPECT_EQ(d->RefCount(), 2) << "the sprite holds its device";
  TBitmap picture(4, 4);
  TComPtr<IGfxTexture> tex;
  GfxCreateTextureFromBitmap(d.Get(), picture, 0, 0, tex);
  d.Reset();
  sprite.Reset();
  EXPECT_EQ(tex->Width(), 4) << "a texture stays usable after its device is gone";
}

}  // namespace
