// The renderer the window takes: OpenGL where a graphics card runs it, SDL's software renderer
// where OpenGL would run on the processor, and SDL's own pick whenever SDL_RENDER_DRIVER names one.

#include "platform/app/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

using platform::ChooseRenderer;
using platform::TRendererChoice;

struct TCase {
  bool driverAsked;
  bool gpuDevice;
  const char* glRenderer;  // null: no OpenGL renderer made (yet)
  TRendererChoice expected;
};

TEST(RendererChoice, TableOfMachines) {
  constexpr auto kFirst = TRendererChoice::kSdlFirst;
  constexpr auto kSoftware = TRendererChoice::kSoftware;
  const TCase cases[] = {
      // No graphics device: software at once, nothing probed.
      {false, false, nullptr, kSoftware},
      // A device: SDL's first pick is made and looked at.
      {false, true, nullptr, kFirst},
      {false, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
      {false, true, "softpipe", kSoftware},
      {false, true, "Software Rasterizer", kSoftware},
      {false, true, "Mesa DRI swrast", kSoftware},
      {false, true, "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))", kSoftware},
      {false, true, "Google SwiftShader", kSoftware},
      {false, true, "D3D12 (Microsoft Basic Render Driver)", kSoftware},
      {false, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", kFirst},
      {false, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kFirst},
      {false, true, "NVIDIA GeForce GTX 1650/PCIe/SSE2", kFirst},
      {false, true, "virgl (AMD Radeon RX 6600)", kFirst},
      // SDL_RENDER_DRIVER set: its renderer stands, on any machine.
      {true, false, nullptr, kFirst},
      {true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kFirst},
      {true, true, "NVIDIA GeForce GTX 1650/PCIe/SSE2", kFirst},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ChooseRenderer(c.driverAsked, c.gpuDevice, c.glRenderer), c.expected)
        << "asked " << c.driverAsked << ", device " << c.gpuDevice << ", GL_RENDERER "
        << (c.glRenderer ? c.glRenderer : "(none)");
  }
}

}  // namespace
