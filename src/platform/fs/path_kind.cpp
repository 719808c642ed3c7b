/*
 * Asks stat and access what a path names, and a trial opendir whether a folder can be listed,
 * reading errno for the reason.
 */
#include "platform/fs/path_kind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

TPathKind PathKind(const std::string& path) {
  struct stat info {};
  // c_str() ends at the first NUL, so stat would judge "a\0b" as "a".
  if (path.empty() || path.find('\0') != std::string::npos) return TPathKind::kMissing;
  if (stat(path.c_str(), &info) != 0) {
    return errno == EACCES ? TPathKind::kDenied : TPathKind::kMissing;
  }
  if (S_ISDIR(info.st_mode)) return TPathKind::kFolder;
  if (!S_ISREG(info.st_mode)) return TPathKind::kOther;
  // A failure other than EACCES still gives kFile.
  return access(path.c_str(), R_OK) != 0 && errno == EACCES ? TPathKind::kDenied
                                                             : TPathKind::kFile;
}

std::string FolderReadError(const std::string& folder) {
  if (folder.find('\0') != std::string::npos) return "no such file or folder";
  // Empty means the current directory here, though PathKind calls it missing.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir) {
    closedir(dir);
    return "";
  }
  switch (errno) {
    case EACCES:
      return "permission denied";
    case ENOENT:
      return "no such file or folder";
    case ENOTDIR:
      return "not a folder";
    default:
      return std::strerror(errno);
  }
}

}  // namespace platform
