/*
 * Runs a tree of rectangular controls linked by container pointers, with focus, capture and the
 * window host read from the root by walking up. Input enters through the Deliver methods, which
 * update press state or handle Tab where needed, then call a virtual handler that raises the
 * matching event. Painting goes down the same tree from PaintTree. A control joins painting, hit
 * testing and focus only once HandleNeeded has marked its window as created, containers before
 * children. Loops that can run handlers use a copy of the child list, since a handler may change
 * it.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/control_canvas.h"
#include "platform/ui/window_host.h"

TWinControl::TWinControl(TComponent* owner) : TComponent(owner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // Children that are still attached lose their container; they are not owned here.
  for (TWinControl* child : std::vector<TWinControl*>(children_)) {
    child->parent_ = nullptr;
    child->parentWindow_ = nullptr;
  }
  children_.clear();
  // The root has to be found before Detach cuts the container link. Its focus and capture pointers
  // are cleared without raising OnExit.
  TWinControl* root = Root();
  if (root != this) {
    if (root->focused_ == this) root->focused_ = nullptr;
    if (root->pressed_ == this) root->pressed_ = nullptr;
  }
  Detach();
}

// --- placement -------------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  const bool moved = left != left_ || top != top_;
  const bool sized = width != width_ || height != height_;
  if (!moved && !sized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // The new bounds are stored first because ClientRect and OnResize handlers read them. A pure
  // move skips both calls, as children are placed relative to this control.
  if (sized) {
    AlignControls();
    Resize();
  }
  Invalidate();
}

TPoint TWinControl::WindowOrigin() const {
  TPoint p{0, 0};
  // The walk stops before the root, whose own position is left out: a child at (10, 20) in a panel
  // at (5, 5) gives (15, 25) wherever the window is.
  for (const TWinControl* c = this; c && c->Container(); c = c->Container()) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

void TWinControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->AlignControls();
}

void TWinControl::AlignControls() {
  // Only client alignment is needed by our forms: the child fills the client area.
  const TRect client = ClientRect();
  for (TWinControl* child : std::vector<TWinControl*>(children_)) {
    // Controls attached through SetParentWindow are in the same list but have a null parent_, so
    // this test leaves their bounds alone.
    if (child->parent_ == this && child->align_ == alClient && child->visible_) {
      child->SetBounds(client.Left, client.Top, client.Width(), client.Height());
    }
  }
}

// --- hierarchy -------------------------------------------------------------------------

TWinControl* TWinControl::Root() {
  TWinControl* c = this;
  while (c->Container()) c = c->Container();
  return c;
}

TWindowHost* TWinControl::Host() {
  return Root()->host_;
}

void TWinControl::Detach() {
  TWinControl* container = Container();
  if (!container) return;
  auto& list = container->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
  parentWindow_ = nullptr;
}

void TWinControl::Attach(TWinControl* container) {
  container->children_.push_back(this);
  // The caller must have set parent_ or parentWindow_ already: HandleNeeded checks the container
  // through it, and Invalidate walks up it to the host.
  if (visible_ && container->handleAllocated_) HandleNeeded();
  Invalidate();
}

void TWinControl::SetParent(TWinControl* parent) {
  // A null parent must not return here while a parent window is set, since Detach still has that
  // link to cut.
  if (parent == parent_ && !parentWindow_) return;
  Detach();
  if (!parent) return;
  parent_ = parent;
  Attach(parent);
  parent->AlignControls();
}

void TWinControl::SetParentWindow(TWinControl* window) {
  if (window == parentWindow_ && !parent_) return;
  Detach();
  if (!window) return;
  parentWindow_ = window;
  Attach(window);
}

// --- visibility and window ---------------------------------------------------------------

void TWinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible_) HandleNeeded();
  if (parent_) parent_->AlignControls();
  if (TWinControl* c = Container()) c->Invalidate();
}

bool TWinControl::Showing() const {
  for (const TWinControl* c = this; c; c = c->Container()) {
    if (!c->visible_) return false;
  }
  return true;
}

void TWinControl::HandleNeeded() {
  if (handleAllocated_) return;
  TWinControl* container = Container();
  if (container && !container->handleAllocated_) return;
  CreateWnd();
}

void TWinControl::CreateWnd() {
  // Has to be set before the loop, since a child's HandleNeeded creates nothing while its
  // container's flag is false. Hidden children wait for SetVisible.
  handleAllocated_ = true;
  for (TWinControl* child : std::vector<TWinControl*>(children_)) {
    if (child->visible_) child->HandleNeeded();
  }
}

// --- appearance --------------------------------------------------------------------------

void TWinControl::SetColor(int32_t color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

void TWinControl::SetCursor(TCursor cursor) {
  if (TWindowHost* host = Host()) host->SetCursorShape(cursor == crDefault ? crArrow : cursor);
}

void TWinControl::Invalidate() {
  if (!handleAllocated_) return;
  if (TWindowHost* host = Host()) host->Invalidate();
}

TCanvas& TWinControl::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(*this);
  return *canvas_;
}

bool TWinControl::EraseBackground(TCanvas& canvas) {
  canvas.Brush.Color = color_;
  canvas.FillRect(ClientRect());
  return true;
}

void TWinControl::PaintTree(TCanvas& screen) {
  if (!visible_ || !handleAllocated_) return;
  TControlCanvas canvas(*this, &screen);
  EraseBackground(canvas);
  PaintWindow(canvas);
  // Children paint over their container in list order, so the last one ends on top, matching the
  // reverse search in ControlAtPoint.
  for (TWinControl* child : std::vector<TWinControl*>(children_)) child->PaintTree(screen);
}

void TCustomControl::PaintWindow(TCanvas& canvas) {
  (void)canvas;
  Paint();
}

// --- focus ---------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  return Showing() && enabled_ && handleAllocated_;
}

bool TWinControl::Focused() const {
  const TWinControl* c = this;
  while (c->Container()) c = c->Container();
  return c->focused_ == this;
}

TWinControl* TWinControl::FocusedControl() {
  return Root()->focused_;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) return;
  MoveFocus(this);
}

void TWinControl::MoveFocus(TWinControl* to) {
  TWinControl* root = Root();
  TWinControl* from = root->focused_;
  if (from == to) return;
  // The new focus is recorded before DoExit, so an OnExit handler sees it and may move the focus
  // again. The nested call then does its own DoEnter, and the check below drops this one.
  root->focused_ = to;
  if (from) from->DoExit();
  if (to && root->focused_ == to) to->DoEnter();
}

void TWinControl::CollectTabStops(std::vector<TWinControl*>& out) {
  for (TWinControl* child : children_) {
    // Failing CanFocus cuts off the whole subtree, so tab stops inside a disabled panel are left
    // out. The rest come depth first, a container before its children.
    if (!child->CanFocus()) continue;
    if (child->tabStop_) out.push_back(child);
    child->CollectTabStops(out);
  }
}

void TWinControl::SelectNext(bool forward) {
  TWinControl* root = Root();
  std::vector<TWinControl*> stops;
  root->CollectTabStops(stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), root->focused_);
  size_t index;
  if (it == stops.end()) {
    index = forward ? 0 : stops.size() - 1;
  } else {
    const size_t at = static_cast<size_t>(it - stops.begin());
    // Both directions wrap. Adding size - 1 steps back without going below zero in unsigned
    // arithmetic: with three stops, going back from 0 gives (0 + 2) % 3 = 2.
    index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  }
  stops[index]->SetFocus();
}

// --- hit testing ---------------------------------------------------------------------------

TWinControl* TWinControl::ControlAtPoint(TPoint p) {
  if (!visible_ || !handleAllocated_) return nullptr;
  // Points outside the rectangle end the search before children are asked, so the part of a child
  // beyond its container's edge is never hit.
  if (p.X < 0 || p.Y < 0 || p.X >= width_ || p.Y >= height_) return nullptr;
  // Later children lie on top.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TWinControl* child = *it;
    if (TWinControl* hit = child->ControlAtPoint({p.X - child->left_, p.Y - child->top_}))
      return hit;
  }
  return this;
}

// --- delivery ------------------------------------------------------------------------------

void TWinControl::DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl* root = Root();
  root->pressed_ = this;
  pressButtons_ |= 1u << static_cast<int>(button);
  MouseDown(button, shift, x, y);
}

void TWinControl::DeliverMouseMove(TShiftState shift, int x, int y) {
  MouseMove(shift, x, y);
}

void TWinControl::DeliverMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const uint32_t bit = 1u << static_cast<int>(button);
  // Read before the bit is cleared: a release whose press was not recorded here must not become a
  // click.
  const bool wasPressed = (pressButtons_ & bit) != 0;
  pressButtons_ &= ~bit;
  TWinControl* root = Root();
  // With left and right both held, releasing one leaves the other's bit set, so capture stays
  // until the last release.
  if (pressButtons_ == 0 && root->pressed_ == this) root->pressed_ = nullptr;
  MouseUp(button, shift, x, y);
  // A click is a left press and release over the same control.
  if (wasPressed && button == TMouseButton::mbLeft && x >= 0 && y >= 0 && x < width_ &&
      y < height_ && !IsDestroying()) {
    Click();
  }
}

void TWinControl::DeliverDoubleClick(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl* root = Root();
  root->pressed_ = this;
  // Recorded like an ordinary press, so releasing after a left double click over the control
  // raises OnClick again.
  pressButtons_ |= 1u << static_cast<int>(button);
  if (button == TMouseButton::mbLeft) {
    LButtonDblClk(x, y);
  } else {
    MouseDown(button, shift | ssDouble, x, y);
  }
}

void TWinControl::DeliverWheel(TShiftState shift, int delta, int x, int y) {
  (void)shift;
  TMessage message;
  // A delta of -120 becomes 0xFF88 in 16 bits, so WParam holds 0xFF880000 read as -7864320. The
  // coordinates are cut to 16 bits too, y above x.
  message.Msg = WM_MOUSEWHEEL;
  // The wheel delta travels in the high word of wParam, as a signed 16-bit value;
  // the whole wParam read as a signed 32-bit value is negative when it is.
  message.WParam = static_cast<intptr_t>(static_cast<int32_t>(
      (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16)));
  message.LParam = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                         static_cast<uint16_t>(x));
  MouseWheelHandler(message);
}

void TWinControl::DeliverKeyDown(uint16_t key, TShiftState shift) {
  TWinControl* root = Root();
  // Tab is consumed here and does not reach KeyDown, unless the control claims it with
  // DLGC_WANTTAB or the root has navigation off.
  if (key == vk::Tab && root->tabNavigation_ && (WantedDialogKeys() & DLGC_WANTTAB) == 0) {
    root->SelectNext((shift & ssShift) == 0);
    return;
  }
  KeyDown(key, shift);
}

void TWinControl::DeliverKeyUp(uint16_t key, TShiftState shift) {
  KeyUp(key, shift);
}

void TWinControl::DeliverChar(char c) {
  KeyPress(c);
}

// --- default handlers ---------------------------------------------------------------------

void TWinControl::Resize() {
  if (OnResize) OnResize(this);
}

void TWinControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TWinControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TWinControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TWinControl::Click() {
  if (OnClick) OnClick(this);
}

void TWinControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TWinControl::LButtonDblClk(int x, int y) {
  DblClick();
  MouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, x, y);
}

void TWinControl::MouseWheelHandler(TMessage& message) {
  if (!OnMouseWheel) return;
  bool handled = false;
  // The int16_t casts restore the signs packed by DeliverWheel: 0xFF88 reads as -120 again, and a
  // y of 0xFFFF as -1.
  const int delta = static_cast<int16_t>((static_cast<uint32_t>(message.WParam) >> 16) & 0xFFFF);
  const TPoint pos{static_cast<int16_t>(message.LParam & 0xFFFF),
                   static_cast<int16_t>((message.LParam >> 16) & 0xFFFF)};
  OnMouseWheel(this, 0, delta, pos, handled);
}

// The key is passed by reference to a copy held by DeliverKeyDown: an override sees a handler's
// change after calling this base, but the change goes no further than that delivery.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
