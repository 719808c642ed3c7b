#pragma once
// Comparing two frames pixel by pixel with a stated tolerance. On a mismatch both
// frames are saved as PNGs beside each other, so the failure can be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/imaging/png_write.h"
#include "platform/ui/bitmap.h"

namespace testpics {

struct TFrameDifference {
  int64_t differing = 0;  // pixels off by more than the tolerance in some channel
  int worst = 0;          // the largest channel difference seen
};

inline TFrameDifference CompareFrames(const TBitmap& actual, const TBitmap& expected,
                                      int channelTolerance) {
  TFrameDifference d;
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    d.differing = int64_t{std::max(actual.Width(), expected.Width())} *
                  std::max(actual.Height(), expected.Height());
    d.worst = 255;
    return d;
  }
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      const uint32_t a = actual.Pixel(x, y), e = expected.Pixel(x, y);
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
      }
      d.worst = std::max(d.worst, worst);
      if (worst > channelTolerance) ++d.differing;
    }
  }
  return d;
}

// Passes when at most maxDiffering pixels differ by more than channelTolerance.
// Otherwise fails and writes NAME-actual.png and NAME-expected.png into the test's
// output folder (TEST_UNDECLARED_OUTPUTS_DIR, else the temporary folder).
inline ::testing::AssertionResult FramesMatch(const TBitmap& actual, const TBitmap& expected,
                                              int channelTolerance, int64_t maxDiffering,
                                              const std::string& name) {
  const TFrameDifference d = CompareFrames(actual, expected, channelTolerance);
  if (d.differing <= maxDiffering) return ::testing::AssertionSuccess();
  const char* dir = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
  const std::filesystem::path base =
      dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  const std::string a = (base / (name + "-actual.png")).string();
  const std::string e = (base / (name + "-expected.png")).string();
  platform::SaveBitmapPng(actual, a);
  platform::SaveBitmapPng(expected, e);
  return ::testing::AssertionFailure()
         << d.differing << " pixels differ by more than " << channelTolerance
         << " (largest difference " << d.worst << "); saved " << a << " and " << e;
}

}  // namespace testpics
