#include "platform/fs/path_kind.h"

#include <sys/stat.h>

namespace platform {

TPathKind PathKind(const std::string& path) {
  struct stat info {};
  if (path.empty() || path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0) {
    return TPathKind::kMissing;
  }
  if (S_ISDIR(info.st_mode)) return TPathKind::kFolder;
  return S_ISREG(info.st_mode) ? TPathKind::kFile : TPathKind::kOther;
}

}  // namespace platform
