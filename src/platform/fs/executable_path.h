// Where the running program lives, so it can find data installed beside it.
#pragma once

#include <string>

namespace platform {

// The absolute path of the running executable (from /proc/self/exe), or "" if unavailable.
std::string ExecutablePath();

// The folder of the running executable with a trailing '/', or "" if unavailable.
std::string ExecutableFolder();

}  // namespace platform
