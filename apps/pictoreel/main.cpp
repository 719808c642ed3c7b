// The picture-carousel viewer.

#include <string>
#include <vector>

#include "shell/program.h"

// Passes the arguments after the program name to shell::RunProgram, whose result becomes the exit
// status.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return shell::RunProgram(args);
}
