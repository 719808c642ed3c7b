// The carousel's frames on the surface-backed software device, set up as the gallery sets it
// up: a 1280 x 720 carousel, pictures 300 wide, black background, reflections starting at
// alpha 80, the carousel arrangement, load on demand and full quality for the selected picture
// only. The entries hold decoded photo-like JPEGs in memory with a file name as caption, as the
// loader leaves them; the selection is the fourth picture, reached one step at a time, so that
// the window in view holds three pictures on its left and five on its right.
//
//   BM_DrawnFrame             one frame asked for at rest (SetAnimating(true), RenderFrame()):
//                             background, the pictures of the window back to front with their
//                             reflections, the caption, and the present into the window's
//                             bitmap. frames/s is per second of CPU time.
//   BM_IdleTick               one 10 ms tick once everything has settled: every entry takes its
//                             step, nothing moves, no frame is drawn and OnImageSelected is
//                             raised. Two ways in: AdvanceTime moves the manual clock by 10 ms,
//                             so the timer service fires the arrangement timer; TimerHandler
//                             calls CarouselTimerTick() itself.
//   BM_RestlessTick           the tick of a carousel whose far entries stopped short of their
//                             targets: it is never at rest and draws a frame on every tick.
//   BM_FullSlideAfterOneStep  from rest, SelectImage(current + 1), as one step to the right
//                             does, then ticks until everything has settled again: the time of
//                             the whole slide, with the ticks, the motion steps, the frames
//                             drawn and the time of SelectImage itself; with a tick every 10 ms
//                             and with one every 40 ms (4 steps and one frame per tick).
//
// The loader thread is stopped once the carousel shows: every entry holds its picture already,
// so it would find nothing to decode, and its polling would only add noise to the ticks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_pictures.h"
#include "carousel/pictoreel.h"
#include "loading/picture_file.h"
#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "platform/ui/colors.h"
#include "platform/ui/picture.h"

namespace {

// Different pictures made per size; the entries take copies of them in turn.
constexpr int kVariants = 12;
// The selection the benchmarks start from: three pictures stand to its left.
constexpr int kSelected = 3;
// The step of the arrangement timer.
constexpr uint64_t kTickMs = 10;
// Ticks after which a carousel that still moves counts as broken.
constexpr int kSettleLimit = 5000;
// Ticks in a row without any entry moving, after which a carousel that is not at rest counts
// as stalled: some entries stopped short of their targets and will stay there.
constexpr int kStallTicks = 20;

using Clock = std::chrono::steady_clock;

// kVariants decoded photo-like pictures of width x height, written as JPEG files and decoded
// on first use (outside any timing), kept for the life of the program. Empty when a file could
// not be written or decoded.
const std::vector<TPicture>& Photos(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<TPicture>> made;
  const auto key = std::make_pair(width, height);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  std::vector<TPicture>& photos = made[key];
  const auto start = Clock::now();
  const benchpics::PictureFolder folder(kVariants, width, height);
  if (!folder.Complete(kVariants)) return photos;
  for (int i = 0; i < kVariants; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/p%03d.jpg", i);
    TPicture picture;
    try {
      LoadPictureFromFile(picture, folder.Path() + name);
    } catch (const std::exception&) {
      picture.Clear();
    }
    if (picture.Width() != width || picture.Height() != height) {
      photos.clear();
      return photos;
    }
    photos.push_back(std::move(picture));
  }
  std::fprintf(stderr, "frame_bench: made %d pictures of %dx%d in %.1f s\n", kVariants, width,
               height, std::chrono::duration<double>(Clock::now() - start).count());
  return photos;
}

// What a benchmark's carousel looks like.
struct Setup {
  int width = 1280, height = 720;  // the carousel, filling its window
  int pictures = 12;               // entries
  int photoWidth = 1920, photoHeight = 1080;
};

// The gallery's carousel on a headless window, on a window thread with a manual clock, settled
// at kSelected.
class GalleryCarousel {
 public:
  explicit GalleryCarousel(const Setup& setup) {
    const std::vector<TPicture>& photos = Photos(setup.photoWidth, setup.photoHeight);
    if (photos.empty()) return;
    host_.Attach(form_);
    form_.SetBounds(0, 0, setup.width, setup.height);
    form_.CreateMainWindow();
    app_.RunStartupList();
    carousel_ = std::make_unique<TPictoreel>(nullptr);
    TPictoreel& c = *carousel_;
    c.SetBounds(0, 0, setup.width, setup.height);
    // Settings and entries are stored while the carousel loads, so that nothing draws or
    // re-initialises before it shows.
    c.SetLoadingState(true);
    c.SetMirrorTopAlpha(80);
    c.SetBackColor(clBlack);
    c.SetPictureWidth(300);
    for (int i = 0; i < setup.pictures; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      TPictoreelImage& entry = c.Images().Add();
      entry.SetCaption(name);
      entry.SetFullCaption(std::string("/pictures/") + name);
      entry.Picture().Assign(photos[static_cast<size_t>(i) % photos.size()]);
    }
    c.SetLoadingState(false);
    c.OnImageSelected = [this](TObject*, int, const TRect&) { ++selectedEvents_; };
    // The window is created and the display starts at the first picture.
    c.SetParent(&form_);
    c.StopLoaderThread();
    // One step at a time to the selection, as the arrow keys take it there: a jump further
    // than the window would widen the window towards the previous selection.
    while (c.CurrentIndex() < kSelected) c.SelectImage(c.CurrentIndex() + 1);
    if (SettleOrStall() < 0 && !stalled_) return;
    ready_ = c.DeviceReady && c.CurrentIndex() == kSelected;
  }
  ~GalleryCarousel() { carousel_.reset(); }
  GalleryCarousel(const GalleryCarousel&) = delete;
  GalleryCarousel& operator=(const GalleryCarousel&) = delete;

  // True when the carousel has its device and rests at kSelected, or stalled there.
  bool Ready() const { return ready_; }
  // True when, after the setup, entries stood still short of their targets: the carousel is
  // not at rest and draws a frame on every tick.
  bool Stalled() const { return stalled_; }
  // Entries that keep the carousel from being at rest.
  int Unarrived() {
    int n = 0;
    for (int i = 0; i < carousel_->Images().Count(); ++i) {
      const TPictoreelImage& e = carousel_->Images().Items(i);
      if (!e.SlideArrived || e.BecomingSelected) ++n;
    }
    return n;
  }
  TPictoreel& Carousel() { return *carousel_; }
  TApplication& App() { return app_; }
  // Frames presented into the window's bitmap so far.
  int Presents() { return host_.Output().Presents(); }
  // OnImageSelected events raised so far.
  long SelectedEvents() const { return selectedEvents_; }

  bool Settled() {
    TPictoreel& c = *carousel_;
    return c.AtRest && c.ZoomAtRest && c.FlipAtRest && c.GlowSettled();
  }
  void Tick() { app_.AdvanceTime(tickMs_, tickMs_); }
  // The time between two ticks: 10 ms, or more for a renderer that falls behind (each
  // tick then runs the steps its time stands for and draws once).
  void SetTickGap(uint64_t ms) { tickMs_ = ms; }
  // Ticks until the carousel is at rest; the ticks it took, or -1.
  int Settle() {
    for (int n = 0; n <= kSettleLimit; ++n) {
      if (Settled()) return n;
      Tick();
    }
    return -1;
  }
  // Settle, but stops early with -1 and Stalled() once no entry has moved for kStallTicks
  // ticks in a row while the carousel is still not at rest.
  int SettleOrStall() {
    std::vector<float> last = Motion(), now;
    int still = 0;
    for (int n = 0; n <= kSettleLimit; ++n) {
      if (Settled()) return n;
      Tick();
      now = Motion();
      still = now == last ? still + 1 : 0;
      if (still >= kStallTicks) {
        stalled_ = true;
        return -1;
      }
      last.swap(now);
    }
    return -1;
  }

  // The frame just drawn holds `expected` pictures, every one with its texture.
  bool DrewTextured(int expected) {
    TPictoreel& c = *carousel_;
    if (static_cast<int>(c.LastDrawOrder.size()) != expected) return false;
    for (const int i : c.LastDrawOrder) {
      const TPictoreelImage& e = c.Images().Items(i);
      if (!e.Texture || !e.EntrySprite) return false;
    }
    return true;
  }

 private:
  TApplication app_{std::make_unique<TManualClock>()};
  THeadlessHost host_{1920, 1080};
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
  long selectedEvents_ = 0;
  uint64_t tickMs_ = kTickMs;
  bool ready_ = false;
  bool stalled_ = false;

  // What decides whether the carousel comes to rest: every entry's place and scale, and the
  // corners of the selected picture, which must turn flat.
  std::vector<float> Motion() {
    TPictoreel& c = *carousel_;
    std::vector<float> m;
    for (int i = 0; i < c.Images().Count(); ++i) {
      const TPictoreelImage& e = c.Images().Items(i);
      m.insert(m.end(), {e.PosX, e.ScaleX, e.ScaleY});
    }
    const auto& q = c.Images().Items(c.CurrentIndex()).Vertices.PictureQuad;
    for (int k = 0; k < 8; ++k) m.insert(m.end(), {q[k].x, q[k].y});
    return m;
  }
};

void BM_DrawnFrame(benchmark::State& state, Setup setup, int inView) {
  GalleryCarousel view(setup);
  if (!view.Ready() || view.Stalled()) {
    state.SkipWithError("the carousel did not come to rest at its selection");
    return;
  }
  TPictoreel& c = view.Carousel();
  c.SetAnimating(true);
  c.RenderFrame();
  if (!view.DrewTextured(inView)) {
    state.SkipWithError("the frame did not draw the expected pictures with their textures");
    return;
  }
  const int presents = view.Presents();
  for (auto _ : state) {
    c.SetAnimating(true);
    c.RenderFrame();
  }
  if (view.Presents() - presents != static_cast<int>(state.iterations())) {
    state.SkipWithError("not every iteration presented a frame");
    return;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["in_view"] = static_cast<double>(c.LastDrawOrder.size());
  state.counters["first"] = c.VisibleStart();
  state.counters["end"] = c.VisibleEnd();
}

enum class TickBy { kAdvanceTime, kTimerHandler };

// When entries stalled short of their targets (see BM_RestlessTick), the carousel never comes
// to rest by itself; rest is then declared with SetAnimating(false), which the ticks keep, so
// that the tick measured is still the idle one: every entry steps, nothing is drawn.
void BM_IdleTick(benchmark::State& state, Setup setup, TickBy by) {
  GalleryCarousel view(setup);
  if (!view.Ready()) {
    state.SkipWithError("the carousel did not come to rest at its selection");
    return;
  }
  TPictoreel& c = view.Carousel();
  const int unarrived = view.Unarrived();
  if (view.Stalled()) c.SetAnimating(false);
  if (!view.Settled()) {
    state.SkipWithError("the carousel is not idle");
    return;
  }
  TApplication& app = view.App();
  const int presents = view.Presents();
  const long events = view.SelectedEvents();
  if (by == TickBy::kAdvanceTime) {
    for (auto _ : state) app.AdvanceTime(kTickMs);
  } else {
    for (auto _ : state) c.CarouselTimerTick();
  }
  if (!view.Settled()) {
    state.SkipWithError("the carousel moved while idle");
    return;
  }
  const double ticks = static_cast<double>(state.iterations());
  state.counters["frames_drawn"] = view.Presents() - presents;
  state.counters["selected_events/tick"] =
      static_cast<double>(view.SelectedEvents() - events) / ticks;
  state.counters["pictures"] = c.Images().Count();
  state.counters["unarrived"] = unarrived;
  state.counters["rest_declared"] = view.Stalled() ? 1 : 0;
}

// The tick a carousel takes when some entries stopped short of their targets. At 1280 px, with
// pictures 300 wide and 70 apart and the fourth picture selected, the entries from index 110 on
// have their targets beyond x = 8192, where floats lie 1/1024 apart: a step of a fifteenth of
// the remaining distance is lost to rounding once that distance falls under about 0.0073, and
// an entry still further off than the arrival tolerance (0.005) then stays where it is. The
// carousel is never at rest and draws a frame on every tick.
void BM_RestlessTick(benchmark::State& state, Setup setup) {
  GalleryCarousel view(setup);
  if (!view.Ready() || !view.Stalled()) {
    state.SkipWithError("the carousel did not stall at its selection");
    return;
  }
  TApplication& app = view.App();
  const int presents = view.Presents();
  for (auto _ : state) app.AdvanceTime(kTickMs);
  state.counters["frames_drawn/tick"] =
      (view.Presents() - presents) / static_cast<double>(state.iterations());
  state.counters["unarrived"] = view.Unarrived();
  state.counters["pictures"] = view.Carousel().Images().Count();
}

// One step to the right per iteration, each from rest, with a tick every tickGap ms.
void BM_FullSlideAfterOneStep(benchmark::State& state, Setup setup, uint64_t tickGap) {
  GalleryCarousel view(setup);
  if (!view.Ready() || view.Stalled()) {
    state.SkipWithError("the carousel did not come to rest at its selection");
    return;
  }
  view.SetTickGap(tickGap);
  TPictoreel& c = view.Carousel();
  long ticks = 0;
  int frames = 0;
  double selectSeconds = 0;
  size_t drawn = 0;
  for (auto _ : state) {
    const int presents = view.Presents();
    const auto start = Clock::now();
    c.SelectImage(c.CurrentIndex() + 1);
    selectSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    const int n = view.Settle();
    if (n < 0) {
      state.SkipWithError("the carousel did not come to rest after the step");
      break;
    }
    ticks += n;
    frames += view.Presents() - presents;
    drawn = c.LastDrawOrder.size();
  }
  const double slides = static_cast<double>(state.iterations());
  state.counters["ticks"] = static_cast<double>(ticks) / slides;
  state.counters["steps"] = static_cast<double>(ticks) * static_cast<double>(tickGap / kTickMs) /
                            slides;
  state.counters["frames_drawn"] = frames / slides;
  state.counters["select_ms"] = selectSeconds * 1000 / slides;
  state.counters["in_view"] = static_cast<double>(drawn);
  state.counters["selected"] = c.CurrentIndex();
}

// Each benchmark runs a fixed number of iterations: every run sets up and settles a carousel
// of its own, which takes seconds of drawn frames, so the usual growing trial runs would cost
// more than the measurement.
void Register(const std::string& name, std::function<void(benchmark::State&)> run,
              benchmark::IterationCount iterations, benchmark::TimeUnit unit) {
  benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
      ->Iterations(iterations)
      ->Unit(unit);
}

const bool kRegistered = [] {
  const Setup gallery{};
  Setup smallPhotos = gallery;
  smallPhotos.photoWidth = 640;
  smallPhotos.photoHeight = 480;
  Setup smallWindow = gallery;
  smallWindow.width = 640;
  smallWindow.height = 480;

  // At 1280 px the window in view runs from three pictures before the selection to five after
  // it; at 640 px from two before to two after.
  Register(
      "BM_DrawnFrame/1280x720/9_in_view",
      [gallery](benchmark::State& state) { BM_DrawnFrame(state, gallery, 9); }, 100,
      benchmark::kMillisecond);
  Register(
      "BM_DrawnFrame/1280x720/9_in_view/640x480_pictures",
      [smallPhotos](benchmark::State& state) { BM_DrawnFrame(state, smallPhotos, 9); }, 100,
      benchmark::kMillisecond);
  Register(
      "BM_DrawnFrame/640x480/5_in_view",
      [smallWindow](benchmark::State& state) { BM_DrawnFrame(state, smallWindow, 5); }, 200,
      benchmark::kMillisecond);

  // The pictures' size does not enter a tick; 640 x 480 keeps 200 entries at 240 MB.
  const struct {
    TickBy by;
    const char* name;
  } ways[] = {{TickBy::kAdvanceTime, "AdvanceTime"}, {TickBy::kTimerHandler, "TimerHandler"}};
  for (const auto& way : ways) {
    for (const int pictures : {9, 200}) {
      Setup setup = smallPhotos;
      setup.pictures = pictures;
      Register(
          std::string("BM_IdleTick/") + way.name + "/" + std::to_string(pictures) + "_pictures",
          [setup, way](benchmark::State& state) { BM_IdleTick(state, setup, way.by); },
          pictures < 100 ? 1000000 : 100000, benchmark::kMicrosecond);
    }
  }

  // What the 200 pictures of the idle tick cost on every tick instead.
  Setup restless = smallPhotos;
  restless.pictures = 200;
  Register(
      "BM_RestlessTick/AdvanceTime/200_pictures",
      [restless](benchmark::State& state) { BM_RestlessTick(state, restless); }, 50,
      benchmark::kMillisecond);

  // Four slides, 3 -> 4 up to 6 -> 7; with 16 entries the window stays nine pictures wide.
  Setup slide = gallery;
  slide.pictures = 16;
  // The same slides with a tick every 10 ms, and with one every 40 ms as on a renderer
  // that draws 25 frames a second: the same steps, a quarter of the frames.
  for (const uint64_t gap : {uint64_t{10}, uint64_t{40}}) {
    Register(
        "BM_FullSlideAfterOneStep/1280x720/tick_" + std::to_string(gap) + "ms",
        [slide, gap](benchmark::State& state) { BM_FullSlideAfterOneStep(state, slide, gap); },
        4, benchmark::kMillisecond);
  }

  // The full-HD window: from the first picture to eight after the selection.
  Setup fullHd = gallery;
  fullHd.width = 1920;
  fullHd.height = 1080;
  fullHd.pictures = 16;
  Register(
      "BM_DrawnFrame/1920x1080/12_in_view",
      [fullHd](benchmark::State& state) { BM_DrawnFrame(state, fullHd, 12); }, 100,
      benchmark::kMillisecond);
  return true;
}();

}  // namespace
