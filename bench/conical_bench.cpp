// One tick of the conical band with 100 curved pictures: every picture with its
// curve animating gets its 100-slice strip rebuilt on every tick, arrived or not.
//
//   BM_ConicalTick/at_rest   the band has settled: the tick steps every picture and
//                            rebuilds the curves, but draws nothing (idle).
//   BM_ConicalTick/moving    right after a step to the next picture: the tick also draws
//                            the frame (the window in view, curved strips included).
//
// The pictures are small solid bitmaps: the tick's work does not depend on their size,
// only the drawing does.

#include <benchmark/benchmark.h>

#include <memory>

#include "carousel/pictoreel.h"
#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"

namespace {

constexpr int kPictures = 101;
constexpr int kSelected = 100;  // every picture before it is curved

class ConicalBand {
 public:
  ConicalBand() {
    host_.Attach(form_);
    form_.SetBounds(0, 0, 1280, 720);
    form_.CreateMainWindow();
    app_.RunStartupList();
    carousel_ = std::make_unique<TPictoreel>(nullptr);
    TPictoreel& c = *carousel_;
    c.SetBounds(0, 0, 1280, 720);
    c.SetLoadingState(true);
    c.SetAnimationMode(amConicalInnerBand);
    c.SetBackColor(clBlack);
    c.SetImageSelected(kSelected);
    for (int i = 0; i < kPictures; ++i) {
      auto picture = std::make_unique<TBitmap>(160, 120);
      picture->Fill(0xFF000000u | static_cast<uint32_t>(i * 0x020305));
      c.Images().Add().Picture().SetGraphic(std::move(picture));
    }
    c.SetLoadingState(false);
    c.SetParent(&form_);
    c.StopLoaderThread();
    Settle();
  }
  ~ConicalBand() { carousel_.reset(); }

  TPictoreel& Carousel() { return *carousel_; }
  void Tick() { app_.AdvanceTime(10); }
  bool Settled() {
    TPictoreel& c = *carousel_;
    return c.AtRest && c.ZoomAtRest && c.FlipAtRest && c.GlowSettled();
  }
  void Settle() {
    for (int n = 0; n < 5000 && !Settled(); ++n) Tick();
  }
  int Curved() {
    int n = 0;
    for (int i = 0; i < carousel_->Images().Count(); ++i) {
      if (carousel_->Images().Items(i).ConeAnimating) ++n;
    }
    return n;
  }

 private:
  TApplication app_{std::make_unique<TManualClock>()};
  THeadlessHost host_{1920, 1080};
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
};

void BM_ConicalTick_AtRest(benchmark::State& state) {
  ConicalBand band;
  if (!band.Settled()) {
    state.SkipWithError("the band did not settle");
    return;
  }
  for (auto _ : state) band.Carousel().ConicalStripTimerTick();
  state.counters["curved"] = band.Curved();
  state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_ConicalTick_AtRest)->Name("BM_ConicalTick/at_rest")->Unit(benchmark::kMicrosecond);

void BM_ConicalTick_Moving(benchmark::State& state) {
  ConicalBand band;
  TPictoreel& c = band.Carousel();
  int ticks = 0;
  for (auto _ : state) {
    // Every 40 ticks the selection steps back and forth, so that the band keeps moving.
    if (ticks % 40 == 0) {
      state.PauseTiming();
      c.SelectImage(c.CurrentIndex() == kSelected ? kSelected - 1 : kSelected);
      state.ResumeTiming();
    }
    c.ConicalStripTimerTick();
    ++ticks;
  }
  state.counters["curved"] = band.Curved();
}
BENCHMARK(BM_ConicalTick_Moving)->Name("BM_ConicalTick/moving")->Unit(benchmark::kMillisecond);

}  // namespace
