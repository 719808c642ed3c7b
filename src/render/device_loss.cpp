// The lost-device check before a frame, and the device's new back buffer on a resize.

#include "render/render.h"

void TPictoreelRender::CheckDeviceLost() {
  if (!Device) return;
  if (Device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) Reinitialize();
}

void TPictoreelRender::Resize() {
  if (DeviceReady && Device && Succeeded(Device->TestCooperativeLevel())) {
    TGfxPresentParameters params;
    BuildPresentParameters(params);
    Device->Reset(params);
  }
  TCustomControl::Resize();
}
