#include "platform/fs/executable_path.h"

#include <unistd.h>

#include <vector>

#include "platform/fs/find_files.h"

namespace platform {

std::string ExecutablePath() {
  // readlink does not say how long the target is, so grow the buffer until it fits.
  constexpr size_t kLimit = size_t{1} << 20;
  for (size_t size = 256; size <= kLimit; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
  }
  return {};
}

std::string ExecutableFolder() {
  return FolderPart(ExecutablePath());
}

}  // namespace platform
