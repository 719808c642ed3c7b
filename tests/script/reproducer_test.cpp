// Scripts that once crashed the driver or made its frames crawl: each runs to its
// end, and its last frame holds only colours of its pictures and the background.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "script/script_runner.h"
#include "support/app_fixture.h"
#include "support/test_pictures.h"

namespace {

struct Reproducer {
  const char* name;
  const char* script;  // $BIG, $TALL, $PHOTO and $SMALL stand for pictures of the folder
};

const Reproducer kReproducers[] = {
    {"one 4000 x 3000 photo at the driver's settings",
     "size 1280 780\nhost\nadd $BIG\nstart\nloader\nsettle\n"},
    {"one 3000 x 4000 photo at the viewer's picture width",
     "set PictureWidth 300\nadd $TALL\nstart\nloader\ntick 40\n"},
    {"a 640 x 480 photo at five times its size in one step",
     "host\nadd $PHOTO\nset SelectedScaleFactor 5\nstart\nset AnimationFactor 1\nloader\ntick 2\n"},
    {"a thousandfold scale", "folder $SMALL\nstart\nset SelectedScaleFactor 1000\ntick 50\n"},
    {"a large negative picture height",
     "size 320 240\nfolder $SMALL\nfolder $PHOTO\nstart\nloader\nset PictureHeight -32768\ntick "
     "10\n"},
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

TEST(ReproducerTest, ScriptsThatOnceCrashedRunToTheirEnd) {
  TempFolder folder;
  // Plain colours, so that a pixel read from outside a picture shows.
  const std::string big = testpics::WriteJpeg(folder.Path() + "big.jpg", 4000, 3000, 0x2040E0);
  const std::string tall = testpics::WriteJpeg(folder.Path() + "tall.jpg", 3000, 4000, 0x2040E0);
  const std::string photo = testpics::WriteJpeg(folder.Path() + "photo.jpg", 640, 480, 0x2040E0);
  const std::string small = testpics::WriteJpeg(folder.Path() + "small.jpg", 64, 48, 0x2040E0);
  for (const Reproducer& r : kReproducers) {
    SCOPED_TRACE(r.name);
    std::string script = Replace(r.script, "$BIG", big);
    script = Replace(script, "$TALL", tall);
    script = Replace(script, "$PHOTO", photo);
    script = Replace(script, "$SMALL", small);
    std::ostringstream out, err;
    TScriptRunner runner(out);
    std::istringstream in(script);
    ASSERT_EQ(runner.Run(in, err), TScriptRunner::kOk) << err.str();
    // Every pixel is the picture's blue (with the encoder's light pattern), a blend of
    // it with the mirror colour and the background, or the background or caption grey.
    const TBitmap& frame = runner.Host().Surface();
    int foreign = 0;
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) {
        const uint32_t p = frame.Pixel(x, y);
        const int r8 = int((p >> 16) & 0xFF), g8 = int((p >> 8) & 0xFF), b8 = int(p & 0xFF);
        // Blues keep blue above red; greys (background, caption) have equal channels.
        const bool grey = std::abs(r8 - g8) <= 12 && std::abs(g8 - b8) <= 12;
        const bool blue = b8 + 8 >= r8 && b8 + 8 >= g8;
        if (!grey && !blue) ++foreign;
      }
    }
    EXPECT_EQ(foreign, 0) << "pixels in colours none of the pictures has";
  }
}

}  // namespace
