// Our in-memory triangle rasterizer against SDL's software renderer: the same triangle
// lists drawn both ways on the same background must give the same bytes.

#include "platform/gfx/soft_triangles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A comparison builds an SdlSoftware, gives it random texels and a random background with Fill,
// and renders one vertex list twice: BySdl sends it through SDL_RenderGeometry, Ours through
// PrepareSoftTriangles and DrawSoftTriangles. Both start from the same texels_ and background_, so
// Fill has to run before either. Strip supplies the indices, and CountDifferences turns two pixel
// arrays into a count and the place of the first mismatch. The remaining tests ask the platform
// functions directly which lists SDL draws as triangles, when blending matters, what is refused
// and which texel the far edge gives.
constexpr int kTargetW = 160;
constexpr int kTargetH = 120;

// A software renderer with an RGB888 target texture and an RGB888 streaming texture, as
// the graphics device makes them.
class SdlSoftware {
 public:
  SdlSoftware(int texW, int texH) : texW_(texW), texH_(texH) {
    // One pixel is enough: SDL_CreateSoftwareRenderer needs a surface to exist, but BySdl draws
    // into target_.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // Leaving here keeps target_ and texture_ at nullptr, which Ready() reports and the destructor
    // skips.
    if (!renderer_) return;
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                kTargetW, kTargetH);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 texW, texH);
  }
  // The order matters: destroying a renderer also frees its textures, so they go first, and the
  // surface has to outlive the renderer that draws on it. The null checks cover a constructor that
  // stopped halfway.
  ~SdlSoftware() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // Textures can only come from a working renderer, so these two pointers vouch for the surface
  // and renderer as well. Tests assert this before calling Fill.
  bool Ready() const { return texture_ && target_; }

  // Takes the caller's generator by reference, so successive calls get different contents while a
  // fixed seed keeps the whole run repeatable.
  void Fill(std::mt19937& random) {
    texels_.resize(static_cast<size_t>(texW_) * texH_);
    // SDL ignores the top byte of an RGB888 texture, but our rasterizer gets these same words as
    // raw memory, so they are made opaque.
    for (uint32_t& t : texels_) t = random() | 0xFF000000u;
    // The pitch is in bytes: a texture 37 texels wide has rows of 148.
    SDL_UpdateTexture(texture_, nullptr, texels_.data(), texW_ * 4);
    background_.resize(static_cast<size_t>(kTargetW) * kTargetH);
    for (uint32_t& p : background_) p = random() & 0x00FFFFFFu;
  }

  // SDL draws the list on the background, with the texture or without one; returns the
  // target's pixels. Without a texture SDL's blended fill writes the target's unused top byte,
  // so that only the colours are read back.
  std::vector<uint32_t> BySdl(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx,
                              bool blend, bool textured = true) {
    // Both the drawing and the read-back below act on the current render target, so it is set
    // before either.
    SDL_SetRenderTarget(renderer_, target_);
    // Uploading the background on every call wipes the previous drawing, so BySdl can be called
    // twice in a row and compared with itself.
    SDL_UpdateTexture(target_, nullptr, background_.data(), kTargetW * 4);
    const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    // SDL_RenderGeometry takes its blend mode from the texture when there is one and from the
    // renderer's draw state otherwise, so the mode has to be set in the matching place.
    if (textured) {
      SDL_SetTextureBlendMode(texture_, mode);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, textured ? texture_ : nullptr, v.data(),
                       static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    std::vector<uint32_t> out(background_.size());
    // Reading back also makes SDL carry out the queued drawing. Converting the target to ARGB8888
    // in the untextured case fills the alpha byte with 0xFF, which hides whatever the blended fill
    // left there.
    SDL_RenderReadPixels(renderer_, nullptr,
                         textured ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888, out.data(),
                         kTargetW * 4);
    return out;
  }

  // Our rasterizer draws the list on the same background, with the texture or without one
  // (then with the unused top byte set, as BySdl reads the colours back).
  std::vector<uint32_t> Ours(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx,
                             bool blend, bool* prepared, bool textured = true) {
    // Starting from the whole background keeps every pixel outside the list's bounds as SDL leaves
    // it.
    std::vector<uint32_t> out = background_;
    // A list without a texture is announced by a texture size of 0 x 0. The verdict goes to the
    // caller through prepared, because a refused list returns the plain background, which alone
    // would not show the refusal.
    platform::TSoftTriangleList list;
    *prepared = platform::PrepareSoftTriangles(v, idx, textured ? texW_ : 0, textured ? texH_ : 0,
                                               kTargetW, kTargetH, blend, list);
    // Done before the early return, so that a list that draws nothing also matches SDL's
    // read-back.
    if (!textured) {
      for (uint32_t& p : out) p |= 0xFF000000u;
    }
    // A list can be accepted and still hold no triangles; the background is then the finished
    // picture and the bounds are not needed.
    if (!*prepared || list.triangles.empty()) return out;
    const SDL_Rect& b = list.bounds;
    // The rasterizer draws into a tightly packed copy of the bounds, not into the full target.
    // With bounds at (20, 10) and 50 wide, row y is read from out at (10 + y) * 160 + 20 and
    // stored at y * 50. This relies on the bounds lying inside the target.
    std::vector<uint32_t> area(static_cast<size_t>(b.w) * b.h);
    for (int y = 0; y < b.h; ++y) {
      std::memcpy(&area[static_cast<size_t>(y) * b.w], &out[static_cast<size_t>(b.y + y) * kTargetW + b.x],
                  static_cast<size_t>(b.w) * 4);
    }
    // Holds only a pointer into texels_, with the pitch in bytes, so texels_ must not be resized
    // while drawing.
    platform::TSoftTexels texels{texels_.data(), texW_ * 4, texW_, texH_};
    // Texels fetched eight at a time and one by one must give the same bytes.
    std::vector<uint32_t> narrow = area;
    platform::UseWideTexelWalk(false);
    // Draws on its own copy of the background, taken before any drawing, because blending reads
    // the pixels already there.
    platform::DrawSoftTriangles(list, texels, blend, narrow.data(), b.w * 4);
    // The switch is set apart from the draw call and stays as it was left, so it is turned back on
    // for the second drawing and for later callers.
    platform::UseWideTexelWalk(true);
    platform::DrawSoftTriangles(list, texels, blend, area.data(), b.w * 4);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(area, narrow) << "fetched eight at a time, and one by one";
    for (int y = 0; y < b.h; ++y) {
      std::memcpy(&out[static_cast<size_t>(b.y + y) * kTargetW + b.x], &area[static_cast<size_t>(y) * b.w],
                  static_cast<size_t>(b.w) * 4);
    }
    if (!textured) {
      // Set a second time because the area copied back may carry other top bytes from the drawing.
      for (uint32_t& p : out) p |= 0xFF000000u;
    }
    return out;
  }

 private:
  // Must be the size texture_ was created with: Fill derives the texel count and the upload pitch
  // from it.
  int texW_, texH_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Row by row without padding; the one source of texels for both renderers.
  std::vector<uint32_t> texels_;
  // The target's pixels before drawing, top byte zero. Neither renderer changes it.
  std::vector<uint32_t> background_;
};

// The default colour is opaque white, which leaves texels untinted. Positions are in target
// pixels, u and v in fractions of the texture.
SDL_Vertex V(float x, float y, float u, float v, SDL_Color c = {255, 255, 255, 255}) {
  return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}};
}

// A strip of n triangles as the device hands them over: (t, t+1, t+2).
std::vector<int> Strip(size_t vertices) {
  std::vector<int> idx;
  // Four vertices give 0,1,2 and 1,2,3. Writing t + 2 < vertices instead of subtracting keeps the
  // unsigned count from wrapping, so fewer than three vertices give an empty list.
  for (size_t t = 0; t + 2 < vertices; ++t) {
    idx.insert(idx.end(), {static_cast<int>(t), static_cast<int>(t + 1), static_cast<int>(t + 2)});
  }
  return idx;
}

// Expects b to be at least as long as a. The text in first is written only when something differs,
// so it stays empty on success.
int CountDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                     std::string* first) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (n++ == 0) {
      char text[96];
      // Turns the index into column and row of the target: 6440 is reported as (40, 40), since 40
      // * 160 + 40 = 6440.
      std::snprintf(text, sizeof text, "(%zu, %zu): SDL %08x, ours %08x", i % kTargetW,
                    i / kTargetW, a[i], b[i]);
      *first = text;
    }
  }
  return n;
}

TEST(SoftTrianglesTest, DrawsTheBytesSdlDraws) {
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Color clear{255, 255, 255, 0};
  const SDL_Color half{255, 255, 255, 128};
  const SDL_Color tinted{200, 90, 30, 255};
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> v;
    bool blend;
  } cases[] = {
      {"a skewed picture, copied texel for texel",
       {V(20, 10, 0, 0), V(20, 100, 0, 1), V(70, 25, 1, 0), V(70, 85, 1, 1)},
       false},
      {"a reflection fading to nothing",
       {V(20.5f, 60.25f, 0, 1, half), V(20.5f, 110.75f, 0, 0.5f, clear), V(130.2f, 60.9f, 1, 1, half),
        V(130.2f, 115.1f, 1, 0.5f, clear)},
       true},
      {"a mirrored strip, counter-clockwise",
       {V(140, 20, 1, 0), V(10, 25, 0, 0), V(140, 90, 1, 1), V(10, 80, 0, 1)},
       true},
      {"tinted and opaque, blended", {V(5, 5, 0, 0), V(150, 30, 1, 0), V(40, 110, 0.5f, 1, tinted)}, true},
      {"one colour with alpha, not blended",
       {V(5, 5, 0, 0, half), V(150, 30, 1, 0, half), V(40, 110, 0.5f, 1, half)},
       false},
      {"running off every edge of the target",
       {V(-40, -30, 0, 0, half), V(200, -10, 1, 0, white), V(-20, 170, 0, 1, clear),
        V(220, 150, 1, 1, half)},
       true},
      {"an upright rectangle of one colour in an order SDL still draws as triangles",
       {V(10, 10, 0, 0, half), V(10, 50, 0, 1, half), V(90, 10, 1, 0, half), V(90, 50, 1, 1, half)},
       true},
      {"a sliver thinner than a pixel", {V(10, 10, 0, 0), V(150, 10.4f, 1, 0), V(10, 10.2f, 0, 1)}, true},
      {"no area", {V(10, 10, 0, 0), V(50, 50, 1, 1), V(90, 90, 0, 1)}, true},
  };
  // A fixed seed repeats the same pixels on each run. The generator carries on from case to case,
  // so adding a case changes the contents of those after it.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlSoftware sdl(37, 23);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    const std::vector<int> idx = Strip(c.v.size());
    bool prepared = false;
    const std::vector<uint32_t> ours = sdl.Ours(c.v, idx, c.blend, &prepared);
    // Checked before the pixels, because a refused list would otherwise show up only as a
    // confusing pile of differences.
    ASSERT_TRUE(prepared);
    std::string first;
    EXPECT_EQ(CountDifferences(sdl.BySdl(c.v, idx, c.blend), ours, &first), 0) << first;
  }
}

TEST(SoftTrianglesTest, RandomListsGiveTheBytesSdlGives) {
  std::mt19937 random(20261216);
  // Reaches 30 or more pixels beyond each side of the 160 x 120 target, so many triangles need
  // clipping.
  std::uniform_real_distribution<float> coord(-30.0f, 190.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  int drawnLists = 0;
  for (int round = 0; round < 300; ++round) {
    // Widths run from 1 to 53 and heights from 1 to 41, at different paces: round 0 uses 1 x 1,
    // round 10 uses 11 x 30.
    SdlSoftware sdl(1 + round % 53, 1 + (round * 7) % 41);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    std::vector<SDL_Vertex> v;
    const int count = 3 + round % 6;
    // Multiples of four are even and blend is set on odd rounds only, so these untinted, opaque
    // lists are always drawn without blending.
    const bool uniformWhite = round % 4 == 0;
    for (int i = 0; i < count; ++i) {
      SDL_Color c{255, 255, 255, 255};
      if (!uniformWhite) {
        c = SDL_Color{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                      static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random))};
      }
      // Whole, half and arbitrary coordinates.
      float x = coord(random), y = coord(random);
      // The cast cuts towards zero: x = -12.7 becomes -12, and y = -12.7 becomes -11.5. Such
      // values put corners and edges exactly on pixel positions, where the rule for which triangle
      // owns a pixel decides.
      if (round % 3 == 1) {
        x = static_cast<float>(static_cast<int>(x));
        y = static_cast<float>(static_cast<int>(y)) + 0.5f;
      }
      v.push_back(V(x, y, unit(random), unit(random), c));
    }
    const bool blend = round % 2 == 1;
    const std::vector<int> idx = Strip(v.size());
    // Ours draws triangles whatever the list, so a list that SDL turns into a rectangle copy
    // cannot be compared and is passed over.
    if (!platform::SoftwareRendererDrawsEveryTriangle(v, idx)) continue;
    bool prepared = false;
    const std::vector<uint32_t> ours = sdl.Ours(v, idx, blend, &prepared);
    ASSERT_TRUE(prepared) << "round " << round;
    std::string first;
    ASSERT_EQ(CountDifferences(sdl.BySdl(v, idx, blend), ours, &first), 0)
        << "round " << round << ": " << first;
    ++drawnLists;
  }
  // Keeps the skip above from hollowing out the test: at most 49 of the 300 rounds may be passed
  // over.
  EXPECT_GT(drawnLists, 250);
}

TEST(SoftTrianglesTest, FadedListsGiveTheBytesSdlGives) {
  // White corners with alpha, blended: a reflection fading out, in quads and in random
  // strips, with one alpha for all corners or one per corner, over rows of every length.
  std::mt19937 random(1612);
  std::uniform_real_distribution<float> coord(-30.0f, 190.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 120; ++round) {
    SdlSoftware sdl(1 + round % 37, 1 + (round * 5) % 29);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    const auto white = [](int alpha) {
      return SDL_Color{255, 255, 255, static_cast<Uint8>(alpha)};
    };
    std::vector<SDL_Vertex> v;
    if (round % 3 == 0) {
      // A skewed quad, its top at one alpha and its bottom at another.
      const float x0 = coord(random), y0 = coord(random), w = 20.0f + unit(random) * 150.0f;
      // Heights run from 10 to 110 and the skew from -20 to 20 pixels: a unit value of 0 gives (0
      // - 0.5) * 40 = -20.
      const float h = 10.0f + unit(random) * 100.0f, skew = (unit(random) - 0.5f) * 40.0f;
      // Odd rounds fade to fully transparent; even ones end at a random alpha.
      const SDL_Color top = white(byte(random)), bottom = white(round % 2 ? 0 : byte(random));
      // The order is top left, top right, bottom left, bottom right, so Strip's two triangles
      // share the diagonal. The texture's v runs from 1 at the top to 0 at the bottom, which turns
      // the picture upside down as in a mirror.
      v = {V(x0, y0, 0, 1, top), V(x0 + w, y0 + skew, 1, 1, top), V(x0, y0 + h, 0, 0, bottom),
           V(x0 + w, y0 + h + skew, 1, 0, bottom)};
    } else {
      const bool oneAlpha = round % 3 == 1;
      const int alpha = byte(random);
      for (int i = 0; i < 3 + round % 4; ++i) {
        v.push_back(V(coord(random), coord(random), unit(random), unit(random),
                      white(oneAlpha ? alpha : byte(random))));
      }
    }
    const std::vector<int> idx = Strip(v.size());
    if (!platform::SoftwareRendererDrawsEveryTriangle(v, idx)) continue;
    bool prepared = false;
    const std::vector<uint32_t> ours = sdl.Ours(v, idx, true, &prepared);
    ASSERT_TRUE(prepared) << "round " << round;
    std::string first;
    ASSERT_EQ(CountDifferences(sdl.BySdl(v, idx, true), ours, &first), 0)
        << "round " << round << ": " << first;
  }
}

TEST(SoftTrianglesTest, ListsWithoutATextureGiveTheBytesSdlGives) {
  // A picture not loaded yet is drawn as a white quad with a fading reflection, without a
  // texture; the same lists, lists of one colour and of a colour per corner, blended and not.
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Color half{255, 255, 255, 128};
  const SDL_Color clear{255, 255, 255, 0};
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> v;
    bool blend;
  } cases[] = {
      {"a skewed white quad",
       {V(20, 10, 0, 0), V(20, 100, 0, 0), V(70, 25, 0, 0), V(70, 85, 0, 0)},
       false},
      {"its reflection fading to nothing",
       {V(20.5f, 60.25f, 0, 0, half), V(20.5f, 110.75f, 0, 0, clear), V(130.2f, 60.9f, 0, 0, half),
        V(130.2f, 115.1f, 0, 0, clear)},
       true},
      {"a colour per corner, counter-clockwise, blended",
       {V(140, 20, 0, 0, {200, 10, 90, 40}), V(10, 25, 0, 0, {0, 255, 30, 250}),
        V(140, 90, 0, 0, {60, 60, 255, 0}), V(10, 80, 0, 0, {255, 128, 1, 129})},
       true},
      {"a colour per corner, not blended",
       {V(5, 5, 0, 0, {200, 10, 90, 40}), V(150, 30, 0, 0, {0, 255, 30, 250}),
        V(40, 110, 0, 0, {60, 60, 255, 0})},
       false},
      {"one colour with alpha, blended, with texture coordinates out of range",
       {V(5, 5, 3, -2, {90, 20, 200, 77}), V(150, 30, 1, 0, {90, 20, 200, 77}),
        V(40, 110, 0.5f, 9, {90, 20, 200, 77})},
       true},
      {"running off every edge of the target",
       {V(-40, -30, 0, 0, half), V(200, -10, 0, 0, white), V(-20, 170, 0, 0, clear),
        V(220, 150, 0, 0, half)},
       true},
  };
  std::mt19937 random(1712);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The texture exists only to satisfy Ready(); the false passed to Ours and BySdl keeps it out
    // of the drawing.
    SdlSoftware sdl(1, 1);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    const std::vector<int> idx = Strip(c.v.size());
    bool prepared = false;
    const std::vector<uint32_t> ours = sdl.Ours(c.v, idx, c.blend, &prepared, false);
    ASSERT_TRUE(prepared);
    std::string first;
    EXPECT_EQ(CountDifferences(sdl.BySdl(c.v, idx, c.blend, false), ours, &first), 0) << first;
  }

  std::uniform_real_distribution<float> coord(-30.0f, 190.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  int drawnLists = 0;
  for (int round = 0; round < 300; ++round) {
    SdlSoftware sdl(1, 1);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    const auto colour = [&] {
      return SDL_Color{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                       static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random))};
    };
    // One colour for the list, white with an alpha per corner, or any colour per corner.
    const SDL_Color one = colour();
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < 3 + round % 6; ++i) {
      float x = coord(random), y = coord(random);
      // Five shares no factor with the cycles of three for colours and two for blending, so within
      // 30 rounds the snapped coordinates meet each colour choice, both blended and not.
      if (round % 5 == 1) {
        x = static_cast<float>(static_cast<int>(x));
        y = static_cast<float>(static_cast<int>(y)) + 0.5f;
      }
      SDL_Color c = one;
      if (round % 3 == 1) c = SDL_Color{255, 255, 255, static_cast<Uint8>(byte(random))};
      if (round % 3 == 2) c = colour();
      v.push_back(V(x, y, 0, 0, c));
    }
    const bool blend = round % 2 == 1;
    const std::vector<int> idx = Strip(v.size());
    if (!platform::SoftwareRendererDrawsEveryTriangle(v, idx)) continue;
    bool prepared = false;
    const std::vector<uint32_t> ours = sdl.Ours(v, idx, blend, &prepared, false);
    ASSERT_TRUE(prepared) << "round " << round;
    std::string first;
    ASSERT_EQ(CountDifferences(sdl.BySdl(v, idx, blend, false), ours, &first), 0)
        << "round " << round << ": " << first;
    ++drawnLists;
  }
  EXPECT_GT(drawnLists, 250);
}

TEST(SoftTrianglesTest, ListsThatBlendingCannotChangeFillTheSameWithoutIt) {
  // The device draws such lists without blending; SDL must then give the colours it gives
  // with blending. Lists without a texture: one colour or several, opaque or not.
  std::mt19937 random(1216);
  std::uniform_real_distribution<float> coord(-30.0f, 190.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  int unchanged = 0, changed = 0;
  for (int round = 0; round < 200; ++round) {
    SdlSoftware sdl(1, 1);
    ASSERT_TRUE(sdl.Ready()) << SDL_GetError();
    sdl.Fill(random);
    const auto colour = [&](bool opaque) {
      return SDL_Color{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                       static_cast<Uint8>(byte(random)),
                       static_cast<Uint8>(opaque ? 255 : byte(random))};
    };
    // Three rounds in four are opaque. The others, such as 3 and 7, are odd and so take a separate
    // colour and alpha for each corner below.
    const bool opaque = round % 4 != 3;
    const SDL_Color one = colour(opaque);
    std::vector<SDL_Vertex> v;
    const int count = 3 + round % 5;
    for (int i = 0; i < count; ++i) {
      float x = coord(random), y = coord(random);
      if (round % 3 == 1) {
        x = static_cast<float>(static_cast<int>(x));
        y = static_cast<float>(static_cast<int>(y));
      }
      v.push_back(V(x, y, 0, 0, round % 2 == 0 ? one : colour(opaque)));
    }
    const std::vector<int> idx = Strip(v.size());
    // Only the answer that blending changes nothing is proved by pixels. The opposite answer is
    // merely checked to concern a list with alpha, as drawing such a list with blending is correct
    // in any case.
    if (platform::BlendingChangesList(v, false)) {
      EXPECT_FALSE(opaque) << "round " << round;
      ++changed;
      continue;
    }
    ++unchanged;
    std::string first;
    // Both sides are SDL here, blended first and unblended second, so "ours" in a failure message
    // means the unblended drawing.
    ASSERT_EQ(CountDifferences(sdl.BySdl(v, idx, true, false), sdl.BySdl(v, idx, false, false),
                               &first),
              0)
        << "round " << round << ": " << first;
  }
  // Of the 200 rounds 150 are opaque and have to land in unchanged, while the 50 with random alpha
  // feed changed. The two limits show that both answers really occur.
  EXPECT_GT(unchanged, 100);
  EXPECT_GT(changed, 30);

  // A texture is opaque, so only tinting or a vertex alpha makes blending matter.
  const SDL_Color tinted{255, 200, 255, 255}, translucent{255, 255, 255, 254};
  EXPECT_FALSE(platform::BlendingChangesList({V(0, 0, 0, 0), V(9, 0, 1, 0), V(0, 9, 0, 1)}, true));
  // One tinted corner is enough, even though it is opaque.
  EXPECT_TRUE(platform::BlendingChangesList({V(0, 0, 0, 0), V(9, 0, 1, 0, tinted), V(0, 9, 0, 1)},
                                            true));
  // Without a texture a tint is simply the fill colour, so only alpha counts. Two vertices
  // suffice, as the colours are asked about and not the triangles.
  EXPECT_FALSE(platform::BlendingChangesList({V(0, 0, 0, 0, tinted), V(9, 0, 1, 0)}, false));
  // An alpha of 254 in a single corner already makes the difference.
  EXPECT_TRUE(platform::BlendingChangesList({V(0, 0, 0, 0), V(9, 0, 1, 0, translucent)}, false));
}

TEST(SoftTrianglesTest, LeavesToSdlWhatItDrawsAnotherWay) {
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Color half{255, 255, 255, 128};
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> v;
    bool everyTriangle;
  } cases[] = {
      {"an upright rectangle of one colour becomes a rectangle copy",
       {V(90, 10, 1, 0, half), V(10, 10, 0, 0, half), V(90, 50, 1, 1, half), V(10, 50, 0, 1, half)},
       false},
      {"an upright rectangle whose colour fades stays triangles",
       {V(10, 10, 0, 0, half), V(10, 50, 0, 1, white), V(90, 10, 1, 0, half), V(90, 50, 1, 1, white)},
       true},
      {"a skewed quadrilateral stays triangles",
       {V(10, 10, 0, 0), V(10, 50, 0, 1), V(90, 20, 1, 0), V(90, 40, 1, 1)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing is drawn; only the prediction is checked. Corner order counts as well as shape:
    // DrawsTheBytesSdlDraws has a one-colour upright rectangle listed top left, bottom left, top
    // right, bottom right, and that one stays triangles.
    EXPECT_EQ(platform::SoftwareRendererDrawsEveryTriangle(c.v, Strip(c.v.size())), c.everyTriangle);
  }
}

TEST(SoftTrianglesTest, TexelsPastTheFarEdgeComeFromTheEdge) {
  // All three corners on the last column and row: SDL would read one texel past the
  // texture; we draw the corner texel.
  const std::vector<SDL_Vertex> v{V(10, 10, 1, 1), V(100, 20, 1, 1), V(30, 90, 1, 1)};
  platform::TSoftTriangleList list;
  // In a 4 x 3 texture a coordinate of 1 scales to column 4 and row 3, each one past the last.
  ASSERT_TRUE(platform::PrepareSoftTriangles(v, Strip(3), 4, 3, kTargetW, kTargetH, false, list));
  ASSERT_EQ(list.triangles.size(), 1u);
  std::vector<uint32_t> texels(12, 0xFF000000u);
  // The corner texel is column 3 of row 2, at 2 * 4 + 3 = 11. All others are black, so a read from
  // any other texel shows.
  texels[11] = 0xFF123456u;
  const SDL_Rect& b = list.bounds;
  std::vector<uint32_t> pixels(static_cast<size_t>(b.w) * b.h, 0);
  platform::DrawSoftTriangles(list, platform::TSoftTexels{texels.data(), 16, 4, 3}, false,
                              pixels.data(), b.w * 4);
  // Target pixel (40, 40) lies well inside the triangle. The buffer covers only the bounds, so
  // their origin is subtracted first.
  const uint32_t centre = pixels[static_cast<size_t>(40 - b.y) * b.w + (40 - b.x)];
  EXPECT_EQ(centre, 0xFF123456u);
}

TEST(SoftTrianglesTest, RefusesWhatSdlRefuses) {
  platform::TSoftTriangleList list;
  // The positions are well inside the target, which leaves u = 1.5 as the only reason to refuse.
  // Lists without a texture are accepted with such coordinates, as
  // ListsWithoutATextureGiveTheBytesSdlGives shows.
  const std::vector<SDL_Vertex> outside{V(0, 0, 0, 0), V(10, 0, 1.5f, 0), V(0, 10, 0, 1)};
  EXPECT_FALSE(platform::PrepareSoftTriangles(outside, Strip(3), 8, 8, kTargetW, kTargetH, true, list))
      << "SDL refuses texture coordinates beyond 0..1";
}

}  // namespace
