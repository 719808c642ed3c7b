#pragma once
// What a graphics system may be handed to watch and steer its objects: whether an
// operation fails, the limits it works under, and every call made. A system made without
// one runs every operation as usual and records nothing.

namespace platform {

class IGfxProbe {
 public:
  virtual ~IGfxProbe() = default;
  // Whether the named operation fails. The names are those of the calls
  // ("CreateSystem", "CreateTexture", "Lock" ...) and "CreateDevice.Hardware" /
  // "CreateDevice.Software" for the two kinds of device.
  virtual bool Fails(const char* operation) = 0;
  // The named limit ("TextureSize": the largest texture side); 0 leaves the renderer's own.
  virtual int Limit(const char* name) = 0;
  // A call made on a graphics object ("CreateDevice", "Clear" ...), in the order made.
  virtual void Called(const char* name) = 0;
};

// The same questions of a probe that may be missing.
inline bool GfxFails(IGfxProbe* probe, const char* operation) {
  return probe && probe->Fails(operation);
}
inline int GfxLimit(IGfxProbe* probe, const char* name) {
  return probe ? probe->Limit(name) : 0;
}
inline void GfxCalled(IGfxProbe* probe, const char* name) {
  if (probe) probe->Called(name);
}

}  // namespace platform
