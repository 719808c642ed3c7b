#include "platform/app/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/app/frame_stats.h"
#include "platform/app/renderer_canvas.h"
#include "platform/app/renderer_choice.h"
#include "platform/app/x11_map.h"
#include "platform/gfx/gfx_output.h"
#include "platform/memory/large_blocks.h"

namespace {

uint16_t VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::Return;
    case SDLK_SPACE:
      return vk::Space;
    case SDLK_PAGEUP:
      return vk::Prior;
    case SDLK_PAGEDOWN:
      return vk::Next;
    case SDLK_END:
      return vk::End;
    case SDLK_HOME:
      return vk::Home;
    case SDLK_LEFT:
      return vk::Left;
    case SDLK_UP:
      return vk::Up;
    case SDLK_RIGHT:
      return vk::Right;
    case SDLK_DOWN:
      return vk::Down;
    case SDLK_BACKSPACE:
      return vk::Back;
    case SDLK_TAB:
      return vk::Tab;
    case SDLK_ESCAPE:
      return vk::Escape;
    case SDLK_DELETE:
      return vk::Delete;
    case SDLK_F11:
      return vk::F11;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
      return vk::Menu;
    default:
      break;
  }
  // Letters and digits: the virtual key is the upper-case character.
  if (key >= 'a' && key <= 'z') return static_cast<uint16_t>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<uint16_t>(key);
  return 0;
}

// The character a key produces without text input (those SDL reports as keys only).
int KeyCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_TAB:
      return 9;
    default:
      return -1;
  }
}

TShiftState Shift(Uint16 mod) {
  TShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  if (mod & KMOD_ALT) s |= ssAlt;
  return s;
}

TMouseButton Button(Uint8 b) {
  if (b == SDL_BUTTON_RIGHT) return TMouseButton::mbRight;
  if (b == SDL_BUTTON_MIDDLE) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}

}  // namespace

// Devices of the window's controls share the window's renderer and present into
// the host's screen at their control's place.
class TSdlWindowOutput final : public TGfxOutput {
 public:
  explicit TSdlWindowOutput(TSdlHost& host) : host_(host) {}
  std::shared_ptr<TGfxRendererContext> SharedRenderer() override { return host_.context_; }
  bool Accelerated() const override {
    SDL_RendererInfo info{};
    return host_.renderer_ && SDL_GetRendererInfo(host_.renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  }
  void Present(SDL_Renderer* renderer, SDL_Texture* backBuffer, int w, int h,
               TPoint origin) override {
    host_.EnsureScreen();
    if (!host_.screen_ || SDL_SetRenderTarget(renderer, host_.screen_) != 0) return;
    SDL_SetTextureBlendMode(backBuffer, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{origin.X, origin.Y, w, h};
    SDL_RenderCopy(renderer, backBuffer, nullptr, &dst);
    host_.dirty_ = true;
  }
  bool DrawsStraightToWindow(int w, int h, TPoint origin) const override {
    if (!host_.renderer_ || host_.noStraightFrames_ || origin.X != 0 || origin.Y != 0) {
      return false;
    }
    int ow = 0, oh = 0;
    return SDL_GetRendererOutputSize(host_.renderer_, &ow, &oh) == 0 && ow == w && oh == h;
  }
  // The window's display, or the common 60 Hz when it does not tell.
  int RefreshRate() const override {
    SDL_DisplayMode mode{};
    if (host_.window_ && SDL_GetWindowDisplayMode(host_.window_, &mode) == 0 &&
        mode.refresh_rate > 0) {
      return mode.refresh_rate;
    }
    return 60;
  }
  void PresentDirect(SDL_Renderer* renderer) override {
    SDL_RenderPresent(renderer);
    // What the screen texture holds is now behind the window's content.
    host_.dirty_ = false;
    host_.straightShown_ = true;
  }

 private:
  TSdlHost& host_;
};

namespace {

// The GL_RENDERER of an OpenGL renderer (its context is current once it is made); empty for
// any other renderer.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) {
    return {};
  }
  using TGetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

// Presents keep to the display's pace: one per displayed frame (SDL waits out the refresh
// interval itself where the back end has no vertical sync). Motion keeps its time when frames
// are dropped.
SDL_Renderer* TSdlHost::CreateRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool driverAsked = asked && *asked;
  const bool gpu = platform::GpuDevicePresent();
  // SDL's software renderer shows its frames through the window surface, which SDL would
  // itself make with OpenGL where it can; without a graphics card that OpenGL is Mesa's on the
  // processor again, so on X11 the surface goes straight to the X server instead
  // (SDL_FRAMEBUFFER_ACCELERATION in the environment still decides). SDL's Wayland back end has
  // no surface of its own: there the OpenGL one stays.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool x11 = video && SDL_strcmp(video, "x11") == 0;
  const auto presentStraight = [x11] {
    if (x11) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  };
  if (!gpu) presentStraight();
  platform::TRendererChoice choice = platform::ChooseRenderer(driverAsked, gpu, nullptr);
  SDL_Renderer* renderer = nullptr;
  if (choice == platform::TRendererChoice::kSdlFirst) {
    renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (renderer) {
      const std::string gl = GlRendererName(renderer);
      choice = platform::ChooseRenderer(driverAsked, gpu, gl.empty() ? nullptr : gl.c_str());
      if (choice == platform::TRendererChoice::kSoftware) {
        // A window made for OpenGL takes the software renderer's surface as well.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        presentStraight();
      }
    }
  }
  if (!renderer) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  }
  return renderer;
}

TSdlHost::TSdlHost() = default;

std::shared_ptr<TGfxOutput> TSdlHost::GraphicsOutput() {
  return output_;
}

std::unique_ptr<TSdlHost> TSdlHost::Create(std::string& error) {
  auto host = std::make_unique<TSdlHost>();
  if (!host->Open(error)) return nullptr;
  return host;
}

bool TSdlHost::Open(std::string& error) {
  if (opened_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  // When neither an X server nor a Wayland compositor answers, SDL falls back to drivers that
  // show nothing, and the program would run unseen until killed. Those are only right when
  // asked for by name in SDL_VIDEODRIVER.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                               SDL_strcasecmp(driver, "dummy") == 0 ||
                                               SDL_strcasecmp(driver, "evdev") == 0);
  if (invisible && (asked == nullptr || SDL_strcasestr(asked, driver) == nullptr)) {
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    error = std::string("no X server or Wayland compositor could be reached (DISPLAY ") +
            (display && *display ? std::string("is ") + display : std::string("is not set")) +
            ", WAYLAND_DISPLAY " +
            (wayland && *wayland ? std::string("is ") + wayland : std::string("is not set")) + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  opened_ = true;
  wakeEvent_ = SDL_RegisterEvents(1);
  return true;
}

TSdlHost::~TSdlHost() {
  // Device objects that outlive the window must no longer touch its renderer.
  if (context_) context_->alive = false;
  output_.reset();
  canvas_.reset();
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (opened_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool TSdlHost::Attach(TForm& form, std::string& error) {
  form_ = &form;
  form.SetHost(this);
  window_ =
      SDL_CreateWindow(form.Caption().c_str(), form.Left(), form.Top(), std::max(1, form.Width()),
                       std::max(1, form.Height()), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  StartStats().StageEnded("window");
  renderer_ = CreateRenderer(window_);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  StartStats().StageEnded("renderer");
  // For comparing: every frame through the off-screen targets, as a control smaller
  // than its window draws.
  const char* offscreen = SDL_getenv("PICTOREEL_OFFSCREEN");
  noStraightFrames_ = offscreen && offscreen[0] == '1';
  context_ = std::make_shared<TGfxRendererContext>();
  context_->renderer = renderer_;
  context_->ReadLimits();
  // On SDL's software renderer the devices draw their triangles with a rasterizer of our
  // own, which works on a render-target texture: that saves far more than the two copies
  // a frame straight into the window would.
  if (context_->softwareRaster) noStraightFrames_ = true;
  output_ = std::make_shared<TSdlWindowOutput>(*this);
  return true;
}

void TSdlHost::SetCaption(const std::string& caption) {
  if (window_) SDL_SetWindowTitle(window_, caption.c_str());
}

void TSdlHost::ShowWindow(bool maximized) {
  if (!window_) return;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) {
    SDL_GetWindowPosition(window_, &restoredX_, &restoredY_);
    SDL_GetWindowSize(window_, &restoredW_, &restoredH_);
  }
  // Asked twice on purpose: before mapping, the request is recorded on the window
  // itself (_NET_WM_STATE); after mapping, it goes to a window manager if one runs.
  if (maximized) SDL_MaximizeWindow(window_);
  // Mapped with a bound on the wait first: SDL's own wait has none.
  if (platform::MapX11Window(window_, kMapWaitMs)) SDL_ShowWindow(window_);
  // The new window takes the keyboard: a window manager does not always give it the focus on
  // its own (openbox did only while the window's first frames came through OpenGL).
  SDL_RaiseWindow(window_);
  if (maximized) {
    SDL_MaximizeWindow(window_);
    // The form is to have its final size before anything is laid out on it (the carousel
    // places its pictures once, for the size it has then). A window manager answers within
    // a few milliseconds; without one nobody does, and the window is maximized here.
    const uint64_t deadline = SDL_GetTicks64() + kMaximizeWaitMs;
    while (!FillsUsableArea() && SDL_GetTicks64() < deadline) {
      SDL_PumpEvents();
      SDL_Delay(2);
    }
    if (!FillsUsableArea()) EmulateMaximize();
  }
  ReportSize();
}

bool TSdlHost::FillsUsableArea() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // The usable area holds the window's frame too: a title bar takes its height from the
  // client area. Sizing the client area itself to the usable area would push the window's
  // bottom off the screen, where a window manager keeps it at its own size and the window's
  // content would be laid out for a size it does not have.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    w += left + right;
    h += top + bottom;
  }
  SDL_Rect usable{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  // Without the display's bounds there is nothing to fill.
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return true;
  return w >= usable.w && h >= usable.h;
}

void TSdlHost::EmulateMaximize() {
  SDL_Rect usable{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  // Nobody maximized the window: fill the usable area of its display ourselves, frame
  // included.
  emulatedMaximized_ = true;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  SDL_SetWindowPosition(window_, usable.x + left, usable.y + top);
  SDL_SetWindowSize(window_, std::max(1, usable.w - left - right),
                    std::max(1, usable.h - top - bottom));
  ReportSize();
}

void TSdlHost::RestoreWindow() {
  if (!window_ || !form_) return;
  if (emulatedMaximized_) {
    emulatedMaximized_ = false;
    SDL_SetWindowPosition(window_, restoredX_, restoredY_);
    SDL_SetWindowSize(window_, restoredW_, restoredH_);
  } else {
    SDL_RestoreWindow(window_);
  }
  ReportSize();
}

void TSdlHost::SetFullScreen(bool on) {
  if (!window_ || on == FullScreen()) return;
  // The desktop's own mode: no mode switch, the window just covers the screen.
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  ReportSize();
}

bool TSdlHost::FullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void TSdlHost::ReportSize() {
  if (!window_ || !form_) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  const bool maximized =
      emulatedMaximized_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  form_->HostResized(x - left, y - top, w + left + right, h + top + bottom, w, h,
                     maximized ? wsMaximized : wsNormal);
  invalid_ = true;
}

void TSdlHost::EnsureScreen() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  w = std::max(1, w);
  h = std::max(1, h);
  if (screen_ && w == screenW_ && h == screenH_) return;
  SDL_Texture* fresh = nullptr;
  {
    const platform::TSdlTexturePixels pixels;
    fresh = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  }
  if (!fresh) return;
  if (screen_) SDL_DestroyTexture(screen_);
  screen_ = fresh;
  screenW_ = w;
  screenH_ = h;
  canvas_ = std::make_unique<TRendererCanvas>(renderer_, screen_, w, h);
  invalid_ = true;
}

TCanvas* TSdlHost::ScreenCanvas() {
  if (!renderer_) return nullptr;
  EnsureScreen();
  dirty_ = true;
  return canvas_.get();
}

void TSdlHost::Paint() {
  invalid_ = false;
  if (!form_ || !renderer_) return;
  EnsureScreen();
  if (!canvas_) return;
  straightShown_ = false;
  form_->PaintTree(*canvas_);
  // A control that covers the window may have drawn its frame straight into it while it was
  // painted: that frame is on screen already, and the screen texture, which lacks it, must
  // not be shown over it.
  dirty_ = !straightShown_;
}

void TSdlHost::Present() {
  if (!dirty_ || !screen_) return;
  if (straightShown_) {
    // A control drew its last frame straight into the window, so the screen texture
    // does not hold it: the whole window is painted again, that control included,
    // instead of showing the screen texture over it.
    straightShown_ = false;
    Paint();
    if (!dirty_) return;
  }
  dirty_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void TSdlHost::SetCursorShape(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  static SDL_Cursor* arrow = nullptr;
  static SDL_Cursor* hand = nullptr;
  if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (!hand) hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SDL_Cursor* c = cursor == crHandPoint ? hand : arrow;
  if (c) SDL_SetCursor(c);
}

TPoint TSdlHost::CursorPos() const {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return {x, y};
}

TWinControl* TSdlHost::MouseTarget(int x, int y, TPoint& local) {
  TWinControl* target = capture_;
  if (!target && form_) target = form_->ControlAtPoint({x, y});
  if (!target) return nullptr;
  const TPoint o = target->WindowOrigin();
  local = {x - o.X, y - o.Y};
  return target;
}

TWinControl* TSdlHost::KeyTarget() {
  if (!form_) return nullptr;
  TWinControl* focused = form_->FocusedControl();
  return focused ? focused : form_;
}

void TSdlHost::HandleEvent(const SDL_Event& e, TApplication& app) {
  TPoint local;
  switch (e.type) {
    case SDL_QUIT:
      app.Terminate();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          app.Terminate();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          ReportSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Render targets lost their contents (or every texture is gone): the devices
      // re-initialise at their next frame, the screen is made and painted anew.
      if (output_) output_->NoteLoss();
      if (e.type == SDL_RENDER_DEVICE_RESET && screen_) {
        SDL_DestroyTexture(screen_);
        screen_ = nullptr;
      }
      invalid_ = true;
      dirty_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (form_) form_->NoteUserInput();
      if (TWinControl* c = MouseTarget(e.button.x, e.button.y, local)) {
        capture_ = c;
        if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) {
          c->DeliverDoubleClick(Button(e.button.button), 0, local.X, local.Y);
        } else {
          c->DeliverMouseDown(Button(e.button.button), 0, local.X, local.Y);
        }
      }
      break;
    case SDL_MOUSEMOTION:
      if (TWinControl* c = MouseTarget(e.motion.x, e.motion.y, local)) {
        c->DeliverMouseMove(0, local.X, local.Y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (TWinControl* c = MouseTarget(e.button.x, e.button.y, local)) {
        if (SDL_GetMouseState(nullptr, nullptr) == 0) capture_ = nullptr;
        c->DeliverMouseUp(Button(e.button.button), 0, local.X, local.Y);
      } else {
        capture_ = nullptr;
      }
      break;
    case SDL_MOUSEWHEEL: {
      int y = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y == 0) break;
      if (form_) form_->NoteUserInput();
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      TWinControl* c = form_ ? form_->FocusedControl() : nullptr;
      if (!c && form_) c = form_->ControlAtPoint({mx, my});
      if (c) {
        const TPoint o = c->WindowOrigin();
        c->DeliverWheel(0, y * static_cast<int>(WHEEL_DELTA), mx - o.X, my - o.Y);
      }
      break;
    }
    case SDL_KEYDOWN: {
      const uint16_t key = VirtualKey(e.key.keysym.sym);
      if (!form_ || key == 0) break;
      form_->HostKeyDown(key, Shift(e.key.keysym.mod), KeyCharacter(e.key.keysym.sym));
      break;
    }
    case SDL_KEYUP: {
      const uint16_t key = VirtualKey(e.key.keysym.sym);
      if (TWinControl* c = KeyTarget(); c && key != 0)
        c->DeliverKeyUp(key, Shift(e.key.keysym.mod));
      break;
    }
    case SDL_TEXTINPUT: {
      // One character per text event; only 7-bit characters reach the controls.
      const unsigned char ch = static_cast<unsigned char>(e.text.text[0]);
      if (ch != 0 && ch < 0x80 && e.text.text[1] == '\0') {
        if (TWinControl* c = KeyTarget()) c->DeliverChar(static_cast<char>(ch));
      }
      break;
    }
    default:
      break;
  }
}

void TSdlHost::Run(TApplication& app) {
  const uint32_t wake = wakeEvent_;
  app.Queue().SetWakeHook([wake] {
    SDL_Event e{};
    e.type = wake;
    SDL_PushEvent(&e);
  });
  SDL_StartTextInput();
  while (!app.Terminated()) {
    if (invalid_) Paint();
    Present();
    // Nothing wakes the loop but an event, a posted call (its wake event) or the next timer
    // that has something to do: timers whose tick would change nothing sleep meanwhile.
    int timeout = -1;
    if (const std::optional<uint64_t> next = app.Timers().SleepIdleTimers()) {
      const uint64_t now = app.Clock().NowMs();
      timeout = *next > now ? static_cast<int>(std::min<uint64_t>(*next - now, 1000)) : 0;
    }
    SDL_Event e;
    const int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    app.Timers().WakeSleepingTimers();
    if (got) {
      // Each event learns whether more input waits behind it, so that a burst (a held
      // key, a fast wheel) does its costly work once, for its last input.
      const auto handle = [&] {
        app.SetInputPending(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL) >
                            0);
        HandleEvent(e, app);
      };
      handle();
      while (!app.Terminated() && SDL_PollEvent(&e)) handle();
      app.SetInputPending(false);
    }
    app.ProcessMessages();
  }
  app.Queue().SetWakeHook(nullptr);
}
