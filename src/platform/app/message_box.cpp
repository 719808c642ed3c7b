#include "platform/app/message_box.h"

#include <SDL.h>

#include <cstdio>

void platform::ShowInfoMessageBox(const std::string& text, const std::string& caption) {
  bool shown = false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"};
    SDL_MessageBoxData box{};
    box.flags = 0;  // no icon
    box.window = nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = -1;
    shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!shown) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}
