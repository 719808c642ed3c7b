// The headless driver: commands, their errors, the state dump, the event log and
// screenshots, on the worked numbers of the carousel.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "carousel/pictoreel.h"
#include "script/json_writer.h"
#include "script/script_runner.h"
#include "support/app_fixture.h"
#include "support/gfx_probe.h"
#include "support/picture_files.h"
#include "support/test_pictures.h"

namespace {

// Feeds script text to a TScriptRunner and judges the run by its exit code, its error text, the
// JSON it writes and the calls that reach a probe graphics system. The fixture writes nine JPEGs
// to a temporary folder and keeps one runner per test, so the carousel's state carries over from
// one Run to the next. Run empties err but lets out grow, so a test that wants only the newest
// output clears out itself. Cases that need a fresh display build their own runner.
class DriverTest : public ::testing::Test {
 protected:
  DriverTest() {
    // Must be set before a script starts the display, or the carousel would not create its
    // graphics on the probe and the call counts would stay empty.
    runner.Carousel().CreateGraphicsSystem = [this] { return GfxCreateSystem(&gfx); };
    for (int i = 0; i < 9; ++i) {
      pictures.push_back(
          testpics::WriteJpeg(folder.Path() + "p" + std::to_string(i) + ".jpg", 160, 120));
    }
  }

  // Runs a script; returns the exit code.
  int Run(const std::string& script) {
    std::istringstream in(script);
    err.str("");
    return runner.Run(in, err);
  }
  std::string AddAll() {
    std::string s;
    // One line per picture in file order, so index i in the carousel is picture p<i>.
    for (const auto& p : pictures) s += "add-direct " + p + "\n";
    return s;
  }
  // Every number that follows "key": in a JSON text, in order. A plain search rather than
  // std::regex: GCC 12 warns falsely inside <regex> in sanitizer builds.
  static std::vector<double> Values(const std::string& json, const std::string& key) {
    std::vector<double> out;
    // The opening quote and the colon keep a search for "Width" from matching "PictureWidth", and
    // they rely on the writer putting no space before the colon.
    const std::string label = "\"" + key + "\":";
    for (size_t at = json.find(label); at != std::string::npos; at = json.find(label, at + 1)) {
      const char* start = json.c_str() + at + label.size();
      char* end = nullptr;
      const double value = std::strtod(start, &end);
      // When no number follows, as with null, a string or an array, strtod leaves end at start and
      // the entry is skipped. The result can therefore be shorter than the number of keys found.
      if (end != start) out.push_back(value);
    }
    return out;
  }

  // Declared before the runner: it outlives the carousel's graphics objects.
  testsupport::TGfxTestProbe gfx;
  TempFolder folder;
  std::vector<std::string> pictures;
  // Members are built in declaration order, so out has to stand before the runner that is
  // constructed on it.
  std::ostringstream out, err;
  TScriptRunner runner{out};
};

TEST_F(DriverTest, DumpShowsTheCarouselTargetsOfTheWorkedExample) {
  // The start line also carries a trailing # remark, which the driver has to accept.
  ASSERT_EQ(Run("size 640 480\nset PictureWidth 300\nset PictureDistance 70\n" + AddAll() +
                "start  # the display starts\nselect 4\n"),
            0)
      << err.str();
  const std::string dump = runner.Dump();
  const std::vector<double> targets = Values(dump, "TargetX");
  ASSERT_EQ(targets.size(), 9u);
  // Pictures 1 to 7, with the selected 4 in the middle: its left edge is (640 - 300) / 2 = 170.
  // The direct neighbours stand 300 away, at -130 and 470, and each further picture another 70
  // out: -200 and -270, 540 and 610.
  const std::vector<double> expected{-270, -200, -130, 170, 470, 540, 610};
  EXPECT_EQ(std::vector<double>(targets.begin() + 1, targets.begin() + 8), expected);
  EXPECT_EQ(Values(dump, "CurrentIndex"), std::vector<double>{4});
  EXPECT_NE(dump.find("\"AnimationMode\":\"amCarousel\""), std::string::npos);
  EXPECT_NE(dump.find("\"TextureSize\":[160,120]"), std::string::npos)
      << "pictures added directly get their textures when the display starts";
  EXPECT_NE(dump.find("\"Vertices\":[["), std::string::npos) << "the scroll bar's vertices";
}

TEST_F(DriverTest, OtherArrangementsShowTheirTargetsThroughTheDump) {
  struct Case {
    const char* mode;
    const char* key;
    std::vector<double> values;  // of pictures 3, 4, 5
  } cases[] = {
      {"amImageBandLeft", "TargetX", {290, 220, 150}},
      {"amImageBandRight", "TargetY", {210, 140, 70}},
      {"amBook", "TargetX", {220, 220, 220}},
  };
  for (const Case& k : cases) {
    // A new runner for each mode, because size is refused once a display has started.
    TScriptRunner own{out};
    std::istringstream in(std::string("size 640 480\nset AnimationMode ") + k.mode + "\n" +
                          AddAll() + "start\nselect 4\nsettle\n");
    ASSERT_EQ(own.Run(in, err), 0) << err.str();
    const std::vector<double> all = Values(own.Dump(), k.key);
    ASSERT_EQ(all.size(), 9u);
    // The selected picture 4 is the middle value. In the two band modes its neighbours lie 70 to
    // either side with coordinates falling as the index rises; in amBook all three share one
    // place.
    EXPECT_EQ(std::vector<double>(all.begin() + 3, all.begin() + 6), k.values) << k.mode;
  }
}

TEST_F(DriverTest, SettleReportsTheTicksAndEventsComeInOrder) {
  ASSERT_EQ(Run("host\nfolder " + folder.Path() +
                "*.jpg\nstart\nloader\nsettle\ntick 3\n"
                "events -\n"),
            0)
      << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("settle: "), std::string::npos);
  EXPECT_EQ(text.find("still moving"), std::string::npos);
  // The leading bracket in the searched text pins this event as the first of the log.
  const size_t array =
      text.find("[{\"event\":\"OnImageChanged\",\"PreviousImage\":0,\"CurrentImage\":0}");
  ASSERT_NE(array, std::string::npos) << text;
  EXPECT_NE(text.find("{\"event\":\"OnImageLoaded\",\"Image\":0,\"alternate\":false}"),
            std::string::npos);
  // Idle: one OnImageSelected per tick, with the selected picture's rectangle.
  const std::string selected = "{\"event\":\"OnImageSelected\",\"Image\":0,\"ImageRectangle\":[";
  size_t count = 0;
  for (size_t at = text.find(selected); at != std::string::npos; at = text.find(selected, at + 1)) {
    ++count;
  }
  // At least 3 for the three ticks after settling; ticks within settle may add more.
  EXPECT_GE(count, 3u);
  out.str("");
  ASSERT_EQ(Run("events -\n"), 0);
  EXPECT_EQ(out.str(), "[]\n") << "the log empties";
}

TEST_F(DriverTest, TheViewersCaptionSettingsShowInTheDumpOnceSet) {
  ASSERT_EQ(Run(AddAll() + "start\n"), 0) << err.str();
  EXPECT_EQ(runner.Dump().find("CaptionFitsWindow"), std::string::npos);
  EXPECT_EQ(runner.Dump().find("CaptionScale"), std::string::npos);
  ASSERT_EQ(Run("set CaptionFitsWindow true\nset CaptionScale 1.5\n"), 0) << err.str();
  EXPECT_NE(runner.Dump().find("\"CaptionFitsWindow\":true"), std::string::npos);
  EXPECT_EQ(Values(runner.Dump(), "CaptionScale"), std::vector<double>{1.5});
}

TEST_F(DriverTest, MalformedCommandsStopWithTheirLineAndCodeTwo) {
  // Covers unknown commands, properties and keys, missing arguments, and values of the wrong kind
  // or range. No picture has been added here, so image 3 does not exist.
  const char* lines[] = {
      "bogus",
      "size 0 480",
      "size 640",
      "set NoSuchProperty 1",
      "set PictureWidth wide",
      "set AnimationMode amSideways",
      "set Mirror yes",
      "set Version 2",
      "set image 3 Caption x",
      "set scrollbar Colour 1",
      "key F13",
      "press left 10",
      "click sideways 1 2",
      "tick -1",
      "wheel up",
  };
  for (const char* line : lines) {
    EXPECT_EQ(Run(std::string("# a comment\n\n") + line + "\ntick 1\n"), 2) << line;
    EXPECT_NE(err.str().find("line 3:"), std::string::npos) << line << ": " << err.str();
  }
  EXPECT_EQ(Run("start\nsize 640 480\n"), 2) << "size comes before start";
}

TEST_F(DriverTest, ALostDeviceComesBackWithItsPictures) {
  gfx.logCalls = true;
  ASSERT_EQ(Run(AddAll() + "start\nsettle\nlose-device\ntick 1\n"), 0) << err.str();
  // One device at the start and one after the loss.
  EXPECT_EQ(gfx.CallCount("CreateDevice"), 2);
  TPictoreel& c = runner.Carousel();
  EXPECT_TRUE(c.DeviceReady);
  EXPECT_TRUE(c.Images().Items(0).Texture);
}

TEST_F(DriverTest, ScreenshotsAreThePresentedFrame) {
  const std::string png = folder.Path() + "shot.png";
  ASSERT_EQ(Run("size 640 480\nset BackColor 0xFF\n" + AddAll() + "start\nsettle\nscreenshot " +
                png + "\n"),
            0)
      << err.str();
  std::ifstream file(png, std::ios::binary);
  std::string head(8, '\0');
  file.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(runner.Host().Surface().Width(), 640);
  EXPECT_EQ(runner.Host().Surface().Pixel(2, 2) & 0xFFFFFFu, 0xFF0000u) << "red, 0xFF in BGR";
  // The command is well formed and only the writing fails, hence 1 and not the 2 of a malformed
  // line.
  EXPECT_EQ(Run("screenshot /nonexistent-folder/x.png\n"), 1);
}

// Limits for scripts nobody wrote by hand (a fuzzer's): a command that passes one fails or is
// malformed like any other bad command; what stays within them runs as before.
TEST_F(DriverTest, LimitsBoundWhatAScriptMayAskFor) {
  TScriptLimits limits;
  limits.maxWindowSide = 300;
  // The limit covers the whole script, not one command: 4 + 6 = 10 passes, 4 + 7 = 11 fails.
  // Settling draws on the same total, so settle 10 passes alone but not after tick 1.
  limits.maxTicks = 10;
  limits.writeFiles = false;
  // Bounds apply to the magnitude and include the limit: -500 passes, -501 is malformed. They go
  // by property name, so Width also binds the scroll bar's, while the unlisted PictureHeight takes
  // 100000.
  limits.valueBounds = {{"PictureWidth", 500}, {"Width", 100}};
  const std::string file = folder.Path() + "written";
  const struct {
    std::string script;
    int code;
  } cases[] = {
      {"size 300 200\nresize 1 300\n", TScriptRunner::kOk},
      {"size 301 200\n", TScriptRunner::kMalformed},
      {"resize 200 301\n", TScriptRunner::kMalformed},
      {"tick 4\ntick 6\n", TScriptRunner::kOk},
      {"tick 4\ntick 7\n", TScriptRunner::kFailed},
      {AddAll() + "start\nsettle 10\n", TScriptRunner::kOk},
      {AddAll() + "start\ntick 1\nsettle 10\n", TScriptRunner::kFailed},
      {"set PictureWidth 500\nset PictureWidth -500\n", TScriptRunner::kOk},
      {"set PictureWidth -501\n", TScriptRunner::kMalformed},
      {"set PictureWidth 1e9\n", TScriptRunner::kMalformed},
      {"set scrollbar Width 101\n", TScriptRunner::kMalformed},
      {"set PictureHeight 100000\n", TScriptRunner::kOk},
      {"dump -\nevents -\n", TScriptRunner::kOk},
      {"dump " + file + "\n", TScriptRunner::kFailed},
      {"events " + file + "\n", TScriptRunner::kFailed},
      {"screenshot " + file + "\n", TScriptRunner::kFailed},
  };
  for (const auto& c : cases) {
    std::ostringstream own_out, own_err;
    // Ticks used and a started display must not leak from one case into the next.
    TScriptRunner own(own_out);
    own.SetLimits(limits);
    std::istringstream in(c.script);
    EXPECT_EQ(own.Run(in, own_err), c.code) << c.script << own_err.str();
  }
  // A refused command must not leave even an empty file.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A loader thread that decoded a BMP (here one named .jpg, as users' files sometimes are) used
// to leave SDL's per-thread state behind when it ended. SDL counts what it allocates: after a
// whole driver run, from creation to destruction, nothing is left outstanding. A first run with
// a JPEG sets up what lives once per process (fonts, for one).
TEST(DriverLeakTest, ALoaderThatDecodedABmpLeavesNothingBehind) {
  TempFolder folder;
  const std::string jpeg = testpics::WriteJpeg(folder.Path() + "photo.jpg", 64, 48);
  const std::string bmp = folder.Write(
      "bmp-named.jpg",
      testpics::EncodeBmp(
          testpics::MakeImage(64, 48,
                              [](int x, int y) {
                                // The largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit a
                                // byte.
                                return testpics::Rgb{uint8_t(x * 4), uint8_t(y * 5), 128};
                              }),
          false));
  // The runner and its streams are local, so they are destroyed before the caller reads SDL's
  // count.
  const auto run = [](const std::string& picture) {
    std::ostringstream out, err;
    TScriptRunner runner(out);
    std::istringstream in("add " + picture + "\nstart\nloader\ntick 5\n");
    EXPECT_EQ(runner.Run(in, err), TScriptRunner::kOk) << err.str();
    // Shows that the picture really was decoded; a run that loaded nothing would leave nothing
    // behind either.
    EXPECT_EQ(runner.Carousel().Images().Items(0).SourceWidth, 64) << picture;
  };
  run(jpeg);
  const int before = SDL_GetNumAllocations();
  run(bmp);
  EXPECT_EQ(SDL_GetNumAllocations(), before);
}

TEST(JsonWriterTest, NumbersReadBackExactlyAndStringsStayValid) {
  std::string text;
  TJsonWriter j(text);
  j.BeginArray();
  // Includes values with no short decimal form, one near the largest float and a subnormal, 1e-40.
  const float floats[] = {0.1f, 1.0f / 3.0f, 10.34482765f, -270.0f, 3.4e38f, 1e-40f};
  for (float f : floats) j.Float(f);
  j.Double(0.1);
  j.Float(std::nanf(""));
  j.String("a\"b\\c\n\x01 \xC3\xA9 \xFF");
  j.EndArray();
  // Skips the opening bracket, so that each getline up to a comma yields one number.
  std::istringstream in(text.substr(1));
  for (float f : floats) {
    std::string number;
    std::getline(in, number, ',');
    EXPECT_EQ(std::strtof(number.c_str(), nullptr), f) << number;
  }
  EXPECT_NE(text.find(",0.1,null,"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("a\"b\\c\u000a\u0001 é \u00ff")"), std::string::npos) << text;
}

}  // namespace
