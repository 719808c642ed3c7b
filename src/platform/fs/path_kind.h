// What a path names, asked without opening it.
#pragma once

#include <string>

namespace platform {

// What a path names, symbolic links followed.
enum class TPathKind { kMissing, kFolder, kFile, kOther, kDenied };

// kFolder for a directory, kFile for a regular file, kOther for anything else that exists
// (device, FIFO, socket), kDenied for a path inside a folder that may not be searched and for a
// regular file that may not be read, kMissing when nothing can be found there (also for an
// empty path, a path with a NUL byte or a dangling link).
TPathKind PathKind(const std::string& path);

// Why the entries of `folder` cannot be listed ("permission denied", "no such file or folder",
// ...), or "" when they can.
std::string FolderReadError(const std::string& folder);

}  // namespace platform
