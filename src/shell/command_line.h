#pragma once
// What the viewer's command line asks for, decided by a pure function over a view of the file
// system, so every rule can be checked against a table of cases.

#include <functional>
#include <string>
#include <vector>

#include "platform/fs/path_kind.h"

namespace shell {

using platform::TPathKind;

// The file system as the command line sees it. The program passes RealFileSystem(); tests
// pass a made-up one.
struct TFileSystemView {
  // What `path` names (links followed).
  std::function<TPathKind(const std::string& path)> Kind;
  // The names in `folder` ("" is the current folder, otherwise it ends in '/'), sorted.
  std::function<std::vector<std::string>(const std::string& folder)> List;
};

// The view of the real file system.
TFileSystemView RealFileSystem();

// What the command line asks for.
struct TCommandLine {
  bool info = false;     // "/ih" as the first argument, exactly
  bool help = false;     // --help or -h: print the usage and exit
  bool version = false;  // --version: print the version and exit
  // From --folder DIR, with a trailing '/'; empty: the default. Path arguments replace it.
  std::string pictureFolder;
  // True when path arguments chose the pictures: exactly `pictures`, in this order.
  bool picturesGiven = false;
  std::vector<std::string> pictures;
  // The index in `pictures` of the picture to show first.
  int selected = 0;
  // Lines for standard error, about arguments that were not used.
  std::vector<std::string> messages;
};

// Reads the arguments after the program name.
//
// "/ih" as the first argument asks for the information box, and nothing else counts. Then
// --help (-h) and --version end the program before any window opens; "--folder DIR" picks a
// folder whose pictures are shown; "--" ends the options. Every other argument is a path:
// - one folder: its pictures (IsPictureFileName), in name order;
// - one file: the pictures of its folder, that file selected (it is shown even when its name
//   has no picture extension);
// - several paths: exactly those files, and the pictures of those folders, in the order given;
//   a path that names nothing usable is left out with a message.
// When the first path names nothing usable (missing, or neither a file nor a folder), the
// program starts as designed, with one message naming it, and the other paths are ignored.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const TFileSystemView& fs);

// ParseCommandLine over the real file system.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string UsageText();

}  // namespace shell
