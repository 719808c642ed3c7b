#pragma once
// The real window: one SDL window whose whole client area is drawn by our control
// tree. Keeps a window-sized render target (the screen) that painting and device
// presents draw into, so the last frame stays on screen on expose. Maps SDL events
// to control notifications and runs the window thread's loop.

#include <memory>
#include <string>

#include "../ui/window_host.h"
#include "application.h"
#include "forms.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
class TRendererCanvas;
struct TGfxRendererContext;
class TSdlWindowOutput;

class TSdlHost final : public TWindowHost {
 public:
  // A host that has opened nothing yet: controls can be built on it before the display is
  // opened (the main scheme's start-up timer runs meanwhile).
  TSdlHost();
  ~TSdlHost() override;
  // Opens the video subsystem; false (with a reason in error) when no display can be opened.
  bool Open(std::string& error);
  // A host with the video subsystem open; null (with a reason in error) when no display can
  // be opened.
  static std::unique_ptr<TSdlHost> Create(std::string& error);
  TSdlHost(const TSdlHost&) = delete;
  TSdlHost& operator=(const TSdlHost&) = delete;

  // Creates the (hidden) window for form, at the form's stored outer size.
  bool Attach(TForm& form, std::string& error);
  // Runs the window thread until the application is terminated.
  void Run(TApplication& app);

  TCanvas* ScreenCanvas() override;
  void Invalidate() override { invalid_ = true; }
  void SetCursorShape(TCursor cursor) override;
  TPoint CursorPos() const override;
  void SetCaption(const std::string& caption) override;
  void ShowWindow(bool maximized) override;
  void RestoreWindow() override;
  void SetFullScreen(bool on) override;
  bool FullScreen() const override;
  std::shared_ptr<TGfxOutput> GraphicsOutput() override;

  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Window() const { return window_; }

 private:
  friend class TSdlWindowOutput;
  // The renderer that draws fastest here (see renderer_choice.h).
  static SDL_Renderer* CreateRenderer(SDL_Window* window);
  void HandleEvent(const SDL_Event& event, TApplication& app);
  void ReportSize();
  void EnsureScreen();
  void Paint();
  void Present();
  TWinControl* MouseTarget(int x, int y, TPoint& local);
  TWinControl* KeyTarget();

  TForm* form_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  int screenW_ = 0, screenH_ = 0;
  std::unique_ptr<TRendererCanvas> canvas_;
  std::shared_ptr<TGfxRendererContext> context_;
  std::shared_ptr<TSdlWindowOutput> output_;
  bool invalid_ = true;
  bool dirty_ = false;
  // The window shows a frame a control drew straight into it (see TGfxOutput).
  bool straightShown_ = false;
  // PICTOREEL_OFFSCREEN=1 keeps every frame on the way through the screen texture.
  bool noStraightFrames_ = false;
  TWinControl* capture_ = nullptr;
  bool opened_ = false;
  uint32_t wakeEvent_ = 0;
  TCursor cursor_ = crArrow;
  // Without a window manager nobody answers a maximize request; when none has come
  // within kMaximizeWaitMs of showing the window, the host maximizes it itself.
  static constexpr uint64_t kMaximizeWaitMs = 150;
  // How long showing the window waits for an X server's window manager to map it; past it,
  // the program goes on and the window shows once it is mapped.
  static constexpr uint32_t kMapWaitMs = 2000;
  bool emulatedMaximized_ = false;
  int restoredW_ = 0, restoredH_ = 0, restoredX_ = 0, restoredY_ = 0;
  bool FillsUsableArea() const;
  void EmulateMaximize();
};
