// The control base: focus and Tab navigation, the order of input notifications,
// window creation and client alignment.

#include <gtest/gtest.h>

#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "support/app_fixture.h"

namespace {

// A control that records its notifications.
class Probe : public TCustomControl {
 public:
  // The log is held by reference, so the vector must outlive the probe. Probes that share one log
  // also record the order of events between them.
  explicit Probe(std::vector<std::string>& log, std::string name)
      : TCustomControl(nullptr), log_(log), name_(std::move(name)) {}
  int created = 0;

 protected:
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    ++created;
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    log_.push_back(name_ + " down " + std::to_string(x) + "," + std::to_string(y) +
                   ((s & ssDouble) ? " double" : ""));
    TCustomControl::MouseDown(b, s, x, y);
  }
  // Click, DblClick, DoEnter and DoExit only log, while MouseDown and KeyDown log and then pass on
  // to the base.
  void Click() override { log_.push_back(name_ + " click"); }
  void DblClick() override { log_.push_back(name_ + " dblclick"); }
  void DoEnter() override { log_.push_back(name_ + " enter"); }
  void DoExit() override { log_.push_back(name_ + " exit"); }
  void KeyDown(uint16_t& key, TShiftState s) override {
    log_.push_back(name_ + " key " + std::to_string(key));
    TCustomControl::KeyDown(key, s);
  }
  void MouseWheelHandler(TMessage& m) override {
    // Only the sign is logged: the low 32 bits of WParam are read as a signed number, so a turn of
    // 360 logs 1, and zero would too.
    log_.push_back(name_ + " wheel " + std::to_string(static_cast<int32_t>(m.WParam) < 0 ? -1 : 1));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// A 400 x 300 form on a headless host, with tab stops a at 10,10 and b at 200,10, each 100 x 100.
// Members are destroyed in reverse order, so the probes go before the form, the form before the
// host, and the log last.
class ControlTest : public AppTest {
 protected:
  ControlTest() {
    host.Attach(form);
    form.SetBounds(0, 0, 400, 300);
    form.CreateMainWindow();
    App().RunStartupList();
    a.SetBounds(10, 10, 100, 100);
    b.SetBounds(200, 10, 100, 100);
    a.SetTabStop(true);
    b.SetTabStop(true);
    a.SetParent(&form);
    b.SetParent(&form);
    form.SetTabNavigation(true);
  }
  std::vector<std::string> log;
  THeadlessHost host{800, 600};
  TForm form{nullptr};
  Probe a{log, "a"}, b{log, "b"};
};

TEST_F(ControlTest, WindowIsCreatedWhenTheContainerHasOne) {
  EXPECT_TRUE(a.HandleAllocated());
  EXPECT_EQ(a.created, 1);
  Probe orphan(log, "o");
  EXPECT_FALSE(orphan.HandleAllocated()) << "no container, no window";
  TPanel hiddenPanel(nullptr);
  hiddenPanel.SetVisible(false);
  hiddenPanel.SetParent(&form);
  // The hidden panel has no window yet, so orphan gets none either; showing the panel then creates
  // the window of its child too.
  orphan.SetParentWindow(&hiddenPanel);
  EXPECT_FALSE(orphan.HandleAllocated());
  hiddenPanel.SetVisible(true);
  EXPECT_EQ(orphan.created, 1);
  // hiddenPanel is declared later and so destroyed first; orphan is detached while its container
  // still exists.
  orphan.SetParentWindow(nullptr);
}

TEST_F(ControlTest, FocusRaisesExitThenEnterAndTabCyclesTabStops) {
  a.SetFocus();
  EXPECT_TRUE(a.Focused());
  b.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter"}));
  log.clear();
  b.DeliverKeyDown(vk::Tab, 0);
  EXPECT_TRUE(a.Focused()) << "Tab wraps around to the first tab stop";
  a.DeliverKeyDown(vk::Tab, ssShift);
  EXPECT_TRUE(b.Focused());
  // With b no longer a stop, Tab from b goes to a, and Tab from a finds no other stop and leaves
  // the focus there.
  b.SetTabStop(false);
  b.DeliverKeyDown(vk::Tab, 0);
  a.DeliverKeyDown(vk::Tab, 0);
  EXPECT_TRUE(a.Focused()) << "only tab stops take the focus by Tab";
  // Other keys reach the control.
  log.clear();
  a.DeliverKeyDown(vk::Left, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a key 37"}));
}

// Coordinates are relative to the control, which is 100 wide, so 500 is outside. The double click
// yields DblClick first, then a MouseDown with ssDouble, and no further Click.
TEST_F(ControlTest, ClickFollowsAReleaseOverTheControlAndDoubleClickDeliversTheSecondPress) {
  a.DeliverMouseDown(TMouseButton::mbLeft, 0, 5, 6);
  a.DeliverMouseUp(TMouseButton::mbLeft, 0, 7, 8);
  a.DeliverMouseDown(TMouseButton::mbLeft, 0, 5, 6);
  a.DeliverMouseUp(TMouseButton::mbLeft, 0, 500, 8);  // released outside: no click
  a.DeliverDoubleClick(TMouseButton::mbLeft, 0, 9, 9);
  EXPECT_EQ(log, (std::vector<std::string>{"a down 5,6", "a click", "a down 5,6", "a dblclick",
                                           "a down 9,9 double"}));
}

TEST_F(ControlTest, WheelTowardsTheUserIsNegative) {
  a.DeliverWheel(0, -120, 1, 1);
  a.DeliverWheel(0, 360, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a wheel -1", "a wheel 1"}));
}

TEST_F(ControlTest, HitTestingFindsTheTopmostControl) {
  EXPECT_EQ(form.ControlAtPoint({15, 15}), &a);
  EXPECT_EQ(form.ControlAtPoint({250, 50}), &b);
  // 150,200 lies below both probes, which end at y = 110, so the form itself is hit.
  EXPECT_EQ(form.ControlAtPoint({150, 200}), &form);
  EXPECT_EQ(form.ControlAtPoint({-1, 0}), nullptr);
}

TEST_F(ControlTest, ClientAlignedPanelFollowsTheWindowAndRaisesOnResize) {
  TPanel panel(nullptr);
  int resizes = 0;
  panel.OnResize = [&](TObject*) { ++resizes; };
  panel.SetParent(&form);
  panel.SetAlign(alClient);
  EXPECT_EQ(panel.BoundsRect(), (TRect{0, 0, 400, 300}));
  host.ResizeWindow(640, 480);
  EXPECT_EQ(panel.BoundsRect(), (TRect{0, 0, 640, 480}));
  // One for the alignment to 400 x 300 and one for the window's change to 640 x 480.
  EXPECT_EQ(resizes, 2);
  // The panel paints its raised bevel: light top-left, dark bottom-right.
  host.Paint();
  EXPECT_EQ(host.Surface().Pixel(0, 0) & 0xFFFFFF,
            static_cast<uint32_t>(platform::D3DColor(clBtnHighlight, 0) & 0xFFFFFF));
  EXPECT_EQ(host.Surface().Pixel(639, 479) & 0xFFFFFF,
            static_cast<uint32_t>(platform::D3DColor(clBtnShadow, 0) & 0xFFFFFF));
  EXPECT_EQ(host.Surface().Pixel(320, 240) & 0xFFFFFF,
            static_cast<uint32_t>(platform::D3DColor(clBtnFace, 0) & 0xFFFFFF));
  // The form outlives this local panel, so the panel leaves it before going out of scope.
  panel.SetParent(nullptr);
}

}  // namespace
