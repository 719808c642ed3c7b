#pragma once
// The control base classes of our window framework. Every control is a rectangle
// inside one top-level window; the framework routes input to it (keys to the
// focused control, the mouse to the control under the pointer or the one that
// captured it), paints it, and raises the framework's published events before the
// control's own handling.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "keys.h"
#include "types.h"

class TCanvas;
class TWindowHost;
class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

using TAnchors = uint32_t;
constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;

// A raw window message, for the handlers that take one.
struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // --- placement -----------------------------------------------------------------
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Moves and sizes the control; a change of size calls Resize and realigns children.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // The area children and painting use; a top-level window's excludes its frame.
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  // The control's top-left corner in the coordinates of its top-level window.
  TPoint WindowOrigin() const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

  // --- hierarchy -----------------------------------------------------------------
  TWinControl* Parent() const { return parent_; }
  // Makes this a child control of parent: it is aligned inside it and shown with it.
  void SetParent(TWinControl* parent);
  // Places this control's window inside another control's window without making it
  // a child control: no alignment, but painting and input reach it.
  void SetParentWindow(TWinControl* window);
  TWinControl* ParentWindow() const { return parentWindow_; }
  // The container this control lives in (parent control or parent window).
  TWinControl* Container() const { return parent_ ? parent_ : parentWindow_; }
  TWinControl* Root();
  // The top-level control's host, or null.
  TWindowHost* Host();
  void SetHost(TWindowHost* host) { host_ = host; }

  // --- visibility and window -------------------------------------------------------
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Whether the control's window exists.
  bool HandleAllocated() const { return handleAllocated_; }
  // Creates the control's window now if it can be created (it has a container
  // whose window exists, or it is a top-level control).
  void HandleNeeded();
  // Visible, with every container visible.
  bool Showing() const;

  // --- appearance -------------------------------------------------------------------
  int32_t Color() const { return color_; }
  void SetColor(int32_t color);
  void SetCursor(TCursor cursor);
  // Schedules a repaint of the window.
  void Invalidate();
  // The canvas of this control: drawing lands in the control's rectangle of the
  // window at once and stays there until it is painted over.
  TCanvas& Canvas();

  // --- focus ------------------------------------------------------------------------------
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  bool CanFocus() const;
  // Gives this control the keyboard focus (raises OnExit on the old, OnEnter on the new).
  void SetFocus();
  bool Focused() const;
  // The control that has the keyboard focus in this control's top-level window.
  TWinControl* FocusedControl();
  // Moves the focus to the next (or previous) tab stop of the top-level window.
  void SelectNext(bool forward);
  // Switches Tab and Shift+Tab focus navigation on for this top-level window.
  void SetTabNavigation(bool on) { tabNavigation_ = on; }

  // --- hit testing -------------------------------------------------------------------
  // The deepest visible control at a point given in this control's coordinates.
  TWinControl* ControlAtPoint(TPoint p);

  // --- notifications the framework delivers (coordinates are the control's own) -----
  void DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DeliverMouseMove(TShiftState shift, int x, int y);
  void DeliverMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DeliverDoubleClick(TMouseButton button, TShiftState shift, int x, int y);
  void DeliverWheel(TShiftState shift, int delta, int x, int y);
  void DeliverKeyDown(uint16_t key, TShiftState shift);
  void DeliverKeyUp(uint16_t key, TShiftState shift);
  void DeliverChar(char c);
  // Paints the control and its children onto a canvas of the whole window.
  void PaintTree(TCanvas& screen);

  // Published framework events.
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnResize;

 protected:
  // Creates the window; derived controls extend it (calling the base first).
  virtual void CreateWnd();
  // Size changed; the base raises OnResize.
  virtual void Resize();
  // Paints the control's own content (children are painted after it).
  virtual void PaintWindow(TCanvas& canvas) { (void)canvas; }
  // Background erase: return true when the background counts as erased without
  // painting; the base fills the client area with Color.
  virtual bool EraseBackground(TCanvas& canvas);
  // Each base handler raises its published event first.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // A left double click: raises the double-click notification, then delivers the
  // second press to MouseDown.
  virtual void LButtonDblClk(int x, int y);
  // Wheel routing with the raw message (WM_MOUSEWHEEL, wParam high word = delta).
  virtual void MouseWheelHandler(TMessage& message);
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  // Which keys the control wants in dialog-style navigation (DLGC_* bits).
  virtual uint32_t WantedDialogKeys() { return 0; }
  // Realigns client-aligned children after a size change.
  void AlignControls();

 private:
  void Detach();
  void Attach(TWinControl* container);
  void MoveFocus(TWinControl* to);
  void CollectTabStops(std::vector<TWinControl*>& out);

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  TWinControl* parent_ = nullptr;
  TWinControl* parentWindow_ = nullptr;
  std::vector<TWinControl*> children_;
  TWindowHost* host_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool handleAllocated_ = false;
  bool tabStop_ = false;
  bool tabNavigation_ = false;
  int32_t color_ = static_cast<int32_t>(0x8000000F);  // button face
  TWinControl* focused_ = nullptr;                    // kept on the top-level control
  TWinControl* pressed_ = nullptr;                    // capture of the top-level control
  std::unique_ptr<TCanvas> canvas_;
  uint32_t pressButtons_ = 0;
};

// A control that paints itself through its Paint operation.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}

 protected:
  virtual void Paint() {}
  void PaintWindow(TCanvas& canvas) override;
};
