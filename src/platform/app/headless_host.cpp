/*
 * Plays the window system for one form. Changes of size or state go through Report, which resizes
 * the bitmap and tells the form its new bounds; the controls are drawn into that bitmap when Paint
 * is called. Attach has to come first, since Report uses the form without a check.
 */
#include "platform/app/headless_host.h"

THeadlessHost::THeadlessHost(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

void THeadlessHost::Attach(TForm& form) {
  form_ = &form;
  form.SetHost(this);
  caption_ = form.Caption();
}

void THeadlessHost::Report(int left, int top, int width, int height) {
  if (!surface_.SetSize(width, height)) surface_.SetSize(0, 0);
  // No window frame: the client area is the whole window.
  form_->HostResized(left, top, width, height, width, height, maximized_ ? wsMaximized : wsNormal);
  invalid_ = true;
}

void THeadlessHost::ShowWindow(bool maximized) {
  if (!form_) return;
  // Taken at the first showing only: showing a maximized window again would otherwise replace the
  // bounds to go back to with those of the whole screen.
  if (!shown_) restored_ = form_->BoundsRect();
  shown_ = true;
  maximized_ = maximized;
  if (maximized) {
    Report(0, 0, screenWidth_, screenHeight_);
  } else {
    Report(restored_.Left, restored_.Top, restored_.Width(), restored_.Height());
  }
}

void THeadlessHost::RestoreWindow() {
  if (!form_ || !shown_) return;
  maximized_ = false;
  Report(restored_.Left, restored_.Top, restored_.Width(), restored_.Height());
}

void THeadlessHost::ResizeWindow(int width, int height) {
  if (!form_) return;
  maximized_ = false;
  fullScreen_ = false;
  restored_ = {form_->Left(), form_->Top(), form_->Left() + width, form_->Top() + height};
  Report(form_->Left(), form_->Top(), width, height);
}

void THeadlessHost::Paint() {
  invalid_ = false;
  if (form_) form_->PaintTree(surface_.Canvas());
}

void THeadlessHost::SetFullScreen(bool on) {
  if (!form_ || !shown_ || on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    // Kept apart from restored_, so that a maximized window returns from fullscreen to its
    // maximized bounds.
    beforeFullScreen_ = form_->BoundsRect();
    Report(0, 0, screenWidth_, screenHeight_);
  } else {
    const TRect r = beforeFullScreen_;
    Report(r.Left, r.Top, r.Width(), r.Height());
  }
}
