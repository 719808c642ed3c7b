#pragma once
// A carousel on a headless window with the surface-backed graphics device: the
// clock is manual, and its graphics system carries the fixture's probe, with no fault
// set and device calls logged.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "carousel/pictoreel.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "support/app_fixture.h"
#include "support/gfx_probe.h"
#include "support/test_pictures.h"

class CarouselTest : public AppTest {
 protected:
  CarouselTest() {
    gfx.logCalls = true;
    host.Attach(form);
    form.SetBounds(0, 0, 640, 480);
    form.CreateMainWindow();
    App().RunStartupList();
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
  }
  ~CarouselTest() override { c.reset(); }

  // A carousel whose graphics system carries the fixture's probe.
  std::unique_ptr<TPictoreel> MakeCarousel() {
    auto made = std::make_unique<TPictoreel>(nullptr);
    made->CreateGraphicsSystem = [this] { return GfxCreateSystem(&gfx); };
    return made;
  }

  // The carousel's device reports itself lost: resettable or not yet.
  void LoseDevice(bool resettable) {
    if (c && c->Device) c->Device->SetLoss(resettable ? TGfxLoss::kResettable : TGfxLoss::kLost);
  }
  // A device lost without being resettable becomes resettable.
  void MakeLostDeviceResettable() {
    if (c && c->Device && c->Device->Loss() == TGfxLoss::kLost) {
      c->Device->SetLoss(TGfxLoss::kResettable);
    }
  }

  // Places the carousel in the window: its window is created and, when it holds
  // pictures, the display starts.
  void Show() { c->SetParent(&form); }

  // Adds entries while the carousel is in its loading state, so no reinitialisation
  // runs; returns the first new entry's index.
  int AddPictures(int count, int w = 300, int h = 200) {
    const int first = c->Images().Count();
    c->SetLoadingState(true);
    for (int i = 0; i < count; ++i) {
      c->Images().Add().Picture().SetGraphic(
          testpics::Solid(w, h, 0xFF000000u | (0x102030u * (i + 1))));
    }
    c->SetLoadingState(false);
    return first;
  }

  // Adds entries with a file location, stored in the loading state.
  void AddLocations(const std::vector<std::string>& paths) {
    c->SetLoadingState(true);
    for (const auto& p : paths) c->Images().Add().SetPictureLocation(p);
    c->SetLoadingState(false);
  }

  // Serves the window thread (the loader's calls) until pred holds; false after
  // the deadline. Time on the manual clock does not move.
  template <class Pred>
  bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      App().Queue().WaitForWork(std::chrono::milliseconds(2));
      App().ProcessMessages();
    }
    return true;
  }

  // The entry with every number its motion gave it so far (see SyncDeferredEntries).
  TPictoreelImage& Entry(int i) {
    c->SyncDeferredEntries();
    return c->Images().Items(i);
  }

  // Moves the clock by n timer ticks of 10 ms.
  void Tick(int n = 1) { Advance(static_cast<uint64_t>(n) * 10); }
  // Ticks until nothing moves any more; returns the ticks it took, or -1.
  int Settle(int limit = 5000) {
    for (int n = 0; n <= limit; ++n) {
      if (c->AtRest && c->ZoomAtRest && c->FlipAtRest && c->GlowSettled()) return n;
      Tick();
    }
    return -1;
  }

  // Declared first: it outlives the carousel and every graphics object.
  testsupport::TGfxTestProbe gfx;
  THeadlessHost host{1920, 1080};
  TForm form{nullptr};
  TempFolder folder;
  std::unique_ptr<TPictoreel> c;
};
