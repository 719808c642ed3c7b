// Keyboard, mouse and wheel handling, the zoom and alternate commands with their
// events, and the scroll bar's geometry and hit areas.

#include <gtest/gtest.h>

#include "support/carousel_fixture.h"

namespace {

// Feeds keys, characters, mouse and wheel messages to a shown carousel and checks the selection,
// the zoom and flip state and the order of events. A test adds pictures and shows the control
// first; where positions matter it also lets the animation settle, because picture rectangles move
// until then. Handlers installed by Record append to one shared log, which tests clear between
// steps and compare as a whole. Scroll bar tests aim at window coordinates, taking the bar's
// offset of 195, 455 and adding a point on the bar.
class InputTest : public CarouselTest {
 protected:
  // Sends one keystroke in platform order: down, character, up. Keys that produce no character,
  // such as the arrows, leave ch at -1; Enter passes 13 and Space 32.
  void Key(uint16_t key, int ch = -1) {
    c->DeliverKeyDown(key, 0);
    if (ch >= 0) c->DeliverChar(static_cast<char>(ch));
    c->DeliverKeyUp(key, 0);
  }
  // Sends the character alone, so no key-down handling can touch the typed text in between.
  void Type(char ch) { c->DeliverChar(ch); }
  // A drawn frame records every picture's rectangle for hit tests.
  void Draw() {
    c->SetAnimating(true);
    c->RenderFrame();
  }
  std::vector<std::string> log;
  // The handlers leave the bool argument as it came, so recording does not refuse the command.
  // They capture the fixture, which lets the test body read the log they fill.
  void Record() {
    c->OnImageClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("click " + std::to_string(i));
    };
    c->OnImageLeftClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("left " + std::to_string(i));
    };
    c->OnImageRightClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("right " + std::to_string(i));
    };
    c->OnAlternateImageClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("alt click " + std::to_string(i));
    };
    c->OnAlternateImageLeftClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("alt left " + std::to_string(i));
    };
    c->OnAlternateImageRightClick = [&](TObject*, int i, bool&, IGfxDevice*) {
      log.push_back("alt right " + std::to_string(i));
    };
    c->OnImageUnZoom = [&](TObject*, int i, const TRect&) {
      log.push_back("unzoom " + std::to_string(i));
    };
    c->OnImageDblClick = [&](TObject*, int i) { log.push_back("dblclick " + std::to_string(i)); };
  }
};

TEST_F(InputTest, NavigationKeysMoveTheSelection) {
  AddPictures(25, 20, 20);
  Show();
  // Indexes run from 0 to 24 and a page is ten pictures, cut off at the ends: 20 + 10 stops at 24
  // and 7 - 10 stops at 0. Up and Down leave the selection where it is.
  struct Case {
    int from;
    uint16_t key;
    int to;
  } cases[] = {
      {20, vk::Next, 24}, {3, vk::Next, 13},   {7, vk::Prior, 0}, {12, vk::Prior, 2},
      {5, vk::End, 24},   {5, vk::Home, 0},    {5, vk::Left, 4},  {5, vk::Right, 6},
      {0, vk::Left, 0},   {24, vk::Right, 24}, {5, vk::Up, 5},    {5, vk::Down, 5},
  };
  for (const Case& k : cases) {
    c->SelectImage(k.from);
    Key(k.key);
    EXPECT_EQ(c->CurrentIndex(), k.to) << "key " << k.key << " from " << k.from;
    // The glow must be on the resulting picture even in rows where the key moved nothing.
    EXPECT_TRUE(Entry(k.to).ShowGlow);
  }
  c->SetAllowInteraction(false);
  int keyDowns = 0;
  c->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keyDowns; };
  // The last row left picture 5 selected, so Home would go to 0 if it were obeyed.
  Key(vk::Home);
  EXPECT_EQ(c->CurrentIndex(), 5) << "no interaction, no move";
  EXPECT_EQ(keyDowns, 1) << "the platform's event is still raised";
}

TEST_F(InputTest, TypingSelectsByCaptionAndForgetsWhatMatchesNothing) {
  AddPictures(5);
  const char* captions[] = {"Aurora.jpg", "Beacon.jpg", "bell.jpg", "Bridge.jpg", "cove.jpg"};
  for (int i = 0; i < 5; ++i) Entry(i).SetCaption(captions[i]);
  Show();
  // The search ignores case and takes the first caption that starts with the text: b finds Beacon
  // at 1, be stays there, and bel moves on to bell at 2.
  Type('b');
  EXPECT_EQ(c->CurrentIndex(), 1);
  Type('E');
  EXPECT_EQ(c->CurrentIndex(), 1);
  Type('l');
  EXPECT_EQ(c->CurrentIndex(), 2) << "bel: bell.jpg";
  Type('q');
  EXPECT_EQ(c->CurrentIndex(), 2) << "nothing starts with belq: the selection stays";
  EXPECT_EQ(c->TypedPrefix, "");
  // The failed search emptied the text, so these two letters form br and not belqbr, and Bridge at
  // 3 is found.
  Type('b');
  Type('r');
  EXPECT_EQ(c->CurrentIndex(), 3);
  // Character 8 is backspace. It shortens br to b and searches again, which leads back to the
  // first match at 1.
  Type(8);
  EXPECT_EQ(c->TypedPrefix, "b");
  EXPECT_EQ(c->CurrentIndex(), 1) << "backspace searches again";
  Type(' ');
  EXPECT_EQ(c->TypedPrefix, "b") << "a space is not appended";
  Key(vk::Right);
  EXPECT_EQ(c->TypedPrefix, "") << "navigation empties the text";
  Type('b');
  Key(vk::Next);
  EXPECT_EQ(c->TypedPrefix, "b") << "paging keeps it";
  c->SetKeyboardLookup(true);
  EXPECT_EQ(c->TypedPrefix, "");
}

TEST_F(InputTest, EnterZoomsWithItsEventsAndAHandlerMayRefuse) {
  AddPictures(3);
  Show();
  ASSERT_GT(Settle(), 0);
  Record();
  Key(vk::Return, 13);
  // Enter counts as a left click: the general event comes first, then the one for the button.
  EXPECT_EQ(log, (std::vector<std::string>{"click 0", "left 0"}));
  EXPECT_TRUE(Entry(0).Zoomed);
  EXPECT_TRUE(Entry(0).DrawOnTop);
  log.clear();
  Key(vk::Return, 13);
  // Leaving the zoom reports the unzoom before the same two click events.
  EXPECT_EQ(log, (std::vector<std::string>{"unzoom 0", "click 0", "left 0"}));
  EXPECT_FALSE(Entry(0).Zoomed);
  ASSERT_GT(Settle(), 0);

  // This replaces the recording handler. The flag is passed by reference, so clearing it is how a
  // handler stops the zoom.
  c->OnImageClick = [](TObject*, int, bool& allow, IGfxDevice*) { allow = false; };
  Key(vk::Return, 13);
  EXPECT_FALSE(Entry(0).Zoomed);
  EXPECT_TRUE(c->ZoomAtRest) << "refused: back to rest";
}

TEST_F(InputTest, SpaceFlipsOnlyPicturesWithAnAlternate) {
  AddPictures(3);
  Entry(1).AlternatePicture().SetGraphic(testpics::Solid(50, 50));
  Show();
  Record();
  // Space counts as a right click. The event is raised for picture 0 although it has no alternate;
  // only the flip is left out.
  Key(vk::Space, 32);
  EXPECT_EQ(log, (std::vector<std::string>{"right 0"}));
  EXPECT_FALSE(Entry(0).AlternateShown);
  EXPECT_TRUE(c->FlipAtRest) << "no alternate picture: nothing to flip";
  Key(vk::Right);
  ASSERT_GT(Settle(), 0);
  ASSERT_TRUE(Entry(1).HasAlternate);
  log.clear();
  Key(vk::Space, 32);
  EXPECT_TRUE(Entry(1).AlternateShown);
  EXPECT_TRUE(Entry(1).FlippingToAlternate);
  ASSERT_GT(Settle(), 0);
  // Picture 1 now shows its alternate, so Enter raises the alternate pair of events instead of the
  // normal ones, and Space raises the alternate right click and starts the flip back.
  Key(vk::Return, 13);
  Key(vk::Space, 32);
  EXPECT_EQ(log, (std::vector<std::string>{"right 1", "alt click 1", "alt left 1", "alt right 1"}));
  EXPECT_FALSE(Entry(1).AlternateShown);
  EXPECT_TRUE(Entry(1).FlippingBack);
}

TEST_F(InputTest, ClicksZoomTheSelectionOrSelectAnotherPicture) {
  AddPictures(5);
  Show();
  c->SelectImage(2);
  ASSERT_GT(Settle(), 0);
  Record();
  // Rectangles are read after settling, as the clicks below reuse these coordinates and the
  // pictures must be standing there.
  const TRect sel = c->ImageBounds(Entry(2));
  const TRect right = c->ImageBounds(Entry(3));
  ASSERT_FALSE(sel.IsEmpty());
  const int cx = (sel.Left + sel.Right) / 2, cy = (sel.Top + sel.Bottom) / 2;
  // A release 1 px right and 30 px below the press is still a click.
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, cx, cy);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, cx + 1, cy + 30);
  EXPECT_EQ(log, (std::vector<std::string>{"click 2", "left 2"}));
  EXPECT_TRUE(Entry(2).Zoomed);
  EXPECT_TRUE(c->Focused()) << "a click gives the keyboard focus";
  // A zoomed selection takes every click, wherever it lands.
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, 5, 5);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_FALSE(Entry(2).Zoomed);
  ASSERT_GT(Settle(), 0);
  // A middle click on the selection does nothing; any click on another selects it.
  log.clear();
  c->DeliverMouseDown(TMouseButton::mbMiddle, 0, cx, cy);
  c->DeliverMouseUp(TMouseButton::mbMiddle, 0, cx, cy);
  EXPECT_TRUE(log.empty());
  // Aims 5 px inside the neighbour's outer edge, the part farthest from the selection in the
  // middle.
  const int rx = right.Right - 5;
  c->DeliverMouseDown(TMouseButton::mbRight, 0, rx, cy);
  c->DeliverMouseUp(TMouseButton::mbRight, 0, rx, cy);
  EXPECT_EQ(c->CurrentIndex(), 3);
}

TEST_F(InputTest, DragsMoveByTheRoundedNumberOfPictureWidths) {
  AddPictures(12);
  Show();
  // Distances are divided by the picture width of 200 and rounded, with halves going to the even
  // number: -310 is 1.55 and moves 2, -300 is 1.5 and moves 2, -100 is 0.5 and moves 0. Dragging
  // left goes to higher indexes.
  struct Case {
    int dx;
    int moved;
  } cases[] = {{-310, 2}, {-250, 1}, {-300, 2}, {-100, 0}, {410, -2}};
  for (const Case& k : cases) {
    c->SelectImage(5);
    ASSERT_GT(Settle(), 0);
    const int x = 320, y = 60;
    c->DeliverMouseDown(TMouseButton::mbLeft, 0, x, y);
    c->DeliverMouseMove(0, x + k.dx, y - 5);
    // The release lies 40 px further on to show that the last move decides: -310 + 40 would be
    // 1.35 widths and move only one picture.
    c->DeliverMouseUp(TMouseButton::mbLeft, 0, x + k.dx + 40, y - 5);
    EXPECT_EQ(c->CurrentIndex(), 5 + k.moved) << k.dx;
  }
}

TEST_F(InputTest, WheelStepsOnePicturePerNotchAndDoubleClicksReport) {
  AddPictures(6);
  Show();
  c->SelectImage(3);
  // A notch is 120, so -360 is three notches in one message, yet the selection goes back by a
  // single picture.
  c->DeliverWheel(0, -360, 10, 10);
  EXPECT_EQ(c->CurrentIndex(), 2);
  c->DeliverWheel(0, 120, 10, 10);
  EXPECT_EQ(c->CurrentIndex(), 3);
  ASSERT_GT(Settle(), 0);
  Record();
  c->SetAllowInteraction(false);
  const TRect sel = c->ImageBounds(Entry(3));
  const int cx = (sel.Left + sel.Right) / 2, cy = (sel.Top + sel.Bottom) / 2;
  // A double click arrives as press, release, double click, release. With interaction off the
  // first press and release log nothing, which leaves the double click as the only entry.
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, cx, cy);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, cx, cy);
  c->DeliverDoubleClick(TMouseButton::mbLeft, 0, cx, cy);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, cx, cy);
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick 3"})) << "also without interaction";
  c->DeliverWheel(0, 120, 10, 10);
  EXPECT_EQ(c->CurrentIndex(), 3);
}

TEST_F(InputTest, ScrollBarGeometryFollowsItsProperties) {
  AddPictures(11);
  Show();
  TPictoreelScrollBar& bar = c->ScrollBar();
  bar.SetVisible(true);
  const auto at = [&](int k) { return std::make_pair(bar.X(k), bar.Y(k)); };
  EXPECT_EQ(at(4), std::make_pair(6.25f, 12.5f));
  EXPECT_EQ(at(5), std::make_pair(12.5f, 6.25f));
  EXPECT_EQ(at(6), std::make_pair(12.5f, 18.75f));
  EXPECT_EQ(at(15), std::make_pair(243.75f, 12.5f));
  EXPECT_EQ(at(16), std::make_pair(237.5f, 6.25f));
  EXPECT_EQ(at(22), std::make_pair(12.5f, 11.0f));
  EXPECT_EQ(at(25), std::make_pair(237.5f, 14.0f));
  EXPECT_EQ(at(26), std::make_pair(12.5f, 5.0f));
  EXPECT_EQ(at(29), std::make_pair(42.5f, 20.0f));
  // 195 centres the 250 px wide bar in the 640 px window: (640 - 250) / 2. 455 puts its top 25 px
  // above the bottom edge at 480.
  EXPECT_EQ(bar.TranslationX, 195.0f);
  EXPECT_EQ(bar.TranslationY, 455.0f);
  c->SelectImage(4);
  // Eleven pictures split the slide's travel from 12.5 to 207.5 into ten steps of 19.5, so picture
  // 4 is at 12.5 + 4 * 19.5 = 90.5.
  EXPECT_EQ(bar.X(26), 90.5f);
  // 207.5 is the end of the travel and still accepted; the value just above it is ignored and the
  // slide stays put.
  c->SetSlidePos(207.5f);
  EXPECT_EQ(bar.X(26), 207.5f);
  c->SetSlidePos(207.51f);
  EXPECT_EQ(bar.X(26), 207.5f) << "off the track";
  EXPECT_EQ(c->IndexAtSlide(), 10);
}

TEST_F(InputTest, ScrollBarPressesStepAndAHiddenBarTakesNone) {
  AddPictures(30);
  Show();
  c->SelectImage(15);
  // Hidden: the top-left corner, where an unbuilt bar's zero vertices would lie,
  // is an ordinary press.
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, 10, 10);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, 10, 10);
  EXPECT_EQ(c->CurrentIndex(), 15);
  TPictoreelScrollBar& bar = c->ScrollBar();
  bar.SetVisible(true);
  const auto press = [&](int x, int y) {
    c->DeliverMouseDown(TMouseButton::mbLeft, 0, x, y);
    c->DeliverMouseUp(TMouseButton::mbLeft, 0, x, y);
  };
  const int tx = 195, ty = 455;
  press(tx + 240, ty + 10);
  EXPECT_EQ(c->CurrentIndex(), 16) << "right arrow";
  press(tx + 9, ty + 10);
  EXPECT_EQ(c->CurrentIndex(), 15) << "left arrow";
  // With picture 15 of 30 selected the slide stands near 113, so 30 is on the track to its left. A
  // press there goes back ten pictures.
  press(tx + 30, ty + 20);
  EXPECT_EQ(c->CurrentIndex(), 5) << "track left of the slide";
  c->SetAllowInteraction(false);
  press(tx + 240, ty + 10);
  EXPECT_EQ(c->CurrentIndex(), 6) << "the arrows answer without interaction too";
}

TEST_F(InputTest, TheSlideIsGrabbedWhereItIsDrawnAndDraggedToTheEnd) {
  AddPictures(11);
  Show();
  TPictoreelScrollBar& bar = c->ScrollBar();
  bar.SetVisible(true);
  c->SelectImage(4);
  const TPoint o = c->SlideOrigin();
  EXPECT_EQ(o.X, 286) << "195 + 90.5 rounds to the even 286";
  EXPECT_EQ(o.Y, 455 + 5) << "the slide stands 5 px below the bar's top";
  // Grab the slide at its middle, drag it to the far right.
  const int gx = o.X + 15, gy = o.Y + 7;
  // The host's pointer is set to the same place as the delivered move, so both sources of the
  // position agree.
  host.SetPointer({gx, gy});
  c->DeliverMouseMove(0, gx, gy);
  ASSERT_TRUE(c->OverSlide);
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, gx, gy);
  EXPECT_TRUE(c->DraggingSlide);
  // Moves one pixel at a time to the bar's right end. That lies beyond the slide's last position,
  // so the slide has to stop at the end of its track.
  for (int x = gx; x <= 195 + 250; ++x) c->DeliverMouseMove(0, x, gy);
  c->DeliverMouseMove(0, 195 + 250, gy);
  EXPECT_EQ(c->CurrentIndex(), 10) << "the selection follows the slide to the last picture";
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, 195 + 250, gy);
  EXPECT_FALSE(c->DraggingSlide);

  // Placed by Left and Top, the slide is still grabbed where it is drawn.
  bar.SetLeft(100);
  bar.SetTop(50);
  bar.SetPosition(spCustom);
  const TPoint custom = c->SlideOrigin();
  // Adding 0.5 and truncating rounds a positive position to the nearest pixel. Vertically the
  // slide keeps its 5 px inset: 50 + 5 = 55.
  EXPECT_EQ(custom.X, static_cast<int>(100 + bar.X(26) + 0.5f));
  EXPECT_EQ(custom.Y, 55);
}

}  // namespace

namespace {

using CommandsTest = InputTest;

TEST_F(CommandsTest, ADoubleClickOnTheRightArrowMovesTwoPictures) {
  AddPictures(8);
  Show();
  c->ScrollBar().SetVisible(true);
  c->SelectImage(2);
  const int x = 195 + 240, y = 455 + 10;
  c->DeliverMouseDown(TMouseButton::mbLeft, 0, x, y);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, x, y);
  // The second of two quick presses arrives as a double click and not as another press, so it has
  // to step as well: 2 to 3 to 4.
  c->DeliverDoubleClick(TMouseButton::mbLeft, 0, x, y);
  c->DeliverMouseUp(TMouseButton::mbLeft, 0, x, y);
  EXPECT_EQ(c->CurrentIndex(), 4);
}

TEST_F(CommandsTest, OverlappingPicturesGoToTheOneDrawnOnTop) {
  AddPictures(9);
  Show();
  c->SelectImage(4);
  ASSERT_GT(Settle(), 0);
  // Left of the selection the higher index lies on top, right of it the lower.
  const TRect r2 = c->ImageBounds(Entry(2)), r3 = c->ImageBounds(Entry(3));
  // Without an overlap the midpoint below would not lie on both pictures and the test would prove
  // nothing.
  ASSERT_LT(r3.Left, r2.Right) << "the side pictures overlap";
  const int lx = (r3.Left + r2.Right) / 2, y = (r3.Top + r3.Bottom) / 2;
  c->GoToImage(lx, y, -1, true);
  EXPECT_EQ(c->CurrentIndex(), 3);
  // The hit above moved the selection and with it the pictures, so the start is restored and
  // settled before new rectangles are read.
  c->SelectImage(4);
  ASSERT_GT(Settle(), 0);
  const TRect r5 = c->ImageBounds(Entry(5)), r6 = c->ImageBounds(Entry(6));
  const int rx = (r6.Left + r5.Right) / 2;
  c->GoToImage(rx, y, -1, true);
  EXPECT_EQ(c->CurrentIndex(), 5);
}

TEST_F(CommandsTest, BandZoomCentresThePictureAndShiftsTheOthersByHalfTheWidth) {
  c->SetAnimationMode(amImageBandRight);
  c->SetBounds(0, 0, 1000, 480);
  AddPictures(6);
  Show();
  c->SelectImage(2);
  const double before = Entry(4).TargetX;
  c->ToggleZoom();
  // The target is the left edge: a 200 px picture centred in 1000 px starts at 400. Picture 4
  // moves aside by 500, half the control's width, and the second toggle takes that back exactly.
  EXPECT_EQ(Entry(2).TargetX, (1000 - 200) / 2);
  EXPECT_EQ(Entry(4).TargetX, before - 500);
  c->ToggleZoom();
  EXPECT_EQ(Entry(4).TargetX, before);
}

TEST_F(CommandsTest, WithoutInteractionMovesAreIgnoredAndUpOnlyMovesTheSlide) {
  AddPictures(11);
  Show();
  c->ScrollBar().SetVisible(true);
  c->SelectImage(4);
  // Moves the slide away without changing the selection, so the effect of the key can be seen on
  // the slide alone.
  c->SetSlidePos(150);
  Key(vk::Up);
  EXPECT_EQ(c->ScrollBar().X(26), 90.5f) << "back to the selection's place";
  EXPECT_EQ(c->CurrentIndex(), 4);
  c->SetAllowInteraction(false);
  // Cleared first, so that a recorded move would show as 123.
  c->LastMoveX = 0;
  c->DeliverMouseMove(0, 123, 45);
  EXPECT_EQ(c->LastMoveX, 0);
}

}  // namespace
