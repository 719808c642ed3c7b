#pragma once
// Time source of the window thread. The control never reads a clock itself: timers
// ask the run loop's clock, which is real in the program and manual in tests.

#include <atomic>
#include <cstdint>

class TClock {
 public:
  virtual ~TClock() = default;
  // Milliseconds since an arbitrary, fixed origin; never decreases.
  virtual uint64_t NowMs() const = 0;
};

// Monotonic wall time.
class TSteadyClock final : public TClock {
 public:
  uint64_t NowMs() const override;
};

// Time that moves only when told; thread-safe to read.
class TManualClock final : public TClock {
 public:
  uint64_t NowMs() const override { return now_.load(); }
  void Advance(uint64_t ms) { now_ += ms; }
  void Set(uint64_t ms) { now_ = ms; }

 private:
  std::atomic<uint64_t> now_{0};
};
