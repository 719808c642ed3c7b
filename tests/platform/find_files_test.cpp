/*
 * Runs wildcard searches on a real folder tree and checks the names that come back, then checks
 * the matcher and the path helpers on plain strings. The fixture builds a new tree for each search
 * test and deletes it afterwards; permissions and the current directory are put back by the test
 * that changes them. A search takes a literal folder followed by a pattern for the last part and
 * returns bare names in byte order. A folder that cannot be listed gives an empty list.
 */
#include "platform/fs/find_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/executable_path.h"

namespace {

using Names = std::vector<std::string>;

const std::string kEacute = "\xC3\xA9";   // one character in two bytes
const std::string kInvalid = "\xFF\xFE";  // two bytes that are no UTF-8

// A temporary folder tree built per test:
//   populated/  every kind of awkward name, a FIFO, a dangling link and two folders
//   empty/      nothing
class PlatformFindFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique suffix over the six X's in place, so the string must be writable
    // and holds the real path afterwards.
    std::string tmpl = testing::TempDir() + "pictoreel_find_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl + "/";
    dir_ = root_ + "populated/";
    ASSERT_EQ(mkdir(dir_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "empty").c_str(), 0755), 0);
    for (const std::string& name : Files()) Touch(dir_ + name);
    ASSERT_EQ(mkdir((dir_ + "sub.jpg").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "folder").c_str(), 0755), 0);
    Touch(dir_ + "folder/inner.jpg");
    // Opening a FIFO for reading waits for a writer, and the link has no target, so the search has
    // to find both by their directory entries alone.
    ASSERT_EQ(mkfifo((dir_ + "pipe.jpg").c_str(), 0644), 0);
    ASSERT_EQ(symlink("does-not-exist", (dir_ + "link.jpg").c_str()), 0);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Quotes, $(...), % directives and the newline would take on a meaning in a shell command, a
  // format string or line-based output. The folders, the FIFO and the link are made in SetUp
  // instead.
  static Names Files() {
    return {"a.jpg",    "B.JPG",          "c.Jpg",           "x.JPG",
            "ab.jpg",   "d.jpeg",         "e.jpg.txt",       ".hidden.jpg",
            "noext",    "with space.jpg", "quote'\".jpg",    "$(touch pwned).jpg",
            "%s%n.jpg", "new\nline.jpg",  kInvalid + ".jpg", kEacute + ".jpg",
            "[a].jpg"};
  }

  static void Touch(const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
  }

  std::string root_;
  std::string dir_;
};

// Matching ignores ASCII case but sorting does not: B (0x42) comes before [ (0x5B) and a (0x61),
// and the names starting with 0xC3 and 0xFF come last.
TEST_F(PlatformFindFiles, MatchesPatternsCaseInsensitivelyInByteOrder) {
  const Names all_jpg = {"$(touch pwned).jpg",
                         "%s%n.jpg",
                         ".hidden.jpg",
                         "B.JPG",
                         "[a].jpg",
                         "a.jpg",
                         "ab.jpg",
                         "c.Jpg",
                         "link.jpg",
                         "new\nline.jpg",
                         "pipe.jpg",
                         "quote'\".jpg",
                         "sub.jpg",
                         "with space.jpg",
                         "x.JPG",
                         kEacute + ".jpg",
                         kInvalid + ".jpg"};
  // Each insert position counts the entries already added: d.jpeg at 8 pushes the rest up, so
  // e.jpg.txt goes to 9, folder to 10 and noext to 13.
  Names with_dot = all_jpg;
  with_dot.insert(with_dot.begin() + 8, "d.jpeg");  // after "c.Jpg"
  with_dot.insert(with_dot.begin() + 9, "e.jpg.txt");
  Names everything = with_dot;
  everything.insert(everything.begin() + 10, "folder");  // after "e.jpg.txt"
  everything.insert(everything.begin() + 13, "noext");   // after "new\nline.jpg"

  const struct {
    std::string pattern;
    Names expected;
  } cases[] = {
      {"*.jpg", all_jpg},
      {"*.JPG", all_jpg},
      {"*.*", with_dot},  // literal: needs a dot
      {"*", everything},
      {"**", everything},
      {"?.jpg", {"B.JPG", "a.jpg", "c.Jpg", "x.JPG", kEacute + ".jpg"}},
      {"??.jpg", {"ab.jpg", kInvalid + ".jpg"}},
      {"*.JPEG", {"d.jpeg"}},
      {"*.jp", {}},
      {"*.jpg.*", {"e.jpg.txt"}},
      {"NOEXT", {"noext"}},
      {"noext?", {}},
      {"noext*", {"noext"}},
      {".*", {".hidden.jpg"}},
      {"A*", {"a.jpg", "ab.jpg"}},
      {"*space*", {"with space.jpg"}},
      {"[a].jpg", {"[a].jpg"}},  // brackets are not a character class
      {"sub*", {"sub.jpg"}},     // a folder
      {"f?lder", {"folder"}},
      {"inner.jpg", {}},  // not recursive
      {"new\nline.jpg", {"new\nline.jpg"}},
      {"$(touch pwned).jpg", {"$(touch pwned).jpg"}},
      {"%s%n.jpg", {"%s%n.jpg"}},
      {"quote'\".jpg", {"quote'\".jpg"}},
      {kEacute + ".JPG", {kEacute + ".jpg"}},
      {"\xC3\x89.jpg", {}},  // only ASCII letters fold: this is a capital E-acute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pattern));
    EXPECT_EQ(platform::FindFiles(dir_ + c.pattern), c.expected);
  }
  // The names are data: nothing was executed.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "pwned"));
  // A shell would run the touch in the current directory, so that place is checked as well as the
  // searched folder.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(PlatformFindFiles, FoldersThatCannotBeListedGiveNothing) {
  // The explicit lengths 7 and 13 keep the NUL and what follows it. Cut at the NUL, the first
  // pattern would shrink to a.jpg and find a file, and the second folder would become the existing
  // populated.
  const struct {
    const char* what;
    std::string pattern;
  } cases[] = {
      {"empty pattern", ""},
      {"missing folder", root_ + "missing/*"},
      {"empty folder", root_ + "empty/*"},
      {"pattern names a folder only", dir_},
      {"folder is a file", dir_ + "a.jpg/*"},
      {"wildcards in the folder are literal", root_ + "pop*/*.jpg"},
      {"NUL byte", dir_ + std::string("a.jpg\0*", 7)},
      {"NUL byte in the folder", root_ + std::string("populated\0x/*", 13)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::FindFiles(c.pattern), Names{});
  }
}

TEST_F(PlatformFindFiles, UnreadableFolderGivesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root can read any folder";
  ASSERT_EQ(chmod(dir_.c_str(), 0), 0);
  EXPECT_EQ(platform::FindFiles(dir_ + "*"), Names{});
  // Gives the rights back so that TearDown can empty the folder; a failed EXPECT does not return,
  // so this line is still reached.
  chmod(dir_.c_str(), 0755);
}

TEST_F(PlatformFindFiles, FolderSpellingsAreAccepted) {
  EXPECT_EQ(platform::FindFiles(root_ + "populated//a*.jpg"), (Names{"a.jpg", "ab.jpg"}));
  EXPECT_EQ(platform::FindFiles(root_ + "empty/../populated/x.jpg"), Names{"x.JPG"});
  EXPECT_EQ(platform::FindFiles(dir_ + "folder/*"), Names{"inner.jpg"});

  // Without a folder part the current directory is searched.
  const auto previous = std::filesystem::current_path();
  // The current directory belongs to the whole process, so the results are kept and compared only
  // after it is restored.
  std::filesystem::current_path(dir_ + "folder");
  const Names relative = platform::FindFiles("*.JPG");
  const Names dotted = platform::FindFiles("./inner.jpg");
  std::filesystem::current_path(previous);
  EXPECT_EQ(relative, Names{"inner.jpg"});
  EXPECT_EQ(dotted, Names{"inner.jpg"});
}

// A question mark takes one well-formed UTF-8 character or, where the bytes form none, a single
// byte: E2 82 AC needs one, the truncated E2 82 needs two. A star may be empty, yet a*?c fails on
// ac because the question mark still needs a character.
TEST(PlatformWildcard, QuestionMarkIsOneCharacterAndStarAnyRun) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes, one character
  const struct {
    std::string name, pattern;
    bool matches;
  } cases[] = {
      {"", "", true},
      {"", "*", true},
      {"", "?", false},
      {"a", "", false},
      {"abc", "a*c", true},
      {"ac", "a*?c", false},
      {"abbbc", "a*b*c", true},
      {"abc", "*b", false},
      {"ABC", "abc", true},
      {"abc", "A?C", true},
      {euro, "?", true},
      {euro, "??", false},
      {euro, "*??", false},  // one character cannot fill two question marks
      {euro + "x", "?X", true},
      {euro + euro, "*?", true},
      {"\xE2\x82", "??", true},  // truncated sequence: two stray bytes
      {"\xE2\x82", "?", false},
      {"\xED\xA0\x80", "???", true},            // encoded surrogate is not a character
      {"\xC0\xAF", "??", true},                 // overlong form is not a character
      {"\xF0\x9F\x98\x80.jpg", "?.jpg", true},  // four-byte character
      {"\xF4\x90\x80\x80", "????", true},       // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name) + " ~ " + testing::PrintToString(c.pattern));
    EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.matches);
  }
}

TEST(PlatformWildcard, ManyStarsOnALongNameFinish) {
  // A naive backtracking matcher needs exponential time here.
  const std::string name(5000, 'a');
  std::string pattern;
  for (int i = 0; i < 60; ++i) pattern += "*a";
  // The name holds no b, so a matcher that retries earlier stars would go through all their splits
  // before it gave up.
  EXPECT_FALSE(platform::MatchesWildcard(name, pattern + "*b"));
  EXPECT_TRUE(platform::MatchesWildcard(name, pattern + "*"));
}

// The cut comes after the last slash, which stays with the folder, so the two parts joined give
// the path back: a//b is a// and b.
TEST(PlatformPaths, FolderAndFileNameParts) {
  const struct {
    std::string path, folder, file;
  } cases[] = {
      {"", "", ""},
      {"a.jpg", "", "a.jpg"},
      {"/", "/", ""},
      {"/x/y.jpg", "/x/", "y.jpg"},
      {"dir/", "dir/", ""},
      {"a//b", "a//", "b"},
      {"C:\\pics\\a.jpg", "", "C:\\pics\\a.jpg"},  // backslash is an ordinary character
      {"./*.jpg", "./", "*.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::FolderPart(c.path), c.folder);
    EXPECT_EQ(platform::FileNamePart(c.path), c.file);
    EXPECT_EQ(platform::FolderPart(c.path) + platform::FileNamePart(c.path), c.path);
  }
}

TEST(PlatformPaths, ExecutablePathNamesThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  // On Linux this link leads to the running program; equivalent follows it and compares the files
  // themselves, not the spelling of the paths.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
  const std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // rfind from position 0 can only match there, so folder is a prefix; with no slash after it, it
  // ends at the path's last slash.
  EXPECT_EQ(path.rfind(folder, 0), 0u);
  EXPECT_EQ(path.find('/', folder.size()), std::string::npos);
}

}  // namespace
