#pragma once
// The program entry of the viewer.

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace shell {

// The information text and caption of "/ih", in UTF-8.
extern const char* const kInfoText;
extern const char* const kInfoCaption;

// The program's version, as --version prints it.
extern const char* const kVersion;

// Runs the viewer; returns the exit code. --help and --version print to standard output and
// return 0 without opening a window; with no display to open it says why on standard error
// and returns 1.
int RunProgram(const std::vector<std::string>& args);

}  // namespace shell
