// Reading a picture file: only regular files, never blocking, never more than the size limit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ErrnoText(const char* what, int error) {
  return std::string(what) + ": " + std::generic_category().message(error);
}

}  // namespace

TDecodeStatus ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                              std::string& reason) {
  bytes.clear();
  if (path.find('\0') != std::string::npos) {
    // The C library would stop at the NUL and open some other file.
    reason = "the path contains a NUL byte";
    return TDecodeStatus::kCannotOpen;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer (it is refused below as not a regular
  // file); on regular files the flag changes nothing. O_NOCTTY: a terminal device must never
  // become our controlling terminal.
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    reason = ErrnoText("cannot open", errno);
    return TDecodeStatus::kCannotOpen;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    reason = ErrnoText("cannot examine", errno);
    return TDecodeStatus::kCannotOpen;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? "a directory, not a file" : "not a regular file";
    return TDecodeStatus::kCannotOpen;
  }
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kMaxPictureBytes) {
    reason = "larger than 256 MiB";
    return TDecodeStatus::kCannotDecode;
  }
  const size_t expected = static_cast<size_t>(info.st_size);
  bytes.resize(expected);  // may throw std::bad_alloc; the caller turns that into kCannotDecode
  size_t done = 0;
  // Never more than fstat reported: a file that grows meanwhile is cut at that size, one that
  // shrinks ends where reading ends.
  while (done < expected) {
    const ssize_t got = read(fd.get(), bytes.data() + done, expected - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      bytes.clear();
      reason = ErrnoText("cannot read", error);
      return TDecodeStatus::kCannotOpen;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
