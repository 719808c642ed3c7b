// What a path names, asked without opening it.
#pragma once

#include <string>

namespace platform {

// What a path names, symbolic links followed.
enum class TPathKind { kMissing, kFolder, kFile, kOther };

// kFolder for a directory, kFile for a regular file, kOther for anything else that exists
// (device, FIFO, socket), kMissing when nothing can be found there (also for an empty path, a
// path with a NUL byte, a dangling link or a folder that cannot be searched).
TPathKind PathKind(const std::string& path);

}  // namespace platform
