/*
 * Supplies real time from the monotonic clock, unaffected by wall-clock changes.
 */
#include "platform/app/clock.h"

#include <chrono>

uint64_t TSteadyClock::NowMs() const {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
