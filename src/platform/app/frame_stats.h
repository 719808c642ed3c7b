#pragma once
// Frame statistics for people who report a slow or jerky carousel: with
// PICTOREEL_STATS=1 in the environment, one line a second on stderr while frames are
// drawn: frames per second, the median and the slowest frame time, and the motion
// steps each frame stood for. Nothing is printed while nothing moves.

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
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

// The start for the same people: with PICTOREEL_STATS=1, the time each stage of the start
// took, from the program's entry to the first frame with a picture, printed once on stderr
// as one line. Stages are the gaps between the calls of StageEnded on the window thread;
// work done inside a stage can be named with Within.
class TStartStats {
 public:
  using TNow = TFrameStats::TNow;
  // Off until Begin; Begin reads PICTOREEL_STATS. Real time, the line to stderr.
  TStartStats();
  // For tests: a clock and an output of one's own, counting from construction.
  TStartStats(bool enabled, TNow now, std::FILE* out);

  // The program has started: the clock of the stages starts here.
  void Begin();
  bool Enabled() const { return enabled_; }
  // The stage `name` ended now. Names are kept, not copied: literals only.
  void StageEnded(const char* name);
  // `ms` of the stage under way went to `name`; shown beside that stage. Adds up.
  void Within(const char* name, double ms);
  // The first frame with a picture is shown: ends the last stage and prints the line. Only
  // the first call counts.
  void FirstPicture();
  // Now, in the statistics' milliseconds (0 when off).
  double Now() const { return enabled_ ? now_() : 0.0; }

 private:
  struct TStage {
    const char* name;
    double ms;
    std::vector<std::pair<const char*, double>> within;
  };
  bool enabled_ = false;
  bool done_ = false;
  TNow now_;
  std::FILE* out_ = stderr;
  double start_ = 0;
  double last_ = 0;
  std::vector<TStage> stages_;
  std::vector<std::pair<const char*, double>> within_;
};

// The program's start statistics (window thread only).
TStartStats& StartStats();
