#include "platform/fs/find_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/ui/utf8.h"

namespace platform {
namespace {

// The byte length of the character starting at s[i]: the length of a well-formed UTF-8
// sequence there, or 1 for ASCII and for any byte that does not start one. Names are not
// required to be valid UTF-8; a stray byte simply counts as one character.
size_t CharLength(const std::string& s, size_t i) {
  return std::max<size_t>(1, Utf8SequenceLength(s, i));
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  // Greedy matching with backtracking to the most recent '*' only: the pieces between stars
  // match deterministically, so widening the last star is all that is ever needed. This takes
  // at most O(name * pattern) steps, whatever the input.
  size_t n = 0, p = 0;
  size_t star_p = std::string::npos;  // pattern position just after the last '*'
  size_t star_n = 0;                  // name position that star currently stops at
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = ++p;
      star_n = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      n += CharLength(name, n);
      ++p;
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
      ++n;
      ++p;
    } else if (star_p != std::string::npos) {
      star_n += CharLength(name, star_n);  // let the star swallow one more character
      n = star_n;
      p = star_p;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FindFiles(const std::string& pattern) {
  if (pattern.empty() || pattern.find('\0') != std::string::npos) return {};
  const std::string folder = FolderPart(pattern);
  const std::string mask = FileNamePart(pattern);
  if (mask.empty()) return {};

  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return {};

  std::vector<std::string> names;
  // Room for every name the folder can hold, from the size of its listing (a directory
  // record takes at least 12 bytes on the common file systems), so that the list is never
  // copied while it grows: the pages reserved and not filled are never touched.
  struct stat folderStat {};
  if (fstat(dirfd(dir.get()), &folderStat) == 0 && folderStat.st_size > 0) {
    constexpr off_t kMostReserved = off_t{1} << 20;
    names.reserve(static_cast<size_t>(std::min(folderStat.st_size / 12 + 16, kMostReserved)));
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return {};
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (MatchesWildcard(name, mask)) names.push_back(name);
  }
  // std::string compares as unsigned bytes; names in a folder are unique, so this order is total.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
