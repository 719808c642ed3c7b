/*
 * Holds one process-wide set of faults, call log and list of devices; loss changes walk that list,
 * so they reach only devices registered at that moment.
 */
#include "platform/gfx/gfx_faults.h"

#include <algorithm>

#include "platform/gfx/sdl_gfx.h"

namespace platform {
namespace {

TGfxFaults g_faults;
std::vector<std::string> g_log;
// Not owned: a device must be unregistered before it is freed, or the loops below call through a
// dangling pointer.
std::vector<TSdlGfxDevice*> g_devices;

}  // namespace

TGfxFaults& GfxFaults() {
  return g_faults;
}

void GfxResetFaults() {
  g_faults = TGfxFaults{};
  g_log.clear();
  for (TSdlGfxDevice* d : g_devices) d->SetLoss(TSdlGfxDevice::TLoss::kNone);
}

void GfxLoseDevices(bool resettable) {
  for (TSdlGfxDevice* d : g_devices) {
    d->SetLoss(resettable ? TSdlGfxDevice::TLoss::kResettable : TSdlGfxDevice::TLoss::kLost);
  }
}

void GfxMakeLostDevicesResettable() {
  for (TSdlGfxDevice* d : g_devices) {
    if (d->Loss() == TSdlGfxDevice::TLoss::kLost) d->SetLoss(TSdlGfxDevice::TLoss::kResettable);
  }
}

std::vector<std::string>& GfxCallLog() {
  return g_log;
}

int GfxCallCount(const std::string& name) {
  return static_cast<int>(std::count(g_log.begin(), g_log.end(), name));
}

void GfxLogCall(const char* name) {
  if (!g_faults.logCalls) return;
  // Bounded: a long-running program keeps only the most recent calls.
  constexpr size_t kKeep = 100000;
  // At 100000 entries the oldest 50000 go together, so GfxCallCount no longer sees them.
  if (g_log.size() >= kKeep) g_log.erase(g_log.begin(), g_log.begin() + kKeep / 2);
  g_log.emplace_back(name);
}

void GfxRegisterDevice(TSdlGfxDevice* device) {
  g_devices.push_back(device);
}

void GfxUnregisterDevice(TSdlGfxDevice* device) {
  // A device that is not in the list leaves it unchanged.
  g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), device), g_devices.end());
}

}  // namespace platform
