#include "platform/app/message_box.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

// The box is drawn by us, with a scalable font that fontconfig finds for the text's own
// characters. SDL's X11 message box draws with the server's core fonts through the locale's
// font set: under the C locale, or on a server without a Unicode core font (Xvfb, most
// modern setups), Cyrillic comes out as Latin-1 garbage. It also runs the box in a child
// process of its own, which outlives us when we are sent SIGTERM. It stays the fallback for
// a machine without a usable font.

namespace {

// The file of a scalable sans-serif font that has every character of the UTF-8 text; empty
// when fontconfig knows none.
std::string FontFileFor(const std::string& text) {
  if (!FcInit()) return {};
  FcCharSet* chars = FcCharSetCreate();
  if (!chars) return {};
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int left = static_cast<int>(text.size());
  while (left > 0) {
    FcChar32 ch = 0;
    const int used = FcUtf8ToUcs4(bytes, &ch, left);
    if (used <= 0) break;
    if (ch > 0x20) FcCharSetAddChar(chars, ch);
    bytes += used;
    left -= used;
  }
  std::string found;
  FcPattern* pattern = FcPatternCreate();
  if (pattern) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    // The best match may still lack a character: then no font will do.
    if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetIsSubset(chars, has) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      found = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcCharSetDestroy(chars);
  return found;
}

struct TBoxParts {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TTF_Font* font = nullptr;
  SDL_Texture* text = nullptr;
  SDL_Texture* ok = nullptr;
  ~TBoxParts() {
    if (ok) SDL_DestroyTexture(ok);
    if (text) SDL_DestroyTexture(text);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (font) TTF_CloseFont(font);
  }
};

SDL_Texture* TextTexture(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int& w,
                         int& h) {
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  w = surface->w;
  h = surface->h;
  SDL_FreeSurface(surface);
  return texture;
}

// Shows the box and waits until OK, Return, Escape or the window's close button ends it.
// False when it cannot be shown (no font, no window); nothing was shown then.
bool ShowDrawnBox(const std::string& text, const std::string& caption) {
  // Only a driver with a screen someone looks at: without a display SDL falls back to its
  // offscreen driver, whose window nobody could ever close.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "x11") != 0 && SDL_strcmp(driver, "wayland") != 0)) {
    return false;
  }
  const std::string file = FontFileFor(text + "OK");
  if (file.empty()) return false;
  const bool ttfStarted = !TTF_WasInit();
  if (ttfStarted && TTF_Init() != 0) return false;
  bool shown = false;
  {
    TBoxParts box;
    box.font = TTF_OpenFont(file.c_str(), 15);
    int textW = 0, textH = 0;
    if (box.font && TTF_SizeUTF8(box.font, text.c_str(), &textW, &textH) == 0) {
      constexpr int kPad = 16, kButtonW = 88, kButtonH = 28;
      const int w = std::max(textW + 2 * kPad, kButtonW + 2 * kPad);
      const int h = kPad + textH + kPad + kButtonH + kPad;
      box.window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, SDL_WINDOW_HIDDEN);
      if (box.window) box.renderer = SDL_CreateRenderer(box.window, -1, SDL_RENDERER_SOFTWARE);
      int okW = 0, okH = 0;
      if (box.renderer) {
        box.text = TextTexture(box.renderer, box.font, text, textW, textH);
        box.ok = TextTexture(box.renderer, box.font, "OK", okW, okH);
      }
      if (box.text && box.ok) {
        const SDL_Rect button{(w - kButtonW) / 2, h - kPad - kButtonH, kButtonW, kButtonH};
        bool pressed = false;  // the mouse went down on the button and is still there
        const auto draw = [&] {
          SDL_SetRenderDrawColor(box.renderer, 0xF0, 0xF0, 0xF0, 0xFF);
          SDL_RenderClear(box.renderer);
          const SDL_Rect at{(w - textW) / 2, kPad, textW, textH};
          SDL_RenderCopy(box.renderer, box.text, nullptr, &at);
          const Uint8 face = pressed ? 0xC8 : 0xE1;
          SDL_SetRenderDrawColor(box.renderer, face, face, face, 0xFF);
          SDL_RenderFillRect(box.renderer, &button);
          SDL_SetRenderDrawColor(box.renderer, 0x70, 0x70, 0x70, 0xFF);
          SDL_RenderDrawRect(box.renderer, &button);
          const SDL_Rect label{button.x + (button.w - okW) / 2, button.y + (button.h - okH) / 2,
                               okW, okH};
          SDL_RenderCopy(box.renderer, box.ok, nullptr, &label);
          SDL_RenderPresent(box.renderer);
        };
        const auto onButton = [&](int x, int y) {
          const SDL_Point p{x, y};
          return SDL_PointInRect(&p, &button) == SDL_TRUE;
        };
        SDL_ShowWindow(box.window);
        SDL_RaiseWindow(box.window);
        draw();
        shown = true;
        bool done = false;
        SDL_Event e;
        while (!done && SDL_WaitEvent(&e)) {
          switch (e.type) {
            case SDL_QUIT:
              done = true;
              break;
            case SDL_WINDOWEVENT:
              if (e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
              if (e.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
              break;
            case SDL_KEYDOWN:
              switch (e.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_ESCAPE:
                case SDLK_SPACE:
                  done = true;
                  break;
                default:
                  break;
              }
              break;
            case SDL_MOUSEBUTTONDOWN:
              if (e.button.button == SDL_BUTTON_LEFT && onButton(e.button.x, e.button.y)) {
                pressed = true;
                draw();
              }
              break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.button == SDL_BUTTON_LEFT && pressed) {
                pressed = false;
                done = onButton(e.button.x, e.button.y);
                if (!done) draw();
              }
              break;
            default:
              break;
          }
        }
      }
    }
  }
  if (ttfStarted) TTF_Quit();
  return shown;
}

}  // namespace

void platform::ShowInfoMessageBox(const std::string& text, const std::string& caption) {
  bool shown = false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    shown = ShowDrawnBox(text, caption);
    if (!shown) {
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
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!shown) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}
