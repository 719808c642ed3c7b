#pragma once
// The program entry of the viewer.

#include <string>
#include <vector>

namespace shell {

// What the command line asks for.
struct TCommandLine {
  bool info = false;          // "/ih" as the first argument, exactly
  std::string pictureFolder;  // from --folder DIR, with a trailing '/'; empty: the default
};

// Reads the arguments after the program name. Only the first decides "/ih";
// "--folder DIR" picks another picture folder; everything else is ignored.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The information text and caption of "/ih", in UTF-8.
extern const char* const kInfoText;
extern const char* const kInfoCaption;

// Runs the viewer; returns the exit code.
int RunProgram(const std::vector<std::string>& args);

}  // namespace shell
