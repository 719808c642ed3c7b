// The main scheme, the start-up timer and the gallery host, on a headless window.

#include <gtest/gtest.h>

#include <filesystem>

#include "carousel/pictoreel.h"
#include "platform/fs/find_files.h"
#include "platform/app/headless_host.h"
#include "shell/main_scheme.h"
#include "shell/program.h"
#include "support/app_fixture.h"

namespace {

class ShellTest : public AppTest {
 protected:
  // Writes b.jpg before a.jpg, so a test that finds a.jpg first shows that the pictures are put in
  // name order and not in the order of creation. The scheme is built here but not started: each
  // test calls Start() itself and can change settings before that.
  ShellTest() {
    dir.Write("b.jpg");
    dir.Write("a.jpg");
    scheme = std::make_unique<TClassMainForm_3E820F0>(&host, dir.Path());
    host.Attach(*scheme->mainForm);
  }
  // The scheme's gallery host destroys its carousel with it.
  ~ShellTest() override { scheme.reset(); }
  // What the program entry does before its message loop.
  void Start() {
    // Has to be switched on for the timer to have any effect: with the startup list alone no
    // carousel appears, as LinksDoNothingBeforeDispatchIsActive checks.
    App().SetLinksActive(true);
    App().RunStartupList();
  }
  // Null until the start-up timer has ticked, so tests assert on it before they use it.
  TPictoreel* Carousel() { return scheme->galleryHost->carousel; }
  TWinControl& Panel() { return *scheme->panelContainer->panel; }

  TempFolder dir;
  THeadlessHost host{1600, 900};
  // Declared last because it is built from the folder's path and a pointer to the host, which both
  // have to exist first.
  std::unique_ptr<TClassMainForm_3E820F0> scheme;
};

TEST_F(ShellTest, ConstructedSchemeIsHiddenWithStoredBoundsAndAnArmedTimer) {
  EXPECT_EQ(g_MainScheme, scheme.get());
  TForm& form = *scheme->mainForm;
  EXPECT_EQ(form.Caption(), "Form");
  EXPECT_EQ(host.Caption(), "Form");
  // The form is already marked as maximized, yet it keeps its stored bounds until it is shown.
  // They are the size to which a later restore returns.
  EXPECT_EQ(form.BoundsRect(), (TRect{0, 0, 1327, 646}));
  EXPECT_EQ(form.BorderStyle(), bsSizeable);
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_FALSE(host.Shown());
  EXPECT_TRUE(scheme->startupTimer->Enabled());
  EXPECT_EQ(scheme->startupTimer->Interval(), 200u);
  // One tick and the timer stops, so the carousel is built a single time.
  EXPECT_EQ(scheme->startupTimer->AutoStopCount(), 1);
  EXPECT_FALSE(scheme->startupTimer->QueueReentrantTicks());
  EXPECT_EQ(Panel().Parent(), &form);
  EXPECT_EQ(Panel().Align(), alClient);
  EXPECT_EQ(Carousel(), nullptr);
}

TEST_F(ShellTest, StartShowsTheWindowMaximizedAndThePanelFillsIt) {
  Start();
  EXPECT_TRUE(host.Shown());
  EXPECT_TRUE(host.Maximized());
  EXPECT_EQ(scheme->mainForm->BoundsRect(), (TRect{0, 0, 1600, 900}));
  EXPECT_EQ(Panel().BoundsRect(), (TRect{0, 0, 1600, 900}));
  // Restoring gives the stored size and place.
  scheme->mainForm->SetWindowState(wsNormal);
  EXPECT_EQ(scheme->mainForm->BoundsRect(), (TRect{0, 0, 1327, 646}));
  EXPECT_EQ(Panel().BoundsRect(), (TRect{0, 0, 1327, 646}));
}

TEST_F(ShellTest, TimerBuildsTheCarouselOnceWithTheHostSettings) {
  Start();
  // 190 ms is still short of the 200 ms interval; the 10 ms that follow reach it exactly.
  Advance(190);
  EXPECT_EQ(Carousel(), nullptr);
  Advance(10);
  ASSERT_NE(Carousel(), nullptr);
  TPictoreel& c = *Carousel();
  EXPECT_EQ(c.MirrorTopAlpha(), 80);
  EXPECT_FALSE(c.TabStop());
  EXPECT_EQ(c.Align(), alClient);
  EXPECT_EQ(c.BackColor(), clBlack);
  EXPECT_EQ(c.PictureWidth(), 300);
  EXPECT_EQ(c.PictureHeight(), 200) << "everything else keeps the control's own values";
  EXPECT_EQ(c.MirrorBottomAlpha(), 0);
  EXPECT_TRUE(c.Visible());
  EXPECT_TRUE(c.HandleAllocated());
  EXPECT_EQ(c.ParentWindow(), &Panel());
  EXPECT_EQ(c.BoundsRect(), (TRect{0, 0, 1600, 900}));
  ASSERT_EQ(c.Images().Count(), 2);
  EXPECT_EQ(c.Images()[0].FullCaption(), dir.Path() + "a.jpg");
  EXPECT_FALSE(c.AtRest) << "the first frame is due";

  TPictoreel* first = Carousel();
  // Long enough for ten more intervals. The same pointer and a tick count of 1 show that the timer
  // did not run again and build a second carousel.
  Advance(2000);
  EXPECT_EQ(Carousel(), first);
  EXPECT_EQ(scheme->startupTimer->TickCount(), 1);
}

TEST_F(ShellTest, PanelResizesKeepTheCarouselThePanelsSize) {
  // Before the timer a resize reaches an empty host and does nothing.
  Start();
  host.ResizeWindow(1000, 700);
  EXPECT_EQ(Panel().BoundsRect(), (TRect{0, 0, 1000, 700}));
  EXPECT_EQ(Carousel(), nullptr);
  // The carousel is built only now and has to take the panel's present size, 1000 x 700, not the
  // size the window had at the start.
  Advance(200);
  ASSERT_NE(Carousel(), nullptr);
  EXPECT_EQ(Carousel()->BoundsRect(), (TRect{0, 0, 1000, 700}));
  host.ResizeWindow(800, 333);
  EXPECT_EQ(Carousel()->BoundsRect(), (TRect{0, 0, 800, 333}));
  scheme->mainForm->SetWindowState(wsMaximized);
  // Maximizing returns to the 1600 x 900 the host was made with, whatever the last window size
  // was.
  EXPECT_EQ(Carousel()->BoundsRect(), (TRect{0, 0, 1600, 900}));
}

TEST_F(ShellTest, LinksDoNothingBeforeDispatchIsActive) {
  App().RunStartupList();
  // More than twice the timer's interval, so a missing carousel is not a matter of waiting too
  // little.
  Advance(500);
  EXPECT_EQ(Carousel(), nullptr);
}

TEST_F(ShellTest, EmptyFolderGivesAnEmptyCarouselFilledWithItsColour) {
  TempFolder empty;
  // Replaces the folder given to the constructor. This works because the folder is read when the
  // timer builds the carousel, so the change has to come before that tick.
  scheme->galleryHost->pictureFolder = empty.Path();
  Start();
  Advance(200);
  ASSERT_NE(Carousel(), nullptr);
  EXPECT_EQ(Carousel()->Images().Count(), 0);
  host.Paint();
  // The panel's bevel surrounds the area; inside, the carousel painted black.
  EXPECT_EQ(host.Surface().Pixel(100, 100) & 0xFFFFFF, 0u);
  // The mask drops the top byte, so only the colour is compared.
  EXPECT_EQ(host.Surface().Pixel(1599, 899) & 0xFFFFFF, 0u);
  // Without pictures a colour change fills at once.
  Carousel()->SetBackColor(clRed);
  // No Paint() comes between the colour change and this line, so the fill must reach the surface
  // by itself. Red sits in the highest of the three colour bytes.
  EXPECT_EQ(host.Surface().Pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ShellTest, GivenPicturesAreShownExactlyWithTheChosenOneInFront) {
  dir.Write("c.png");
  // The list replaces the folder: a.jpg lies in it too but is not shown, and b.jpg, named twice,
  // stands twice. The index 1 counts in this list and so means c.png.
  scheme->galleryHost->SetPictures(
      {dir.Path() + "b.jpg", dir.Path() + "c.png", dir.Path() + "b.jpg"}, 1);
  Start();
  Advance(200);
  ASSERT_NE(Carousel(), nullptr);
  ASSERT_EQ(Carousel()->Images().Count(), 3);
  EXPECT_EQ(Carousel()->Images()[0].FullCaption(), dir.Path() + "b.jpg");
  EXPECT_EQ(Carousel()->Images()[1].FullCaption(), dir.Path() + "c.png");
  EXPECT_EQ(Carousel()->Images()[2].FullCaption(), dir.Path() + "b.jpg");
  EXPECT_EQ(Carousel()->CurrentIndex(), 1);
}

TEST_F(ShellTest, FolderFromTheCommandLineTakesEveryPictureExtension) {
  dir.Write("c.PNG");
  dir.Write("d.gif");
  dir.Write("e.txt");
  Start();
  Advance(200);
  ASSERT_NE(Carousel(), nullptr);
  // a.jpg and b.jpg from the fixture, then c.PNG and d.gif; e.txt is left out. The new pictures
  // therefore stand at 2 and 3.
  ASSERT_EQ(Carousel()->Images().Count(), 4);
  EXPECT_EQ(Carousel()->Images()[2].Caption(), "c.PNG");
  EXPECT_EQ(Carousel()->Images()[3].Caption(), "d.gif");
}

TEST(DefaultPictureFolder, BesideTheProgramFirstThenTheInstalledSamples) {
  TempFolder prefix;
  const std::string bin = prefix.Path() + "bin/";
  const std::string beside = bin + "Images_Resized/";
  const std::string installed = bin + "../share/pictoreel/Images_Resized/";
  std::filesystem::create_directories(bin);
  EXPECT_EQ(DefaultPictureFolder(bin), beside) << "neither exists: the designed place";
  std::filesystem::create_directories(installed);
  // The path is returned with its ".." unresolved, so the comparison is with the text as it was
  // put together. Once the folder beside the program exists as well, that one wins.
  EXPECT_EQ(DefaultPictureFolder(bin), installed);
  std::filesystem::create_directories(beside);
  EXPECT_EQ(DefaultPictureFolder(bin), beside);
}

TEST(CommandLine, OnlyExactFirstArgumentShowsTheInformation) {
  struct Case {
    std::vector<std::string> args;
    bool info;
  } cases[] = {
      {{"/ih"}, true}, {{"/ih", "x"}, true},  {{}, false},       {{"/IH"}, false},
      {{"ih"}, false}, {{"x", "/ih"}, false}, {{"/ih "}, false}, {{"--folder", "/ih"}, false},
  };
  for (const Case& k : cases) {
    // No view is passed, so the paths are looked up on the real file system.
    EXPECT_EQ(shell::ParseCommandLine(k.args).info, k.info) << ::testing::PrintToString(k.args);
  }
  // --folder names the folder whose pictures are shown, as a path would.
  TempFolder pics;
  pics.Write("a.jpg");
  // The second spelling adds a slash to the path; both have to find the same picture.
  for (const std::string& folder : {pics.Path(), pics.Path() + "/"}) {
    const shell::TCommandLine line = shell::ParseCommandLine({"--folder", folder});
    EXPECT_TRUE(line.picturesGiven);
    ASSERT_EQ(line.pictures.size(), 1u);
    EXPECT_EQ(platform::FileNamePart(line.pictures[0]), "a.jpg");
  }
  EXPECT_FALSE(shell::ParseCommandLine({"--folder"}).usageError.empty());
  EXPECT_STREQ(shell::kInfoCaption, "Wirebench Info");
  EXPECT_STREQ(shell::kInfoText, "Сделано в Wirebench.");
}

TEST(CommandLine, RecursionOnTheRealFileSystemEntersEachFolderOnce) {
  // a.jpg, sub/b.png, sub/deeper/c.gif, and two links: sub/up -> the top, loop -> sub.
  TempFolder top;
  top.Write("a.jpg");
  std::filesystem::create_directories(top.Path() + "sub/deeper");
  top.Write("sub/b.png");
  top.Write("sub/deeper/c.gif");
  // This link makes the tree endless for a walk that goes by path alone: sub/up/sub/up and so on.
  // It ends only if folders are recognized by what they are.
  std::filesystem::create_directory_symlink(top.Path(), top.Path() + "sub/up");
  std::filesystem::create_directory_symlink(top.Path() + "sub", top.Path() + "loop");
  const shell::TCommandLine line = shell::ParseCommandLine({"-r", top.Path()});
  std::vector<std::string> names;
  // Cuts off the temporary folder's path, which leaves names that can be written down in the
  // expectation.
  for (const std::string& p : line.pictures) names.push_back(p.substr(top.Path().size()));
  // The link "loop" comes first in name order and leads into sub, which is then entered
  // through it; sub itself and the link back to the top are not entered again.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "loop/b.png", "loop/deeper/c.gif"}));
  // A folder skipped because it was already entered is not reported.
  EXPECT_TRUE(line.messages.empty());
}

}  // namespace
