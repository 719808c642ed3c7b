#pragma once
// What the viewer's command line asks for, decided by a pure function over a view of the file
// system and of standard input, so every rule can be checked against a table of cases.

#include <functional>
#include <string>
#include <vector>

#include "platform/fs/path_kind.h"

namespace shell {

using platform::TPathKind;

// The world as the command line sees it. The program passes RealFileSystem(); tests pass a
// made-up one.
struct TFileSystemView {
  // What `path` names (links followed).
  std::function<TPathKind(const std::string& path)> Kind;
  // The names in `folder` ("" is the current folder, otherwise it ends in '/'), sorted; on
  // failure an empty list and `error` set to the reason ("permission denied", ...).
  std::function<std::vector<std::string>(const std::string& folder, std::string& error)> List;
  // One name for a folder whatever path reaches it (links resolved), so that a walk through
  // subfolders enters each folder once.
  std::function<std::string(const std::string& folder)> Identity;
  // Standard input, whole; read only when "-" is given.
  std::function<std::string()> ReadStandardInput;
};

// The view of the real file system and the process's standard input.
TFileSystemView RealFileSystem();

// What the command line asks for.
struct TCommandLine {
  bool info = false;     // "/ih" as the first argument, exactly
  bool help = false;     // --help or -h: print the usage and exit
  bool version = false;  // --version: print the version and exit
  // Not empty: the arguments cannot be used; print it, then the usage, and exit with status 2.
  std::string usageError;
  // True when paths were given and none of them gave a picture: print the messages and exit
  // with status 1, without a window.
  bool nothingToShow = false;
  // True when paths chose the pictures: exactly `pictures`, in this order.
  bool picturesGiven = false;
  std::vector<std::string> pictures;
  // The index in `pictures` of the picture to show first.
  int selected = 0;
  // Lines for standard error, about arguments that were not used.
  std::vector<std::string> messages;
  // --slideshow SECONDS: the time each picture stands before the next; 0 without a slideshow.
  double slideshowSeconds = 0;
  // --scale F: the display scale to use instead of the one the display reports; 0: the display's.
  double scale = 0;
};

// Reads the arguments after the program name.
//
// "/ih" as the first argument asks for the information box, and nothing else counts. Options
// come before "--", which makes every later argument a path:
// - --help (-h) and --version end the program before any window opens;
// - --folder DIR (--folder=DIR) shows the pictures of DIR when no path is given;
// - -r (--recursive) takes the pictures of folders' subfolders too, in name order, each folder
//   once however many links lead to it;
// - "-" reads newline-separated paths from standard input (blank lines skipped);
// - --slideshow SECONDS moves on one picture every SECONDS;
// - --scale F sets the display scale;
// - any other argument starting with '-' is refused (usageError).
// Every other argument is a path:
// - one folder: its pictures (IsPictureFileName), in name order;
// - one file: the pictures of its folder, that file selected (it is shown even when its name
//   has no picture extension);
// - several paths: exactly those files, and the pictures of those folders, in the order given.
// A path that names nothing usable (missing, not readable, neither file nor folder) is left out
// with a message; when nothing is left to show, nothingToShow is set with the reasons.
// Without any path the viewer starts as designed.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const TFileSystemView& fs);

// ParseCommandLine over the real file system.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string UsageText();

}  // namespace shell
