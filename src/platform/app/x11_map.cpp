#include "platform/app/x11_map.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace platform {

bool MapX11Window(SDL_Window* window, uint32_t bound_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  // SDL loads Xlib itself; its functions are taken from the library already in the process,
  // so that nothing more is linked.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return true;
  using TMapRaised = int (*)(Display*, Window);
  using TGetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using TFlush = int (*)(Display*);
  const auto mapRaised = reinterpret_cast<TMapRaised>(dlsym(xlib, "XMapRaised"));
  const auto getAttributes = reinterpret_cast<TGetAttributes>(dlsym(xlib, "XGetWindowAttributes"));
  const auto flush = reinterpret_cast<TFlush>(dlsym(xlib, "XFlush"));
  bool mapped = true;
  if (mapRaised && getAttributes && flush) {
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    // Each look asks the server (a round trip), so it sees the window manager's answer.
    const auto isMapped = [&] {
      XWindowAttributes attributes{};
      return getAttributes(display, xwindow, &attributes) != 0 &&
             attributes.map_state != IsUnmapped;
    };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(bound_ms);
    // The request is made again every 50 ms: a window manager that takes over the screen
    // while the first one is on its way may drop it.
    auto nextRequest = start;
    while (!(mapped = isMapped())) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) break;
      if (now >= nextRequest) {
        mapRaised(display, xwindow);
        flush(display);
        nextRequest = now + std::chrono::milliseconds(50);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  dlclose(xlib);
  return mapped;
#else
  (void)window;
  (void)bound_ms;
  return true;
#endif
}

}  // namespace platform
