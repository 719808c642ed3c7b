#pragma once
// A graphics probe for tests: fault switches to set and a log of the device calls.
// Everything here is used on the window thread only.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gfx_probe.h"

namespace testsupport {

class TGfxTestProbe final : public platform::IGfxProbe {
 public:
  // GfxCreateSystem yields nothing.
  bool noSystem = false;
  // Device creation with hardware (accelerated) or software vertex processing fails.
  bool refuseAccelerated = false;
  bool refuseSoftware = false;
  // Vertex-buffer locks fail.
  bool failLock = false;
  // Creation of these objects fails.
  bool failTexture = false;
  bool failSprite = false;
  bool failFont = false;
  bool failVertexBuffer = false;
  // Largest texture side a device can make; 0: the renderer's own limit.
  int maxTextureSize = 0;
  // Records every call in the call log (off by default: the log costs time).
  bool logCalls = false;
  // Names of the calls made on graphics objects, in order ("CreateDevice", "Clear" ...).
  std::vector<std::string> log;

  // Clears every fault and empties the call log.
  void Reset() { *this = TGfxTestProbe{}; }

  // How many entries of the call log are `name`.
  int CallCount(const std::string& name) const {
    return static_cast<int>(std::count(log.begin(), log.end(), name));
  }

  bool Fails(const char* operation) override {
    const auto is = [&](const char* name) { return std::strcmp(operation, name) == 0; };
    return (noSystem && is("CreateSystem")) || (refuseAccelerated && is("CreateDevice.Hardware")) ||
           (refuseSoftware && is("CreateDevice.Software")) || (failLock && is("Lock")) ||
           (failTexture && is("CreateTexture")) || (failSprite && is("CreateSprite")) ||
           (failFont && is("CreateFont")) || (failVertexBuffer && is("CreateVertexBuffer"));
  }

  int Limit(const char* name) override {
    return std::strcmp(name, "TextureSize") == 0 ? maxTextureSize : 0;
  }

  void Called(const char* name) override {
    if (!logCalls) return;
    // Bounded: a long test keeps only the most recent calls.
    constexpr size_t kKeep = 100000;
    if (log.size() >= kKeep) log.erase(log.begin(), log.begin() + kKeep / 2);
    log.emplace_back(name);
  }
};

}  // namespace testsupport
