// How close the background loader comes to the machine's decode limit, how soon the pictures
// in view arrive, and whether the window thread keeps its frames while the loader works.
//
// BM_LoaderVsLimit/<N>x<W>x<H>: first the limit, then the loader, on the same files in one
// run. The limit is a plain TurboJPEG loop on every core that decodes each file at the smallest
// DCT scale covering the carousel's picture cell (what the loader needs for a picture beside the
// selected one). The loader runs under ilLoadAll, with a memory budget that holds the whole
// folder, on a headless window whose manual clock follows real time, so that the arrangement
// timer ticks and frames are drawn while pictures arrive, as in the viewer on a 60 Hz display
// (PICTOREEL_BENCH_HZ=0: a frame on every tick, as without a display).
//
// Counters: limit_s (the loop), load_s (showing the carousel until every entry has arrived),
// ratio (load_s / limit_s), workers_limit_s and workers_ratio (the same loop on as many threads
// as the loader has workers, run after the load: what the loader adds to its own decoding),
// pictures/s, cpu_s (the whole process during the load),
// first_in_view_ms and all_in_view_ms (the first and the last of the entries in view at the
// start), max_stall_ms (the longest single piece of work of the window thread during the load:
// a frame cannot be shown sooner) and max_frame_gap_ms (the longest time between two drawn
// frames while the carousel was moving), median_frame_gap_ms (what one frame takes while the
// loader runs, the measure of a stall), frames, workers (decoding threads of the loader, the
// spare worker not counted), spare (1 when a spare worker decodes on idle time beside them),
// window_cpu_s (the window thread's own CPU seconds during the load; cpu_s less this is the
// workers').
//
// BM_PicturesInView/<N>x<W>x<H>/busy:<k>: the time until every picture in view has arrived
// under the viewer's policy (ilLoadOnDemand), first on an idle machine, then with k CPU-bound
// programs (`yes > /dev/null`) running beside it; ratio is busy / idle.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_pictures.h"
#include "carousel/pictoreel.h"
#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"

// The same file builds against the loader of one thread, for figures before and after.
#if __has_include("platform/app/worker_pool.h")
#define LOADER_HAS_POOL 1
#include "loading/loader_thread.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kViewWidth = 1920, kViewHeight = 1080;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Folders written once per size, outside any timing, removed at exit.
const benchpics::PictureFolder& Pictures(int count, int width, int height) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<benchpics::PictureFolder>> folders;
  auto& folder = folders[{count, width, height}];
  if (!folder) {
    const auto start = Clock::now();
    folder = std::make_unique<benchpics::PictureFolder>(count, width, height);
    std::fprintf(stderr, "loader_pool_bench: wrote %d pictures of %dx%d (%.1f MiB) in %.1f s\n",
                 count, width, height,
                 static_cast<double>(folder->TotalBytes()) / (1024.0 * 1024.0),
                 Seconds(Clock::now() - start));
  }
  return *folder;
}

std::vector<std::string> Files(const benchpics::PictureFolder& folder, int count) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/p%03d.jpg", i);
    files.push_back(folder.Path() + name);
  }
  return files;
}

// The limit: every file read and decoded by TurboJPEG at the smallest scale covering
// cellWidth x cellHeight, on `threads` threads; the seconds it took, or -1 on a failure.
double DecodeLimit(const std::vector<std::string>& files, int cellWidth, int cellHeight,
                   int threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    tjhandle tj = tjInitDecompress();
    int scaleCount = 0;
    const tjscalingfactor* scales = tjGetScalingFactors(&scaleCount);
    std::vector<unsigned char> pixels;
    for (size_t i = next++; i < files.size(); i = next++) {
      std::ifstream in(files[i], std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      int w = 0, h = 0, sub = 0, space = 0;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      if (tjDecompressHeader3(tj, data, bytes.size(), &w, &h, &sub, &space) != 0) {
        failed = true;
        continue;
      }
      // The smallest scaled size that still covers the cell.
      int bestW = w, bestH = h;
      for (int k = 0; k < scaleCount; ++k) {
        const int sw = TJSCALED(w, scales[k]), sh = TJSCALED(h, scales[k]);
        if (sw >= std::min(cellWidth, w) && sh >= std::min(cellHeight, h) &&
            int64_t{sw} * sh < int64_t{bestW} * bestH) {
          bestW = sw;
          bestH = sh;
        }
      }
      pixels.resize(static_cast<size_t>(bestW) * bestH * 4);
      if (tjDecompress2(tj, data, bytes.size(), pixels.data(), bestW, 0, bestH, TJPF_BGRX, 0) !=
          0) {
        failed = true;
      }
    }
    tjDestroy(tj);
  };
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return failed ? -1 : Seconds(Clock::now() - start);
}

// A carousel on a headless window whose manual clock is moved along with real time.
class LiveCarousel {
 public:
  LiveCarousel(TPictoreelImageLoading loading, int workers) {
    host_.Attach(form_);
    const char* hz = std::getenv("PICTOREEL_BENCH_HZ");
    host_.Output().SetRefreshRate(hz ? std::atoi(hz) : 60);
    form_.SetBounds(0, 0, kViewWidth, kViewHeight);
    form_.CreateMainWindow();
    app_.RunStartupList();
    carousel_ = std::make_unique<TPictoreel>(nullptr);
    carousel_->SetBounds(0, 0, kViewWidth, kViewHeight);
    carousel_->SetPictureWidth(300);
    carousel_->SetImageLoading(loading);
#ifdef LOADER_HAS_POOL
    carousel_->LoaderWorkers = workers;
#else
    (void)workers;
#endif
  }
  ~LiveCarousel() {
    carousel_.reset();
  }

  TPictoreel& Carousel() {
    return *carousel_;
  }
  void Show() {
    last_ = Clock::now();
    carousel_->SetParent(&form_);
  }

  bool Loaded(int i) {
    return carousel_->Images().Items(i).ThreadStatus() == stLoaded;
  }

  // Serves the window thread, time on its clock following real time, until done() holds;
  // false after the limit. Records the longest single piece of window-thread work and the
  // longest time between drawn frames while the carousel moves.
  template <class Done>
  bool ServeUntil(Done done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    auto lastFrame = Clock::now();
    long frames = carousel_->FramesDrawn;
    while (!done()) {
      const auto now = Clock::now();
      if (now > deadline) return false;
      std::chrono::milliseconds wait(10);
      if (auto next = app_.Timers().NextDeadline()) {
        const uint64_t at = app_.Clock().NowMs();
        wait = std::chrono::milliseconds(*next > at ? std::min<uint64_t>(*next - at, 10) : 0);
      }
      app_.Queue().WaitForWork(wait);
      const auto begin = Clock::now();
      const uint64_t elapsed = static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(begin - last_).count());
      if (elapsed > 0) {
        app_.ManualClock()->Advance(elapsed);
        last_ += std::chrono::milliseconds(elapsed);
      }
      app_.ProcessMessages();
      const auto end = Clock::now();
      maxStall_ = std::max(maxStall_, Seconds(end - begin));
      if (carousel_->FramesDrawn != frames) {
        frames = carousel_->FramesDrawn;
        maxFrameGap_ = std::max(maxFrameGap_, Seconds(end - lastFrame));
        frameGaps_.push_back(Seconds(end - lastFrame));
        lastFrame = end;
        ++framesDrawn_;
      } else if (carousel_->AtRest) {
        lastFrame = end;
      }
    }
    return true;
  }

  double MaxStall() const {
    return maxStall_;
  }
  double MaxFrameGap() const {
    return maxFrameGap_;
  }
  double MedianFrameGap() {
    if (frameGaps_.empty()) return 0;
    auto middle = frameGaps_.begin() + static_cast<std::ptrdiff_t>(frameGaps_.size() / 2);
    std::nth_element(frameGaps_.begin(), middle, frameGaps_.end());
    return *middle;
  }
  long Frames() const {
    return framesDrawn_;
  }

 private:
  TApplication app_{std::make_unique<TManualClock>()};
  THeadlessHost host_{kViewWidth, kViewHeight};
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
  Clock::time_point last_;
  double maxStall_ = 0, maxFrameGap_ = 0;
  std::vector<double> frameGaps_;
  long framesDrawn_ = 0;
};

// The entries in view when the carousel starts: the selected one (0) and those beside it.
int InViewAtStart(TPictoreel& c) {
  return std::min(c.Images().Count(), c.WindowEnd);
}

void BM_LoaderVsLimit(benchmark::State& state, int count, int width, int height, int workers) {
  const benchpics::PictureFolder& folder = Pictures(count, width, height);
  if (!folder.Complete(count)) {
    state.SkipWithError("the benchmark pictures could not be written");
    return;
  }
  const std::vector<std::string> files = Files(folder, count);
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) {
    LiveCarousel view(ilLoadAll, workers);
    // A budget that holds the whole folder, so that every picture is decoded and stays: what
    // is measured is the loader's pace, not the budget's choice.
    view.Carousel().SetMemoryBudget(4096);
    view.Carousel().AddFolder(folder.Pattern());
    const double limit =
        DecodeLimit(files, view.Carousel().PictureWidth(), view.Carousel().PictureHeight(), cores);
    if (limit <= 0 || view.Carousel().Images().Count() != count) {
      state.SkipWithError("the limit loop or the folder scan failed");
      break;
    }
    const double cpuBefore = CpuSeconds();
    const double windowCpuBefore = ThreadCpuSeconds();
    const auto start = Clock::now();
    view.Show();
    const int inView = InViewAtStart(view.Carousel());
    double firstInView = -1, allInView = -1;
    const bool delivered = view.ServeUntil(
        [&] {
          const double t = Seconds(Clock::now() - start);
          if (firstInView < 0) {
            for (int i = 0; i < inView; ++i) {
              if (view.Loaded(i)) firstInView = t;
            }
          }
          if (allInView < 0) {
            bool all = true;
            for (int i = 0; i < inView && all; ++i) all = view.Loaded(i);
            if (all) allInView = t;
          }
          for (int i = 0; i < count; ++i) {
            if (!view.Loaded(i)) return false;
          }
          return true;
        },
        std::chrono::minutes(5));
    const double load = Seconds(Clock::now() - start);
    const double cpu = CpuSeconds() - cpuBefore;
    const double windowCpu = ThreadCpuSeconds() - windowCpuBefore;
    if (!delivered) {
      state.SkipWithError("the loader did not deliver every picture within 5 minutes");
      break;
    }
    int loaderWorkers = 1;
    bool spare = false;
#ifdef LOADER_HAS_POOL
    if (view.Carousel().LoaderThread) {
      loaderWorkers = view.Carousel().LoaderThread->Workers();
      spare = view.Carousel().LoaderThread->HasSpareWorker();
    }
#endif
    const double workersLimit = DecodeLimit(files, view.Carousel().PictureWidth(),
                                            view.Carousel().PictureHeight(), loaderWorkers);
    state.SetIterationTime(load);
    state.counters["limit_s"] = limit;
    state.counters["workers_limit_s"] = workersLimit;
    state.counters["workers_ratio"] = workersLimit > 0 ? load / workersLimit : 0;
    state.counters["load_s"] = load;
    state.counters["ratio"] = load / limit;
    state.counters["pictures/s"] = count / load;
    state.counters["cpu_s"] = cpu;
    state.counters["first_in_view_ms"] = firstInView * 1000;
    state.counters["all_in_view_ms"] = allInView * 1000;
    state.counters["max_stall_ms"] = view.MaxStall() * 1000;
    state.counters["max_frame_gap_ms"] = view.MaxFrameGap() * 1000;
    state.counters["median_frame_gap_ms"] = view.MedianFrameGap() * 1000;
    state.counters["window_cpu_s"] = windowCpu;
    state.counters["frames"] = static_cast<double>(view.Frames());
    state.counters["workers"] = loaderWorkers;
    state.counters["spare"] = spare ? 1 : 0;
  }
}

// Programs that keep the processor busy while they live.
class BusyPrograms {
 public:
  explicit BusyPrograms(int count) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < count; ++i) {
      pid_t pid = 0;
      char yes[] = "yes";
      char* argv[] = {yes, nullptr};
      if (posix_spawnp(&pid, "yes", &actions, nullptr, argv, environ) == 0) pids_.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Let them get going.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~BusyPrograms() {
    for (const pid_t pid : pids_) kill(pid, SIGTERM);
    for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  int Count() const { return static_cast<int>(pids_.size()); }

 private:
  std::vector<pid_t> pids_;
};

// Seconds until every picture in view at the start has arrived under ilLoadOnDemand; -1 when
// they did not within the limit.
double InViewSeconds(const benchpics::PictureFolder& folder) {
  LiveCarousel view(ilLoadOnDemand, 0);
  view.Carousel().AddFolder(folder.Pattern());
  const auto start = Clock::now();
  view.Show();
  const int inView = InViewAtStart(view.Carousel());
  const bool ok = view.ServeUntil(
      [&] {
        for (int i = 0; i < inView; ++i) {
          if (!view.Loaded(i)) return false;
        }
        return true;
      },
      std::chrono::minutes(2));
  return ok ? Seconds(Clock::now() - start) : -1;
}

void BM_PicturesInView(benchmark::State& state, int count, int width, int height, int busy) {
  const benchpics::PictureFolder& folder = Pictures(count, width, height);
  if (!folder.Complete(count)) {
    state.SkipWithError("the benchmark pictures could not be written");
    return;
  }
  for (auto _ : state) {
    const double idle = InViewSeconds(folder);
    double loaded = -1;
    int running = 0;
    {
      BusyPrograms programs(busy);
      running = programs.Count();
      loaded = InViewSeconds(folder);
    }
    if (idle < 0 || loaded < 0) {
      state.SkipWithError("the pictures in view did not arrive within 2 minutes");
      break;
    }
    state.SetIterationTime(loaded);
    state.counters["idle_ms"] = idle * 1000;
    state.counters["busy_ms"] = loaded * 1000;
    state.counters["ratio"] = loaded / idle;
    state.counters["busy_programs"] = running;
  }
}

BENCHMARK_CAPTURE(BM_LoaderVsLimit, FullHd, 200, 1920, 1080, 0)
    ->Name("BM_LoaderVsLimit/200x1920x1080")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoaderVsLimit, TwelveMp, 40, 4000, 3000, 0)
    ->Name("BM_LoaderVsLimit/40x4000x3000")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#ifdef LOADER_HAS_POOL
// As many decoding threads as cores, for comparison with the default of one fewer.
BENCHMARK_CAPTURE(BM_LoaderVsLimit, FullHdAllCores, 200, 1920, 1080,
                  static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Name("BM_LoaderVsLimit/200x1920x1080/all_cores")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoaderVsLimit, TwelveMpAllCores, 40, 4000, 3000,
                  static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Name("BM_LoaderVsLimit/40x4000x3000/all_cores")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(BM_PicturesInView, Busy, 200, 1920, 1080, 2)
    ->Name("BM_PicturesInView/200x1920x1080/busy:2")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
