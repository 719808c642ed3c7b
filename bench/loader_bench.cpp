// The background loader delivering a folder of 200 full-HD photos to a carousel on a headless
// window: the time from showing the carousel until every entry the loader is due to decode has
// arrived, with the window thread served meanwhile, and the memory that costs.
//
// Two load policies: ilLoadAll, where the loader decodes every entry and each keeps its
// 1920 x 1080 picture (8 MB) in memory, and the default ilLoadOnDemand, where it decodes only
// the window of entries in view.
//
// Memory is read from /proc/self/status: the resident size before showing, and the peak
// resident size (VmHWM) during the run, after the peak was reset through /proc/self/clear_refs.
// ru_maxrss is the peak of the whole process so far, earlier benchmarks included. The allocator
// runs with glibc's own adaptive settings, so how much of the freed pictures goes back to the
// system at once varies from run to run; rss_trimmed_MiB is the resident size after asking for
// the rest.
//
// Counters: due (entries the loader is due to decode), loaded (entries loaded one second after
// that, to show nothing beyond them is decoded), pictures/s, show_ms (placing the carousel in
// the window, which starts the display and the loader), cpu_s (every thread's CPU time until
// delivery), faults (page faults until delivery), rss_before_MiB, rss_loaded_MiB,
// peak_growth_MiB (peak resident size minus the size before), ru_maxrss_MiB, idle_cpu_pct (the
// process's CPU load while the loader has nothing left to do), rss_freed_MiB (after freeing the
// carousel) and rss_trimmed_MiB.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench_pictures.h"
#include "carousel/pictoreel.h"
#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"

namespace {

constexpr int kPictures = 200;
constexpr int kWidth = 1920, kHeight = 1080;
// The carousel fills a 1280 x 720 window; at the default picture size and distance the window in
// view around the first picture holds ten entries.
constexpr int kViewWidth = 1280, kViewHeight = 720;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The folder of photos, written once on first use (outside any timing) and removed at exit.
const benchpics::PictureFolder& Pictures() {
  static const benchpics::PictureFolder* folder = [] {
    const auto start = Clock::now();
    static const benchpics::PictureFolder written(kPictures, kWidth, kHeight);
    std::fprintf(stderr, "loader_bench: wrote %d pictures of %dx%d (%.1f MiB) in %.1f s\n",
                 kPictures, kWidth, kHeight,
                 static_cast<double>(written.TotalBytes()) / (1024.0 * 1024.0),
                 Seconds(Clock::now() - start));
    return &written;
  }();
  return *folder;
}

// Resident sizes from /proc/self/status, in MiB; -1 where unreadable.
struct Resident {
  double now = -1;   // VmRSS
  double peak = -1;  // VmHWM
};

Resident ReadResident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    double kib = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %lf kB", &kib) == 1) r.now = kib / 1024;
    if (std::sscanf(line.c_str(), "VmHWM: %lf kB", &kib) == 1) r.peak = kib / 1024;
  }
  return r;
}

// Makes the peak resident size start again from the current one; false when refused.
bool ResetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The process's peak resident size over its whole life, in MiB (Linux gives KiB).
double MaxRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// CPU time of every thread of the process so far, in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Page faults the process has taken so far that needed no disk.
double MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

// A carousel on a headless window with the surface-backed graphics device, on a window thread
// of its own with a manual clock, so that no animation frame runs while the loader works.
class HeadlessCarousel {
 public:
  explicit HeadlessCarousel(TPictoreelImageLoading loading) {
    host_.Attach(form_);
    form_.SetBounds(0, 0, kViewWidth, kViewHeight);
    form_.CreateMainWindow();
    app_.RunStartupList();
    carousel_ = std::make_unique<TPictoreel>(nullptr);
    carousel_->SetBounds(0, 0, kViewWidth, kViewHeight);
    carousel_->SetImageLoading(loading);
  }
  ~HeadlessCarousel() { Free(); }
  HeadlessCarousel(const HeadlessCarousel&) = delete;
  HeadlessCarousel& operator=(const HeadlessCarousel&) = delete;

  TPictoreel& Carousel() { return *carousel_; }
  // Places the carousel in the window: the display and the loader start.
  void Show() { carousel_->SetParent(&form_); }
  // Stops the loader and frees the carousel with its entries, pictures and textures.
  void Free() { carousel_.reset(); }

  // Serves the window thread (the loader's calls) until done() holds; false when the time
  // limit passed first.
  template <class Done>
  bool ServeUntil(Done done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      app_.Queue().WaitForWork(std::chrono::milliseconds(2));
      app_.ProcessMessages();
    }
    return true;
  }
  // Serves the window thread for the given time.
  void Serve(Clock::duration time) {
    ServeUntil([] { return false; }, time);
  }

  int CountLoaded() {
    int loaded = 0;
    for (int i = 0; i < carousel_->Images().Count(); ++i) {
      if (carousel_->Images().Items(i).ThreadStatus() == stLoaded) ++loaded;
    }
    return loaded;
  }
  bool AllLoaded(int first, int end) {
    for (int i = first; i < end; ++i) {
      if (carousel_->Images().Items(i).ThreadStatus() != stLoaded) return false;
    }
    return true;
  }

 private:
  TApplication app_{std::make_unique<TManualClock>()};
  THeadlessHost host_{1920, 1080};
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
};

void BM_LoaderDelivers(benchmark::State& state, TPictoreelImageLoading loading) {
  const benchpics::PictureFolder& files = Pictures();
  if (!files.Complete(kPictures)) {
    state.SkipWithError("the benchmark pictures could not be written");
    return;
  }
  for (auto _ : state) {
    HeadlessCarousel view(loading);
    view.Carousel().AddFolder(files.Pattern());
    if (view.Carousel().Images().Count() != kPictures) {
      state.SkipWithError("the folder scan did not find every picture");
      break;
    }
    const bool peakReset = ResetResidentPeak();
    const Resident before = ReadResident();
    const double cpuBefore = CpuSeconds();
    const double faultsBefore = MinorFaults();

    const auto start = Clock::now();
    view.Show();
    const auto shown = Clock::now();
    // The entries the loader is due to decode: all of them, or the window in view.
    const int first = view.Carousel().VisibleStart();
    const int end = view.Carousel().VisibleEnd();
    const bool delivered =
        view.ServeUntil([&] { return view.AllLoaded(first, end); }, std::chrono::minutes(10));
    const auto finish = Clock::now();

    const double cpu = CpuSeconds() - cpuBefore;
    const double faults = MinorFaults() - faultsBefore;
    const Resident during = ReadResident();
    const double maxRss = MaxRssMiB();
    if (!delivered) {
      state.SkipWithError("the loader did not deliver every due picture within 10 minutes");
      break;
    }
    state.SetIterationTime(Seconds(finish - start));

    // Once done, the loader keeps looking for work; what that costs while nothing changes.
    const double idleCpuBefore = CpuSeconds();
    const auto idleStart = Clock::now();
    view.Serve(std::chrono::seconds(1));
    const double idleCpu = (CpuSeconds() - idleCpuBefore) / Seconds(Clock::now() - idleStart);
    const int loaded = view.CountLoaded();

    view.Free();
    const Resident freed = ReadResident();
    malloc_trim(0);
    const Resident trimmed = ReadResident();

    const double seconds = Seconds(finish - start);
    state.counters["due"] = end - first;
    state.counters["loaded"] = loaded;
    state.counters["pictures/s"] = (end - first) / seconds;
    state.counters["show_ms"] = Seconds(shown - start) * 1000;
    state.counters["cpu_s"] = cpu;
    state.counters["faults"] = faults;
    state.counters["rss_before_MiB"] = before.now;
    state.counters["rss_loaded_MiB"] = during.now;
    state.counters["peak_growth_MiB"] = peakReset ? during.peak - before.now : -1;
    state.counters["ru_maxrss_MiB"] = maxRss;
    state.counters["idle_cpu_pct"] = idleCpu * 100;
    state.counters["rss_freed_MiB"] = freed.now;
    state.counters["rss_trimmed_MiB"] = trimmed.now;
  }
}
BENCHMARK_CAPTURE(BM_LoaderDelivers, LoadOnDemand, ilLoadOnDemand)
    ->Name("BM_LoaderDelivers/LoadOnDemand/200x1920x1080")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoaderDelivers, LoadAll, ilLoadAll)
    ->Name("BM_LoaderDelivers/LoadAll/200x1920x1080")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
