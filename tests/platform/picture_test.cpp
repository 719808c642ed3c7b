/*
 * Checks how TPicture owns its graphic and reports changes to it. Bitmaps enter through SetGraphic
 * as a unique_ptr, are read and edited through the raw pointer from Graphic(), and pass between
 * pictures by Assign, which copies them. Having no graphic and holding an empty one are kept
 * apart, though both give width 0. OnChange is optional, and whether it fires depends on what the
 * picture held before the call.
 */
#include "platform/ui/picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<TBitmap> MakeBitmap(int w, int h, uint32_t fill) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Fill(fill);
  return b;
}

TEST(PlatformPicture, NoGraphicDiffersFromAnEmptyGraphic) {
  TPicture p;
  EXPECT_FALSE(p.HasGraphic());
  EXPECT_EQ(p.Graphic(), nullptr);
  EXPECT_EQ(p.Width(), 0);
  EXPECT_EQ(p.Height(), 0);

  p.SetGraphic(std::make_unique<TBitmap>());
  EXPECT_TRUE(p.HasGraphic());
  EXPECT_TRUE(p.Graphic()->Empty());
  EXPECT_EQ(p.Width(), 0);

  p.SetGraphic(MakeBitmap(3, 2, 0));
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);
  p.Clear();
  EXPECT_FALSE(p.HasGraphic());
}

TEST(PlatformPicture, AssignMakesAnIndependentCopy) {
  TPicture source;
  source.SetGraphic(MakeBitmap(2, 2, 0xFF112233u));
  // Set apart from the pixels, so the later check shows that Assign carries this property over
  // too.
  source.Graphic()->PixelFormat = pf24bit;
  TPicture copy;
  copy.Assign(source);
  ASSERT_TRUE(copy.HasGraphic());
  EXPECT_NE(copy.Graphic(), source.Graphic());
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.Graphic()->PixelFormat, pf24bit);

  source.Graphic()->SetPixel(0, 0, 0u);
  source.Graphic()->SetSize(1, 1);
  EXPECT_EQ(copy.Graphic()->Pixel(0, 0), 0xFF112233u);
  EXPECT_EQ(copy.Width(), 2);

  // An empty graphic is copied as an empty graphic, not as "no graphic".
  TPicture holds_empty;
  holds_empty.SetGraphic(std::make_unique<TBitmap>());
  copy.Assign(holds_empty);
  EXPECT_TRUE(copy.HasGraphic());
  EXPECT_EQ(copy.Width(), 0);

  // Assigning a picture without graphic removes ours.
  copy.Assign(TPicture());
  EXPECT_FALSE(copy.HasGraphic());
}

TEST(PlatformPicture, SelfAssignKeepsTheGraphic) {
  TPicture p;
  p.SetGraphic(MakeBitmap(4, 1, 0xFFABCDEFu));
  // Equal pixels alone would not tell a kept bitmap from a fresh copy, so the address is compared
  // as well.
  TBitmap* before = p.Graphic();
  int changes = 0;
  p.OnChange = [&] { ++changes; };
  p.Assign(p);
  EXPECT_EQ(p.Graphic(), before);
  EXPECT_EQ(p.Graphic()->Pixel(3, 0), 0xFFABCDEFu);
  EXPECT_EQ(changes, 0);
}

TEST(PlatformPicture, OnChangeFiresOnlyWhenTheGraphicChanges) {
  TPicture other_with_graphic;
  other_with_graphic.SetGraphic(MakeBitmap(1, 1, 0));
  const TPicture other_without_graphic;
  // The steps run in order on one picture, so each count rests on the state left by the step
  // before. Assigning nothing gives 0 in the third row, where the picture is bare, and 1 later,
  // where it removes a graphic.
  const struct {
    const char* what;
    std::function<void(TPicture&)> apply;
    int expected;
  } steps[] = {
      {"clear without graphic", [](TPicture& p) { p.Clear(); }, 0},
      {"set nothing over nothing", [](TPicture& p) { p.SetGraphic(nullptr); }, 0},
      {"assign nothing over nothing", [&](TPicture& p) { p.Assign(other_without_graphic); }, 0},
      {"set a graphic", [](TPicture& p) { p.SetGraphic(MakeBitmap(2, 2, 0)); }, 1},
      {"replace the graphic", [](TPicture& p) { p.SetGraphic(MakeBitmap(2, 2, 0)); }, 1},
      {"assign a graphic", [&](TPicture& p) { p.Assign(other_with_graphic); }, 1},
      {"explicit Changed", [](TPicture& p) { p.Changed(); }, 1},
      {"assign nothing", [&](TPicture& p) { p.Assign(other_without_graphic); }, 1},
      {"set an empty graphic", [](TPicture& p) { p.SetGraphic(std::make_unique<TBitmap>()); }, 1},
      {"clear", [](TPicture& p) { p.Clear(); }, 1},
  };
  TPicture p;
  int changes = 0;
  p.OnChange = [&] { ++changes; };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // Reset so that expected is the count of this step alone, not a running total.
    changes = 0;
    s.apply(p);
    EXPECT_EQ(changes, s.expected);
  }
}

TEST(PlatformPicture, WorksWithoutAHandler) {
  TPicture p;
  p.SetGraphic(MakeBitmap(1, 1, 0));
  p.Changed();
  p.Clear();
  EXPECT_FALSE(p.HasGraphic());
}

}  // namespace
