#pragma once
// Which SDL renderer the window draws with. OpenGL on a graphics card is the fastest; OpenGL
// that Mesa runs on the processor (llvmpipe, softpipe, swrast) is slower than SDL's software
// renderer with our own triangle rasterizer, and maps some 60 MiB of LLVM besides. So the
// window takes OpenGL (or whatever SDL picks first) only where a graphics card runs it.

#include <string_view>

namespace platform {

enum class TRendererChoice {
  kSdlFirst,  // the renderer SDL picks first (as SDL_RENDER_DRIVER names, if set)
  kSoftware,  // SDL's software renderer, presenting straight to the window system
};

// True for the GL_RENDERER string of an OpenGL that runs on the processor.
bool SoftwareRasterizer(std::string_view glRenderer);

// The choice, from what is known so far:
// - driverAsked: SDL_RENDER_DRIVER is set; then SDL's pick stands, whatever it is.
// - gpuDevice: the system has a graphics device node (a DRM node or NVIDIA's); without one
//   any OpenGL runs on the processor, and no OpenGL renderer needs to be made to learn so.
// - glRenderer: GL_RENDERER of the OpenGL renderer SDL made first; null before one is made,
//   or when SDL's first pick is not OpenGL.
TRendererChoice ChooseRenderer(bool driverAsked, bool gpuDevice, const char* glRenderer);

// Whether a graphics device node exists (/dev/dri/..., /dev/nvidia0).
bool GpuDevicePresent();

}  // namespace platform
