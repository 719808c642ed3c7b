#include "platform/app/frame_stats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TFrameStats::TFrameStats()
    : TFrameStats(
          [] {
            const char* v = std::getenv("PICTOREEL_STATS");
            return v && std::strcmp(v, "1") == 0;
          }(),
          [] {
            using namespace std::chrono;
            return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
          },
          stderr) {}

TFrameStats::TFrameStats(bool enabled, TNow now, std::FILE* out)
    : enabled_(enabled), now_(std::move(now)), out_(out) {}

void TFrameStats::FrameDrawn(double startMs, int steps) {
  if (!enabled_) return;
  const double now = now_();
  // A pause of more than a second (the carousel at rest) starts a fresh second, so
  // that the rest does not count as one long frame gap.
  if (windowStart_ < 0 || now - lastFrame_ > 1000.0) {
    windowStart_ = startMs;
    times_.clear();
    steps_ = 0;
  }
  lastFrame_ = now;
  times_.push_back(now - startMs);
  steps_ += steps;
  if (now - windowStart_ >= 1000.0) {
    Print(now - windowStart_);
    windowStart_ = now;
    times_.clear();
    steps_ = 0;
  }
}

void TFrameStats::Print(double spanMs) {
  if (times_.empty() || spanMs <= 0) return;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double slowest = sorted.back();
  const double frames = static_cast<double>(times_.size());
  std::fprintf(out_,
               "pictoreel: %.1f frames/s, frame time median %.1f ms, slowest %.1f ms, %.1f "
               "steps per frame\n",
               frames * 1000.0 / spanMs, median, slowest, static_cast<double>(steps_) / frames);
  std::fflush(out_);
}
