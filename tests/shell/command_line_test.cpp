// The command line rules as a table of cases over a made-up file system.

#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using shell::TPathKind;
using Strings = std::vector<std::string>;

// A small file system: the kind of each path, the sorted names of each folder, the folders
// that cannot be read, where links lead, and what standard input holds.
struct FakeWorld {
  // Lookups use the exact spelling, with no clean-up of slashes, so "/pics" and "/pics/" each need
  // an entry, and a path not listed here counts as missing. Paths below the link "up" are spelled
  // out too, because they are other strings than their targets. "q.BMP" has no entry although the
  // current folder lists it; the rel.jpg case still expects it, so a listed picture name must
  // count without a kind of its own.
  std::map<std::string, TPathKind> kinds = {
      {"/pics", TPathKind::kFolder},      {"/pics/", TPathKind::kFolder},
      {"/pics/a.JPG", TPathKind::kFile},  {"/pics/b.png", TPathKind::kFile},
      {"/pics/c.txt", TPathKind::kFile},  {"/pics/d.Jpeg", TPathKind::kFile},
      {"/pics/sub", TPathKind::kFolder},  {"/pics/sub/e.gif", TPathKind::kFile},
      {"/pics/sub/deeper", TPathKind::kFolder}, {"/pics/sub/deeper/f.bmp", TPathKind::kFile},
      {"/pics/sub/up", TPathKind::kFolder},  // a link back to /pics
      {"/pics/sub/up/a.JPG", TPathKind::kFile}, {"/pics/sub/up/b.png", TPathKind::kFile},
      {"/pics/sub/up/c.txt", TPathKind::kFile}, {"/pics/sub/up/d.Jpeg", TPathKind::kFile},
      {"/pics/sub/up/sub", TPathKind::kFolder},
      {"/other/z.gif", TPathKind::kFile}, {"/locked/p.jpg", TPathKind::kFile},
      {"rel.jpg", TPathKind::kFile},      {"/dev/null", TPathKind::kOther},
      {"/empty", TPathKind::kFolder},     {"--help", TPathKind::kFile},
      {"/shut", TPathKind::kFolder},      {"/hidden/x.jpg", TPathKind::kDenied},
      {"/noread.jpg", TPathKind::kDenied}, {"/photos", TPathKind::kFolder},
      {"/photos/a.HEIC", TPathKind::kFile}, {"/photos/b.webp", TPathKind::kFile},
      {"/photos/c.Avif", TPathKind::kFile}, {"/photos/d.TIF", TPathKind::kFile},
      {"/photos/e.tiff", TPathKind::kFile}, {"/photos/f.JXL", TPathKind::kFile},
      {"/photos/g.heif", TPathKind::kFile}, {"/photos/h.heics", TPathKind::kFile},
      {"/photos/i.WebP.txt", TPathKind::kFile}, {"/photos/j.jpg", TPathKind::kFile},
  };
  // Keys end in a slash, except the current folder, which is the empty string. Names must stay
  // sorted, since the expected pictures follow this order. Names such as "c.txt", "h.heics" and
  // "i.WebP.txt" are there to be filtered out: only the last extension counts. "/shut/" and
  // "/locked/" have no entry, so they list as empty.
  std::map<std::string, Strings> folders = {
      {"/pics/", {"a.JPG", "b.png", "c.txt", "d.Jpeg", "sub"}},
      {"/pics/sub/", {"deeper", "e.gif", "up"}},
      {"/pics/sub/deeper/", {"f.bmp"}},
      {"/pics/sub/up/", {"a.JPG", "b.png", "c.txt", "d.Jpeg", "sub"}},
      {"/other/", {"z.gif"}},
      {"", {"--help", "q.BMP", "rel.jpg"}},
      {"/empty/", {}},
      {"/photos/",
       {"a.HEIC", "b.webp", "c.Avif", "d.TIF", "e.tiff", "f.JXL", "g.heif", "h.heics", "i.WebP.txt",
        "j.jpg"}},
  };
  // Maps a folder path to the folder it really is. With -r on /pics the walk meets /pics/,
  // /pics/sub/ and /pics/sub/deeper/, then /pics/sub/up/, whose identity /pics/ was already seen,
  // so it is skipped. Without that entry the pictures of /pics would be listed a second time under
  // "up".
  std::map<std::string, std::string> links = {{"/pics/sub/up/", "/pics/"},
                                              {"/pics/sub/up/sub/", "/pics/sub/"}};
  std::string input;

  // The functions in the view hold a pointer to this world and read its maps when called, so the
  // world has to outlive the view. Both tests keep it in a local variable around the parse.
  shell::TFileSystemView View() const {
    shell::TFileSystemView fs;
    fs.Kind = [this](const std::string& path) {
      const auto it = kinds.find(path);
      return it == kinds.end() ? TPathKind::kMissing : it->second;
    };
    fs.List = [this](const std::string& folder, std::string& error) {
      // Only this folder reports a reason. Other unknown folders give an empty list and leave the
      // error alone, which is how /locked/p.jpg comes to be shown by itself without a message,
      // while /shut leads to "permission denied".
      if (folder == "/shut/") error = "permission denied";
      const auto it = folders.find(folder);
      return it == folders.end() ? Strings{} : it->second;
    };
    fs.Identity = [this](const std::string& folder) {
      const auto it = links.find(folder);
      // A folder that is no link is its own identity, so a plain subfolder counts as new the first
      // time it is met.
      return it == links.end() ? folder : it->second;
    };
    fs.ReadStandardInput = [this] { return input; };
    return fs;
  }
};

// What /pics gives in name order: c.txt is dropped for its extension and the folder "sub" is not
// entered without -r.
const Strings kPics = {"/pics/a.JPG", "/pics/b.png", "/pics/d.Jpeg"};

TEST(CommandLine, PathsOptionsAndTheDesignedStartFollowTheirRules) {
  // The outcomes exclude one another. kStart means that no flag is set, no picture is given and
  // there is no usage error. kNothing differs from it in that paths were named but none could be
  // shown, so picturesGiven is expected to be true together with nothingToShow.
  enum Want { kStart, kPictures, kInfo, kHelp, kVersion, kNothing, kUsage };
  const struct Case {
    const char* what;
    Strings args;
    Want want;
    Strings pictures = {};
    // An index into the pictures after filtering. For /pics/c.txt the text file joins its folder's
    // list as a.JPG, b.png, c.txt, d.Jpeg, which makes it 2; for /pics/b.png it is 1.
    int selected = 0;
    // In a kUsage row this holds exactly one text, which is looked for in usageError instead of in
    // the message list.
    Strings messages = {};  // a part of each message expected, in order
    // Lines are separated by newlines and the last one may lack its own. In the "-" case, the
    // lines give z.gif, the three pictures of /pics, a message for nowhere.jpg, and b.png once
    // more: a picture named twice is kept twice.
    std::string input = {};  // standard input
  } cases[] = {
      {"no argument", {}, kStart},
      {"/ih first", {"/ih", "/pics"}, kInfo},
      {"/ih second, after a missing path: two paths that name nothing",
       {"x", "/ih"},
       kNothing,
       {},
       0,
       {"x: no such file or folder", "/ih: no such file or folder", "no picture to show"}},
      {"/ih second, after a folder: a path like any other",
       {"/pics", "/ih"},
       kPictures,
       kPics,
       0,
       {"/ih: no such file or folder; left out"}},
      {"a folder: its pictures, any case of extension", {"/pics"}, kPictures, kPics},
      {"a folder with its slash", {"/pics/"}, kPictures, kPics},
      {"a folder of today's photo formats, any case of extension",
       {"/photos"},
       kPictures,
       {"/photos/a.HEIC", "/photos/b.webp", "/photos/c.Avif", "/photos/d.TIF", "/photos/e.tiff",
        "/photos/f.JXL", "/photos/g.heif", "/photos/j.jpg"}},
      {"an empty folder says so",
       {"/empty"},
       kNothing,
       {},
       0,
       {"/empty: no pictures in this folder", "no picture to show"}},
      {"an unreadable folder says why",
       {"/shut"},
       kNothing,
       {},
       0,
       {"/shut/: permission denied", "no picture to show"}},
      {"a file in a folder that may not be searched",
       {"/hidden/x.jpg"},
       kNothing,
       {},
       0,
       {"/hidden/x.jpg: permission denied", "no picture to show"}},
      {"an unreadable file among others",
       {"/noread.jpg", "/other/z.gif"},
       kPictures,
       {"/other/z.gif"},
       0,
       {"/noread.jpg: permission denied; left out"}},
      {"a file: its folder, that file in front", {"/pics/b.png"}, kPictures, kPics, 1},
      {"a file without a picture extension is shown too",
       {"/pics/c.txt"},
       kPictures,
       {"/pics/a.JPG", "/pics/b.png", "/pics/c.txt", "/pics/d.Jpeg"},
       2},
      {"a file in the current folder", {"rel.jpg"}, kPictures, {"q.BMP", "rel.jpg"}, 1},
      {"a file whose folder cannot be listed", {"/locked/p.jpg"}, kPictures, {"/locked/p.jpg"}},
      {"several files, in the order given",
       {"/other/z.gif", "/pics/d.Jpeg", "/pics/a.JPG"},
       kPictures,
       {"/other/z.gif", "/pics/d.Jpeg", "/pics/a.JPG"}},
      {"files and folders mixed, a missing one left out",
       {"/pics/b.png", "/pics", "/gone.jpg", "/other/z.gif"},
       kPictures,
       {"/pics/b.png", "/pics/a.JPG", "/pics/b.png", "/pics/d.Jpeg", "/other/z.gif"},
       0,
       {"/gone.jpg: no such file or folder; left out"}},
      {"a missing first path: the others are shown",
       {"/gone.jpg", "/pics"},
       kPictures,
       kPics,
       0,
       {"/gone.jpg: no such file or folder; left out"}},
      {"first path neither file nor folder",
       {"/dev/null"},
       kNothing,
       {},
       0,
       {"/dev/null: neither a file nor a folder", "no picture to show"}},
      {"a missing path stays on one line",
       {"bad\nname"},
       kNothing,
       {},
       0,
       {"bad\\x0aname", "no picture to show"}},
      {"--folder", {"--folder", "/pics"}, kPictures, kPics},
      {"--folder=", {"--folder=/pics"}, kPictures, kPics},
      {"--folder without its value", {"--folder"}, kUsage, {}, 0, {"--folder needs a folder"}},
      {"--folder= empty", {"--folder="}, kUsage, {}, 0, {"--folder needs a folder"}},
      {"paths replace --folder", {"--folder", "/pics", "/other/z.gif"}, kPictures, {"/other/z.gif"}},
      {"--help", {"--help"}, kHelp},
      {"-h after a path", {"/pics", "-h"}, kHelp},
      {"--version", {"--version", "--help"}, kVersion},
      {"an unknown long option", {"--fullscreen", "/pics"}, kUsage, {}, 0, {"'--fullscreen'"}},
      {"an unknown short option", {"-v", "/pics"}, kUsage, {}, 0, {"unknown option '-v'"}},
      {"an unknown option after a path", {"/pics", "-x"}, kUsage, {}, 0, {"'-x'"}},
      {"after --, an option's name is a path",
       {"--", "--help"},
       kPictures,
       {"--help", "q.BMP", "rel.jpg"}},
      {"after --, an unknown option is a path",
       {"--", "-v"},
       kNothing,
       {},
       0,
       {"-v: no such", "no picture to show"}},
      {"after --, a missing one too",
       {"--", "--version"},
       kNothing,
       {},
       0,
       {"--version: no such", "no picture to show"}},
      {"- reads paths, blank lines and a CR left out, missing ones named",
       {"-"},
       kPictures,
       {"/other/z.gif", "/pics/a.JPG", "/pics/b.png", "/pics/d.Jpeg", "/pics/b.png"},
       0,
       {"/nowhere.jpg: no such file or folder; left out"},
       "/other/z.gif\n\n/pics\r\n/nowhere.jpg\n   \n/pics/b.png"},
      {"- with paths around it, in the order given",
       {"/other/z.gif", "-", "/pics/b.png"},
       kPictures,
       {"/other/z.gif", "/pics/d.Jpeg", "/pics/b.png"},
       0,
       {},
       "/pics/d.Jpeg\n"},
      {"- with nothing usable", {"-"}, kNothing, {}, 0, {"no picture to show"}, "\n\n"},
      {"-r: subfolders in name order, a link back to a folder seen entered once",
       {"-r", "/pics"},
       kPictures,
       {"/pics/a.JPG", "/pics/b.png", "/pics/d.Jpeg", "/pics/sub/deeper/f.bmp",
        "/pics/sub/e.gif"}},
      {"--recursive on an empty folder",
       {"--recursive", "/empty"},
       kNothing,
       {},
       0,
       {"/empty: no pictures in this folder or its subfolders", "no picture to show"}},
      {"--slideshow", {"--slideshow", "2.5", "/pics"}, kPictures, kPics},
      {"--slideshow=", {"--slideshow=3", "/pics"}, kPictures, kPics},
      {"--slideshow without seconds", {"/pics", "--slideshow"}, kUsage, {}, 0, {"--slideshow"}},
      {"--slideshow of no time", {"--slideshow", "0", "/pics"}, kUsage, {}, 0, {"--slideshow"}},
      {"--slideshow of words", {"--slideshow", "soon"}, kUsage, {}, 0, {"--slideshow"}},
      {"--scale", {"--scale", "2", "/pics"}, kPictures, kPics},
      {"--scale out of range", {"--scale=100", "/pics"}, kUsage, {}, 0, {"--scale"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each row, so the standard input of one case cannot reach the next.
    FakeWorld world;
    world.input = c.input;
    const shell::TCommandLine line = shell::ParseCommandLine(c.args, world.View());
    EXPECT_EQ(line.info, c.want == kInfo);
    EXPECT_EQ(line.help, c.want == kHelp);
    // In the row "--version --help" only the version flag may be set: the option that comes first
    // decides.
    EXPECT_EQ(line.version, c.want == kVersion);
    EXPECT_EQ(line.nothingToShow, c.want == kNothing);
    EXPECT_EQ(line.picturesGiven, c.want == kPictures || c.want == kNothing);
    EXPECT_EQ(line.usageError.empty(), c.want != kUsage);
    // Compared for every outcome, with an empty list where the row gives none. So "/pics -h" and
    // "/pics -x" also prove that a path read before the option leaves no pictures behind.
    EXPECT_EQ(line.pictures, c.pictures);
    EXPECT_EQ(line.selected, c.selected);
    if (c.want == kUsage) {
      // Guards the index 0 below. A failed ASSERT returns from the whole test, so the rows after
      // it would not run.
      ASSERT_EQ(c.messages.size(), 1u);
      EXPECT_NE(line.usageError.find(c.messages[0]), std::string::npos) << line.usageError;
      continue;
    }
    // The count must match before the loop indexes both lists. It also makes an unexpected extra
    // message fail, which the search for parts alone would miss.
    ASSERT_EQ(line.messages.size(), c.messages.size()) << ::testing::PrintToString(line.messages);
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_NE(line.messages[i].find(c.messages[i]), std::string::npos) << line.messages[i];
      // Each message has to stay on one line even if the path holds a line break: "bad\nname" is
      // reported as "bad\x0aname".
      EXPECT_EQ(line.messages[i].find('\n'), std::string::npos);
    }
  }
}

// The table above only shows that these options are accepted or refused; here the numbers
// themselves are checked, in the spelling with a separate value and in the one with "=".
TEST(CommandLine, OptionValuesAreRead) {
  FakeWorld world;
  EXPECT_DOUBLE_EQ(shell::ParseCommandLine({"--slideshow", "2.5", "/pics"}, world.View())
                       .slideshowSeconds,
                   2.5);
  // Without the option the seconds are 0. That cannot be mistaken for a request, because the table
  // expects "--slideshow 0" to be a usage error.
  EXPECT_DOUBLE_EQ(shell::ParseCommandLine({"/pics"}, world.View()).slideshowSeconds, 0);
  EXPECT_DOUBLE_EQ(shell::ParseCommandLine({"--scale=1.5", "/pics"}, world.View()).scale, 1.5);
}

}  // namespace
