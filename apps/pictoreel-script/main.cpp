// The headless driver: runs one carousel without a screen, by commands.
//   pictoreel-script [FILE]    commands from FILE, or from standard input

#include <fstream>
#include <iostream>

#include "script/script_runner.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: pictoreel-script [FILE]\n";
    return 2;
  }
  TScriptRunner runner(std::cout);
  if (argc == 2) {
    std::ifstream file(argv[1]);
    if (!file) {
      std::cerr << "pictoreel-script: cannot open " << argv[1] << "\n";
      return 2;
    }
    return runner.Run(file, std::cerr);
  }
  return runner.Run(std::cin, std::cerr);
}
