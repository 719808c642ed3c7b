// The cards drawn for pictures without a texture of their own: the plain white card by
// default, and under csMarked a dark card for a picture still to come and a marked card for a
// picture that cannot be shown. Also the one line on stderr that names such a picture.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "loading/picture_file.h"
#include "support/carousel_fixture.h"
#include "support/gate.h"

namespace {

using CardsTest = CarouselTest;

constexpr uint32_t kPictureRgb = 0x3080C0;

enum class Look { kPicture, kWhite, kPending, kMark, kOther };

const char* Name(Look look) {
  switch (look) {
    case Look::kPicture:
      return "the picture";
    case Look::kWhite:
      return "a white card";
    case Look::kPending:
      return "a dark card";
    case Look::kMark:
      return "a dark card with a mark";
    case Look::kOther:
      break;
  }
  return "something else";
}

std::ostream& operator<<(std::ostream& out, Look look) {
  return out << Name(look);
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
  for (const int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

// What a picture shows, told from its middle and from a point above it, off any mark.
Look LookOf(uint32_t middle, uint32_t above) {
  middle &= 0xFFFFFFu;
  above &= 0xFFFFFFu;
  if (Near(middle, kPictureRgb, 8) && Near(above, kPictureRgb, 8)) return Look::kPicture;
  if (middle == 0xFFFFFFu && above == 0xFFFFFFu) return Look::kWhite;
  const bool darkGrey = above == middle && (above & 0xFF) >= 0x20 && (above & 0xFF) <= 0x60 &&
                        above == (above & 0xFF) * 0x010101u;
  if (darkGrey) return Look::kPending;
  const bool grey =
      above == (above & 0xFF) * 0x010101u && (above & 0xFF) >= 0x20 && (above & 0xFF) <= 0x60;
  const int r = static_cast<int>(middle >> 16), g = static_cast<int>((middle >> 8) & 0xFF);
  if (grey && r > 0xA0 && r > g + 0x50) return Look::kMark;
  return Look::kOther;
}

TEST_F(CardsTest, EveryStateOfAPictureDrawsItsOwnCardAndTheDesignedCardStaysWhite) {
  const std::string picture = testpics::WriteJpeg(folder.Path() + "picture.jpg", 200, 200);
  const std::string text = folder.Write("notes.jpg", "no picture in here");
  const std::string empty = folder.Write("empty.jpg", "");
  const std::string gone = testpics::WriteJpeg(folder.Path() + "gone.jpg", 200, 200);
  std::remove(gone.c_str());
  struct Case {
    const char* name;
    std::string path;
    bool direct;  // a PictureLocation read on the window thread, not a queued file
    bool held;    // the loader is held before it decodes
    Look white, marked;
  } cases[] = {
      {"decoded", picture, false, false, Look::kPicture, Look::kPicture},
      {"still to come", picture, false, true, Look::kWhite, Look::kPending},
      {"not a picture", text, false, false, Look::kWhite, Look::kMark},
      {"an empty file", empty, false, false, Look::kWhite, Look::kMark},
      {"gone before its decode", gone, false, false, Look::kWhite, Look::kMark},
      {"a location decoded", picture, true, false, Look::kPicture, Look::kPicture},
      {"a location not a picture", text, true, false, Look::kWhite, Look::kMark},
      {"a location gone", gone, true, false, Look::kWhite, Look::kMark},
  };
  for (const Case& k : cases) {
    int loadedEvents[2] = {0, 0};
    for (const TPictoreelCardStyle style : {csWhite, csMarked}) {
      SCOPED_TRACE(std::string(k.name) + (style == csWhite ? ", csWhite" : ", csMarked"));
      auto gate = std::make_shared<testsupport::Gate>();
      // Opened however the case ends: stopping the loader waits for a worker at the gate.
      const std::unique_ptr<testsupport::Gate, void (*)(testsupport::Gate*)> opener(
          gate.get(), [](testsupport::Gate* g) { g->Open(); });
      c = MakeCarousel();
      c->SetBounds(0, 0, 640, 480);
      c->SetBackColor(clBlack);
      c->SetCardStyle(style);
      if (k.held) {
        // One worker, without the spare that may hand the same decode to a second one.
        c->LoaderWorkers = 1;
        c->LoaderSpareWorker = false;
        c->LoaderBeforeDecode = [gate] { gate->Pass(); };
      }
      int& loaded = loadedEvents[style == csMarked];
      c->OnImageLoaded = [&loaded](TObject*, int, bool) { ++loaded; };
      if (k.direct) {
        AddLocations({k.path});
      } else {
        c->AddPictureFile(k.path);
      }
      Show();
      if (k.held) {
        ASSERT_TRUE(WaitUntil([&] { return gate->Arrived() >= 1; }));
      } else if (!k.direct) {
        ASSERT_TRUE(WaitUntil([&] { return Entry(0).ThreadStatus() == stLoaded; }));
      }
      ASSERT_GE(Settle(), 0);
      const TImageBounds b = Entry(0).Bounds;
      ASSERT_GT(b.width, 20);
      ASSERT_GT(b.height, 20);
      const TBitmap& s = host.Surface();
      const Look look = LookOf(s.Pixel(b.left + b.width / 2, b.top + b.height / 2),
                               s.Pixel(b.left + b.width / 2, b.top + b.height / 6));
      const Look expected = style == csWhite ? k.white : k.marked;
      EXPECT_EQ(look, expected);
      EXPECT_EQ(c->CurrentIndex(), 0);
      if (look == Look::kPending || look == Look::kMark) {
        // The reflection under the card follows it, dark and fading into the black.
        const uint32_t mirrored = s.Pixel(b.left + b.width / 2, b.top + b.height + 4) & 0xFFFFFFu;
        EXPECT_NE(mirrored, 0u);
        EXPECT_LT(mirrored & 0xFF, 0x38u);
      }
      gate->Open();
      c.reset();
    }
    EXPECT_EQ(loadedEvents[0], loadedEvents[1]) << k.name << ": OnImageLoaded as designed";
  }
}

// A file that cannot be shown is named once, however often it is read again.
TEST_F(CardsTest, APictureThatCannotBeShownIsNamedOnceOnStderr) {
  const std::string text = folder.Write("notes.jpg", "no picture in here");
  const std::string gone = folder.Path() + "gone.jpg";
  const std::string queued = folder.Write("queued.jpg", "no picture either");
  testing::internal::CaptureStderr();
  AddLocations({text, gone});
  c->AddPictureFile(queued);
  Show();
  ASSERT_TRUE(WaitUntil([&] { return Entry(2).ThreadStatus() == stLoaded; }));
  // Each selection change makes the textures of the old and the new selection again, which
  // reads their locations again; the queued file is decoded again when queued again.
  c->SelectImage(1);
  c->SelectImage(2);
  c->SelectImage(0);
  Entry(2).SetThreadStatus(stInitialized);
  ASSERT_TRUE(WaitUntil([&] { return Entry(2).ThreadStatus() == stLoaded; }));
  ASSERT_GE(Settle(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const auto lines = [&](const std::string& line) {
    int n = 0;
    for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++n;
    return n;
  };
  const int once = PictureDiagnosticsEnabled() ? 1 : 0;
  EXPECT_EQ(
      lines("pictoreel: " + text +
            ": cannot be decoded (not a JPEG, PNG, GIF, BMP, WebP, TIFF, HEIF, AVIF or JPEG XL "
            "picture)\n"),
      once)
      << err;
  EXPECT_EQ(lines("pictoreel: " + gone + ": cannot open: No such file or directory\n"), once)
      << err;
  EXPECT_EQ(lines("pictoreel: " + queued + ": cannot be decoded"), once) << err;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Entry(i).PictureUnavailable) << i;
}

}  // namespace
