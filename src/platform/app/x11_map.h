#pragma once
// Mapping a window on X11 with a bound on the wait.

#include <SDL.h>

#include <cstdint>

namespace platform {

// SDL_ShowWindow on X11 maps the window and then waits, with no bound, for the server to say
// it is mapped. A window manager that is still starting can hold a new window back far
// longer than that should take (openbox started beside the viewer held it for half a minute
// or for good), and the program would hang there. This maps an X11 window itself and waits
// at most bound_ms for it; true once it is mapped (SDL_ShowWindow then does not wait), or when
// the window is not an X11 one; false when it is still unmapped, and SDL's own event handling
// marks it shown once it is.
bool MapX11Window(SDL_Window* window, uint32_t bound_ms);

}  // namespace platform
