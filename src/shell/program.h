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
// return 0 without opening a window; arguments that cannot be used print why and the usage on
// standard error and return 2; paths of which none holds a picture, or no display to open,
// say why on standard error and return 1.
int RunProgram(const std::vector<std::string>& args);

}  // namespace shell
