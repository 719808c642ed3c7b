#pragma once
// Fault injection and a call log for the graphics device, for tests. Everything
// here is used on the window thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TGfxFaults {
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
};

// The current faults; tests set fields and call GfxResetFaults when done.
TGfxFaults& GfxFaults();
// Clears every fault and empties the call log.
void GfxResetFaults();

// Every device that exists now reports itself lost: resettable or not yet.
void GfxLoseDevices(bool resettable);
// Devices lost without being resettable become resettable.
void GfxMakeLostDevicesResettable();

// Names of the calls made on graphics objects, in order ("CreateDevice", "Clear" ...).
std::vector<std::string>& GfxCallLog();
// How many entries of the call log are `name`.
int GfxCallCount(const std::string& name);

// Used by the implementation.
void GfxLogCall(const char* name);

}  // namespace platform
