// Fuzz target: the headless driver's script language, parser and runner together. Each input is
// one script run by a fresh TScriptRunner in a folder of small pictures of every format (the
// names fuzz_pictures.h gives; the seed scripts use them).
//
// Every run is kept small, so that one input costs well under a second: scripts up to 4 KiB, a
// window up to 512 x 512, 100 timer ticks in all, picture cells and scale factors within the
// bounds below, five seconds for the loader, and no files written. The bounds keep the cost of a
// frame down, not the values odd: negative sizes, zeros and every value that only moves pictures
// about stay open to the fuzzer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_pictures.h"
#include "script/script_runner.h"

namespace {

constexpr size_t kMaxScriptBytes = 4096;

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ec;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

TScriptLimits Limits() {
  TScriptLimits limits;
  limits.maxWindowSide = 512;
  limits.maxTicks = 100;
  limits.loaderWait = std::chrono::seconds(5);
  limits.writeFiles = false;
  limits.valueBounds = {
      {"PictureWidth", 1024},        {"PictureHeight", 1024},     {"PictureWidthZoomed", 1024},
      {"PictureHeightZoomed", 1024}, {"SelectedScaleFactor", 16}, {"GlowSize", 256},
      {"ImageRowCount", 32},
  };
  return limits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PICTOREEL_QUIET", "1", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string& folder = Folder();
  folder = (std::filesystem::temp_directory_path() / "pictoreel-fuzz-script-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "fuzz_script: cannot make a folder for the pictures\n");
    std::abort();
  }
  for (const auto& [name, bytes] : fuzzpics::Pictures()) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  }
  std::ofstream(folder + "/notes.txt") << "not a picture\n";
  std::atexit(RemoveFolder);
  if (chdir(folder.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxScriptBytes) return -1;  // not kept in the corpus
  std::ostringstream out, err;
  {
    TScriptRunner runner(out);
    runner.SetLimits(Limits());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    runner.Run(in, err);
  }
  return 0;
}
