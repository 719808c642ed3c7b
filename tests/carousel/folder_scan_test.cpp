// Filling the collection from a wildcard path.

#include <gtest/gtest.h>

#include <filesystem>

#include "carousel/pictoreel.h"
#include "support/app_fixture.h"

namespace {

// Each test gets a fresh carousel and its own temporary folder. The carousel is never started
// here, so the tests see entries as the scan leaves them, before any picture is loaded.
class FolderScanTest : public AppTest {
 protected:
  TPictoreel c;
  TempFolder dir;
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int i = 0; i < c.Images().Count(); ++i) out.push_back(c.Images()[i].Caption());
    return out;
  }
};

TEST_F(FolderScanTest, EntriesAreQueuedInNameOrderWithCaptionsAndPaths) {
  // Written in reverse, so the expected order can only come from sorting by name, not from the
  // order of creation.
  dir.Write("b.jpg");
  dir.Write("a.jpg");
  dir.Write("notes.txt");
  c.AddFolder(dir.Path() + "*.jpg");
  ASSERT_EQ(Captions(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  for (int i = 0; i < 2; ++i) {
    const TPictoreelImage& e = c.Images()[i];
    EXPECT_EQ(e.FullCaption(), dir.Path() + e.Caption());
    EXPECT_EQ(e.ThreadedPictureLocation(), e.FullCaption());
    EXPECT_EQ(e.ThreadStatus(), stInitialized);
    // The scan puts the path only in the threaded location. The plain location stays empty and no
    // graphic exists yet, because loading is left for later.
    EXPECT_EQ(e.PictureLocation(), "");
    EXPECT_FALSE(e.Picture().HasGraphic());
  }
  // A new carousel starts with 9 here; the first entry lowers it to 1 and the second leaves it
  // alone.
  EXPECT_EQ(c.InitialWindow, 1) << "lowered by the first entry only";
}

TEST_F(FolderScanTest, AScannedPathChangedAsCaptionOrAsLocationLeavesTheOtherAsItWas) {
  // A scan gives both the same path; each stays its own property afterwards.
  dir.Write("a.jpg");
  dir.Write("b.jpg");
  dir.Write("c.jpg");
  c.AddFolder(dir.Path() + "*.jpg");
  const std::string a = dir.Path() + "a.jpg", b = dir.Path() + "b.jpg", cc = dir.Path() + "c.jpg";
  TPictoreelImage& first = c.Images()[0];
  first.SetFullCaption("Holiday");
  EXPECT_EQ(first.FullCaption(), "Holiday");
  EXPECT_EQ(first.ThreadedPictureLocation(), a);
  TPictoreelImage& second = c.Images()[1];
  // The opposite direction to the first entry: now the location changes and the caption must keep
  // the scanned path.
  second.SetThreadedPictureLocation(dir.Path() + "other.jpg");
  EXPECT_EQ(second.FullCaption(), b);
  EXPECT_EQ(second.ThreadedPictureLocation(), dir.Path() + "other.jpg");
  // Set back to the caption's value, then the caption moves on: the location keeps it.
  second.SetThreadedPictureLocation(second.FullCaption());
  second.SetFullCaption("");
  EXPECT_EQ(second.ThreadedPictureLocation(), b);
  EXPECT_EQ(second.FullCaption(), "");
  // A location set from the entry's own caption or location stays intact.
  TPictoreelImage& third = c.Images()[2];
  third.SetThreadedPictureLocation(third.ThreadedPictureLocation());
  third.SetFullCaption(third.ThreadedPictureLocation());
  EXPECT_EQ(third.ThreadedPictureLocation(), cc);
  EXPECT_EQ(third.FullCaption(), cc);
  // Clearing the location must not clear the caption, although both held the same text just
  // before.
  third.SetThreadedPictureLocation("");
  EXPECT_EQ(third.ThreadedPictureLocation(), "");
  EXPECT_EQ(third.FullCaption(), cc);
}

TEST_F(FolderScanTest, HiddenFilesMatchingFoldersAndOtherCaseAreIncluded) {
  dir.Write(".hidden.jpg");
  dir.Write("UPPER.JPG");
  dir.Write("read-only.jpg");
  std::filesystem::permissions(dir.Path() + "read-only.jpg", std::filesystem::perms::owner_read);
  // The scan matches names and does not ask what kind of entry it found, so a folder called
  // folder.jpg is listed like a file.
  std::filesystem::create_directory(dir.Path() + "folder.jpg");
  c.AddFolder(dir.Path() + "*.jpg");
  // The order is case-sensitive: '.' sorts before 'U', and capitals before small letters. Ignoring
  // case would put UPPER.JPG last.
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{".hidden.jpg", "UPPER.JPG", "folder.jpg", "read-only.jpg"}));
}

TEST_F(FolderScanTest, PictureFolderTakesEveryPictureExtensionInAnyCase) {
  for (const char* name :
       {"a.JPEG", "b.jpe", "c.JFIF", "d.Png", "e.bmp", "f.GIF", "g.jpg", "notes.txt", "h.webp",
        "i.jpg.txt", "jpg", ".png", "k.tiff", "l.AVIF", "m.HeIc", "n.heif", "o.TIF", "p.Jxl",
        "q.WEBP", ".webp", "r.heics", "s.tif.bak", "t.jxl~"}) {
    dir.Write(name);
  }
  // Of the 23 names 15 remain. The extension must be the last part of the name, which drops
  // i.jpg.txt, s.tif.bak and t.jxl~, and must match in full, which drops r.heics. A name without a
  // dot (jpg) or with nothing before it (.png, .webp) is no picture here, whereas the *.jpg
  // pattern does take .hidden.jpg.
  const std::vector<std::string> pictures = {"a.JPEG", "b.jpe",  "c.JFIF", "d.Png",  "e.bmp",
                                             "f.GIF",  "g.jpg",  "h.webp", "k.tiff", "l.AVIF",
                                             "m.HeIc", "n.heif", "o.TIF",  "p.Jxl",  "q.WEBP"};
  c.AddPictureFolder(dir.Path());
  EXPECT_EQ(Captions(), pictures);
  EXPECT_EQ(c.Images()[0].FullCaption(), dir.Path() + "a.JPEG");
  // Without the final '/' the folder is the same one.
  TPictoreel other;
  std::string bare = dir.Path();
  bare.pop_back();
  other.AddPictureFolder(bare);
  ASSERT_EQ(other.Images().Count(), 15);
  // Index 14 is the last of the 15. Its full caption shows that the missing '/' is put back
  // between folder and name.
  EXPECT_EQ(other.Images()[14].FullCaption(), dir.Path() + "q.WEBP");
}

TEST_F(FolderScanTest, ScanningTwiceAppendsEverythingAgain) {
  dir.Write("x.jpg");
  c.AddFolder(dir.Path() + "*.jpg");
  c.AddFolder(dir.Path() + "*.jpg");
  // A scan neither clears the collection nor looks for duplicates, so a caller wanting a fresh
  // list has to clear it first.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"x.jpg", "x.jpg"}));
  EXPECT_EQ(c.InitialWindow, 1);
}

TEST_F(FolderScanTest, EmptyOrMissingFolderAddsNothing) {
  // Three ways to find nothing: an existing folder without files, a folder that does not exist,
  // and an empty path. None of them throws.
  c.AddFolder(dir.Path() + "*.jpg");
  c.AddFolder(dir.Path() + "missing/*.jpg");
  c.AddFolder("");
  EXPECT_EQ(c.Images().Count(), 0);
  EXPECT_EQ(c.InitialWindow, 9) << "untouched";
}

TEST_F(FolderScanTest, NamesAreDataNeverInterpreted) {
  const std::vector<std::string> names = {"a b.jpg",  "q'\"uote.jpg",  "$(touch pwned).jpg",
                                          "%s%n.jpg", "new\nline.jpg", "bad\xff\xfe.jpg"};
  for (const auto& n : names) dir.Write(n);
  c.AddFolder(dir.Path() + "*.jpg");
  ASSERT_EQ(c.Images().Count(), static_cast<int>(names.size()));
  for (const auto& n : names) {
    EXPECT_NE(std::find(Captions().begin(), Captions().end(), n), Captions().end()) << n;
  }
  // Had a shell expanded the third name, its command would have created this file in the working
  // directory.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(FolderScanTest, AddPictureFileTakesTheNameAfterTheLastSlash) {
  // Neither file is created by the test: the path is only split and stored, so a missing file is
  // not noticed at this point.
  c.AddPictureFile("/one/two/three.jpg");
  c.AddPictureFile("bare.jpg");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"three.jpg", "bare.jpg"}));
  // Without a slash the whole text serves as both caption and full caption.
  EXPECT_EQ(c.Images()[1].FullCaption(), "bare.jpg");
}

}  // namespace
