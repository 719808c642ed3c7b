#pragma once
// Frame statistics for people who report a slow or jerky carousel: with
// PICTOREEL_STATS=1 in the environment, one line a second on stderr while frames are
// drawn: frames per second, the median and the slowest frame time, and the motion
// steps each frame stood for. Nothing is printed while nothing moves.

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

class TFrameStats {
 public:
  using TNow = std::function<double()>;  // milliseconds, never decreasing
  // Reads PICTOREEL_STATS; real time, lines to stderr.
  TFrameStats();
  // For tests: a clock and an output of one's own.
  TFrameStats(bool enabled, TNow now, std::FILE* out);

  bool Enabled() const { return enabled_; }
  // Now, in the statistics' own milliseconds (0 when disabled).
  double Now() const { return enabled_ ? now_() : 0.0; }
  // One frame drawn: it took from `startMs` (a value of Now()) until now and stood
  // for `steps` motion steps. Prints the line once a second has gathered.
  void FrameDrawn(double startMs, int steps);

 private:
  void Print(double spanMs);

  bool enabled_ = false;
  TNow now_;
  std::FILE* out_ = stderr;
  double windowStart_ = -1;
  double lastFrame_ = -1;
  std::vector<double> times_;
  long steps_ = 0;
};
