// The command line rules as a table of cases over a made-up file system.

#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using shell::TPathKind;
using Strings = std::vector<std::string>;

// A small file system: the kind of each path, and the sorted names of each folder.
shell::TFileSystemView FakeFileSystem() {
  static const std::map<std::string, TPathKind> kinds = {
      {"/pics", TPathKind::kFolder},      {"/pics/", TPathKind::kFolder},
      {"/pics/a.JPG", TPathKind::kFile},  {"/pics/b.png", TPathKind::kFile},
      {"/pics/c.txt", TPathKind::kFile},  {"/pics/d.Jpeg", TPathKind::kFile},
      {"/other/z.gif", TPathKind::kFile}, {"/locked/p.jpg", TPathKind::kFile},
      {"rel.jpg", TPathKind::kFile},      {"/dev/null", TPathKind::kOther},
      {"/empty", TPathKind::kFolder},     {"--help", TPathKind::kFile},
  };
  static const std::map<std::string, Strings> folders = {
      {"/pics/", {"a.JPG", "b.png", "c.txt", "d.Jpeg", "sub"}},
      {"/other/", {"z.gif"}},
      {"", {"--help", "q.BMP", "rel.jpg"}},
      {"/empty/", {}},
  };
  shell::TFileSystemView fs;
  fs.Kind = [](const std::string& path) {
    const auto it = kinds.find(path);
    return it == kinds.end() ? TPathKind::kMissing : it->second;
  };
  fs.List = [](const std::string& folder) {
    const auto it = folders.find(folder);
    return it == folders.end() ? Strings{} : it->second;
  };
  return fs;
}

const Strings kPics = {"/pics/a.JPG", "/pics/b.png", "/pics/d.Jpeg"};

TEST(CommandLine, PathsOptionsAndTheDesignedStartFollowTheirRules) {
  enum Want { kStart, kPictures, kInfo, kHelp, kVersion };
  const struct Case {
    const char* what;
    Strings args;
    Want want;
    Strings pictures = {};
    int selected = 0;
    std::string folder = {};   // --folder's value
    std::string message = {};  // a part of the only message, if one is expected
  } cases[] = {
      {"no argument", {}, kStart},
      {"/ih first", {"/ih", "/pics"}, kInfo},
      {"/ih second, after a missing path", {"x", "/ih"}, kStart, {}, 0, {}, "x: no such file"},
      {"/ih second, after a folder: a path like any other",
       {"/pics", "/ih"},
       kPictures,
       kPics,
       0,
       {},
       "/ih: no such file or folder; left out"},
      {"a folder: its pictures, any case of extension", {"/pics"}, kPictures, kPics},
      {"a folder with its slash", {"/pics/"}, kPictures, kPics},
      {"an empty folder", {"/empty"}, kPictures, {}},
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
       {},
       "/gone.jpg: no such file or folder; left out"},
      {"first path missing: the designed start, the rest ignored",
       {"/gone.jpg", "/pics"},
       kStart,
       {},
       0,
       {},
       "/gone.jpg: no such file or folder"},
      {"first path neither file nor folder",
       {"/dev/null"},
       kStart,
       {},
       0,
       {},
       "/dev/null: neither a file nor a folder"},
      {"a missing path stays on one line", {"bad\nname"}, kStart, {}, 0, {}, "bad\\x0aname"},
      {"--folder", {"--folder", "/pics"}, kStart, {}, 0, "/pics/"},
      {"--folder without its value", {"--folder"}, kStart},
      {"paths replace --folder",
       {"--folder", "/pics", "/other/z.gif"},
       kPictures,
       {"/other/z.gif"},
       0,
       "/pics/"},
      {"--help", {"--help"}, kHelp},
      {"-h after a path", {"/pics", "-h"}, kHelp},
      {"--version", {"--version", "--help"}, kVersion},
      {"after --, an option's name is a path",
       {"--", "--help"},
       kPictures,
       {"--help", "q.BMP", "rel.jpg"}},
      {"after --, a missing one too", {"--", "--version"}, kStart, {}, 0, {}, "--version: no such"},
  };
  const shell::TFileSystemView fs = FakeFileSystem();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const shell::TCommandLine line = shell::ParseCommandLine(c.args, fs);
    EXPECT_EQ(line.info, c.want == kInfo);
    EXPECT_EQ(line.help, c.want == kHelp);
    EXPECT_EQ(line.version, c.want == kVersion);
    EXPECT_EQ(line.picturesGiven, c.want == kPictures);
    EXPECT_EQ(line.pictures, c.pictures);
    EXPECT_EQ(line.selected, c.selected);
    EXPECT_EQ(line.pictureFolder, c.folder);
    if (c.message.empty()) {
      EXPECT_EQ(line.messages, Strings{});
    } else {
      ASSERT_EQ(line.messages.size(), 1u);
      EXPECT_NE(line.messages[0].find(c.message), std::string::npos) << line.messages[0];
      EXPECT_EQ(line.messages[0].find('\n'), std::string::npos);
    }
  }
}

}  // namespace
