/*
 * Two collectors that turn clock readings in milliseconds into text on a stdio stream. One gathers
 * the times of drawn frames, prints a summary once at least a second has built up and starts over.
 * The other times a chain of stages, each running from the end of the one before, and prints them
 * in one line; after that it records nothing until Begin resets it. Both take the clock as a
 * function, so a test can supply exact times.
 */
#include "platform/app/frame_stats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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
    // The span starts where this frame began, not where it ended, so the frame's own time counts:
    // begun at 5000 and ended at 5016, it opens a span of 16 ms.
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
  // An even count takes the upper of the two middle values: for 10, 12, 16 and 40 ms, index 2
  // gives 16.
  const double median = sorted[sorted.size() / 2];
  const double slowest = sorted.back();
  const double frames = static_cast<double>(times_.size());
  std::fprintf(out_,
               "pictoreel: %.1f frames/s, frame time median %.1f ms, slowest %.1f ms, %.1f "
               "steps per frame\n",
               frames * 1000.0 / spanMs, median, slowest, static_cast<double>(steps_) / frames);
  std::fflush(out_);
}

namespace {
double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TStartStats::TStartStats() : TStartStats(false, SteadyMs, stderr) {}

TStartStats::TStartStats(bool enabled, TNow now, std::FILE* out)
    : enabled_(enabled), now_(std::move(now)), out_(out) {
  if (enabled_) start_ = last_ = now_();
}

void TStartStats::Begin() {
  const char* v = std::getenv("PICTOREEL_STATS");
  enabled_ = v && std::strcmp(v, "1") == 0;
  done_ = false;
  stages_.clear();
  within_.clear();
  if (enabled_) start_ = last_ = now_();
}

void TStartStats::StageEnded(const char* name) {
  if (!enabled_ || done_) return;
  const double now = now_();
  // The parts named by Within since the last stage ended go with this one. The clear that follows
  // is needed because a moved-from vector has no promised contents.
  stages_.push_back({name, now - last_, std::move(within_)});
  within_.clear();
  last_ = now;
}

void TStartStats::Within(const char* name, double ms) {
  if (!enabled_ || done_) return;
  for (auto& [known, sum] : within_) {
    // Compares the text, since equal literals may have different addresses.
    if (std::strcmp(known, name) == 0) {
      sum += ms;
      return;
    }
  }
  within_.emplace_back(name, ms);
}

void TStartStats::FirstPicture() {
  if (!enabled_ || done_) return;
  // Has to run before done_ is set, because StageEnded returns at once afterwards.
  StageEnded("first picture");
  done_ = true;
  std::string line = "pictoreel: start";
  char part[160];
  for (size_t i = 0; i < stages_.size(); ++i) {
    const TStage& s = stages_[i];
    std::snprintf(part, sizeof part, "%s %s %.1f", i == 0 ? "" : ",", s.name, s.ms);
    line += part;
    for (size_t k = 0; k < s.within.size(); ++k) {
      std::snprintf(part, sizeof part, "%s%s %.1f", k == 0 ? " (" : ", ", s.within[k].first,
                    s.within[k].second);
      line += part;
    }
    if (!s.within.empty()) line += ")";
  }
  // StageEnded left last_ at this picture's time, so the difference is the sum of all stages.
  std::snprintf(part, sizeof part, " ms; %.1f ms from the program's entry to the first picture\n",
                last_ - start_);
  line += part;
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

TStartStats& StartStats() {
  static TStartStats stats;
  return stats;
}
