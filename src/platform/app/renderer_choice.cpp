/*
 * Decides between SDL's first pick and its software renderer, from device nodes and the OpenGL
 * renderer's name. ChooseRenderer can be asked twice: with a null name before a renderer exists,
 * and again once its name is known.
 */
#include "platform/app/renderer_choice.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

bool SoftwareRasterizer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Mesa's processor drivers (also behind zink on lavapipe, "zink (llvmpipe ...)"), the old
  // swrast ("Software Rasterizer"), Google's SwiftShader and Windows' basic render driver
  // behind WSL's d3d12.
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe",
                               "swiftshader", "basic render driver"}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

TRendererChoice ChooseRenderer(bool driverAsked, bool gpuDevice, const char* glRenderer) {
  // The order is the priority: a driver that was asked for wins even without a graphics device.
  if (driverAsked) return TRendererChoice::kSdlFirst;
  if (!gpuDevice) return TRendererChoice::kSoftware;
  if (glRenderer && SoftwareRasterizer(glRenderer)) return TRendererChoice::kSoftware;
  return TRendererChoice::kSdlFirst;
}

bool GpuDevicePresent() {
  if (access("/dev/nvidia0", F_OK) == 0) return true;
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    const std::string_view name(entry->d_name);
    // Matches names such as card0 and renderD128, but not the by-path directory.
    if (name.starts_with("card") || name.starts_with("renderD")) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

}  // namespace platform
