#pragma once
// A window thread for one test: an application on a manual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/app/application.h"

class AppTest : public ::testing::Test {
 protected:
  AppTest() : app_(std::make_unique<TManualClock>()) {}
  TApplication& App() { return app_; }
  void Advance(uint64_t ms) { app_.AdvanceTime(ms); }

 private:
  TApplication app_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pictoreel-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder with a trailing '/'.
  std::string Path() const { return path_ + "/"; }
  // Writes a file with the given content and returns its full path.
  std::string Write(const std::string& name, const std::string& content = "x") const {
    const std::string full = Path() + name;
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }

 private:
  std::string path_;
};
