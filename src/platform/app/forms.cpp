/*
 * Keeps the main window's state in step with its host and draws bevelled panels. Requests travel
 * from the form to the host, while HostResized brings back the real bounds, frame and window
 * state, from which the client area follows. Start-up is deferred: CreateMainWindow queues an
 * action that the application runs later, and the first Show passes the stored window state to the
 * host. Keys enter through HostKeyDown and go on to the focused control.
 */
#include "platform/app/forms.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window_host.h"

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (TWindowHost* host = Host()) host->SetCaption(caption);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  const bool sized = width != Width() || height != Height();
  // Uses the frame last reported by the host: with 16 pixels of frame, a width of 800 leaves 784.
  // Set before the base call, so ClientRect already gives the new size during it.
  clientWidth_ = std::max(0, width - frameH_);
  clientHeight_ = std::max(0, height - frameV_);
  TWinControl::SetBounds(left, top, width, height);
  if (!sized) AlignControls();
}

void TForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  if (!shown_) {
    windowState_ = state;
    return;
  }
  // Once shown, windowState_ is not changed here for a maximize or restore passed to a host;
  // HostResized records the state the host reports.
  TWindowHost* host = Host();
  if (state == wsMaximized && host) {
    host->ShowWindow(true);
  } else if (state == wsNormal && host) {
    host->RestoreWindow();
  } else {
    windowState_ = state;
  }
}

void TForm::HostResized(int left, int top, int outerWidth, int outerHeight, int clientWidth,
                        int clientHeight, TWindowState state) {
  windowState_ = state;
  frameH_ = std::max(0, outerWidth - clientWidth);
  frameV_ = std::max(0, outerHeight - clientHeight);
  // The client size is compared too, since the frame can change while the outer size stays the
  // same.
  const bool sized = outerWidth != Width() || outerHeight != Height() ||
                     clientWidth != clientWidth_ || clientHeight != clientHeight_;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  TWinControl::SetBounds(left, top, outerWidth, outerHeight);
  if (sized) AlignControls();
}

void TForm::CreateMainWindow() {
  HandleNeeded();
  if (TWindowHost* host = Host()) host->SetCaption(caption_);
  // The action captures this form, so the form must still exist when the start-up list runs.
  // OnStart comes before Show, so a window state set there applies to the first showing.
  TApplication::Instance().RegisterStartup([this] {
    if (OnStart) OnStart(this);
    Show();
  });
}

void TForm::Show() {
  SetVisible(true);
  // Later calls only set visibility; the host's window is shown once.
  if (shown_) return;
  shown_ = true;
  if (TWindowHost* host = Host()) host->ShowWindow(windowState_ == wsMaximized);
}

bool TForm::FullScreen() {
  const TWindowHost* host = Host();
  return host && host->FullScreen();
}

void TForm::SetFullScreen(bool on) {
  if (TWindowHost* host = Host(); host && host->FullScreen() != on) host->SetFullScreen(on);
}

void TForm::Close() {
  TApplication::Instance().Terminate();
}

void TForm::NoteUserInput() {
  if (OnUserInput) OnUserInput(this);
}

void TForm::HostKeyDown(uint16_t key, TShiftState shift, int ch) {
  NoteUserInput();
  if (OnShortCut && OnShortCut(key, shift)) return;
  TWinControl* target = FocusedControl();
  (target ? target : this)->DeliverKeyDown(key, shift);
  if (ch >= 0 && key != vk::Tab) {
    // Focus is looked up again because the key handler may have moved it; the character then goes
    // to the newly focused control.
    target = FocusedControl();
    (target ? target : this)->DeliverChar(static_cast<char>(ch));
  }
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {}

void TPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect r = ClientRect();
  // Raised: light upper-left edges, dark lower-right edges; lowered the reverse.
  auto frame = [&](TBevelCut cut) {
    // Returns before the rectangle shrinks, so bvNone takes no room, whereas bvSpace draws nothing
    // but still insets by BevelWidth.
    if (cut == bvNone) return;
    const TColor topLeft = cut == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor bottomRight = cut == bvRaised ? clBtnShadow : clBtnHighlight;
    for (int i = 0; i < BevelWidth; ++i) {
      if (r.Width() <= 0 || r.Height() <= 0) return;
      if (cut != bvSpace) {
        canvas.Pen.Color = topLeft;
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right - 1, r.Top);
        canvas.Pen.Color = bottomRight;
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left - 1, r.Bottom - 1);
      }
      // Each pass moves in one pixel, and r is shared with the code below: a 100 by 40 panel with
      // a one-pixel outer bevel leaves 98 by 38 for the border and inner bevel.
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
  };
  frame(BevelOuter);
  // The border between the bevels is drawn in the panel's own colour.
  r = {r.Left + BorderWidth, r.Top + BorderWidth, r.Right - BorderWidth, r.Bottom - BorderWidth};
  frame(BevelInner);
}
