/*
 * Turns the viewer's arguments into a TCommandLine, reaching folders and standard input only
 * through the TFileSystemView it is given. One pass over the arguments sets the options and
 * gathers paths; the paths are expanded into pictures only afterwards, so -r also affects folders
 * named before it. TPictureCollector appends to the command line's picture list directly but holds
 * its reasons back until Finish, because their wording depends on whether any picture was found.
 * RealFileSystem supplies the view used outside tests.
 */
#include "shell/command_line.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "model/picture_names.h"
#include "platform/fs/find_files.h"

namespace shell {
namespace {

// `path` with control characters written as \xNN, so a message stays one line.
std::string Printable(const std::string& path) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : path) {
    // A plain char may be signed; a byte such as 0xC3 would then be negative and pass the test
    // below 0x20. Unsigned, bytes from 0x80 up are copied as they are, which keeps UTF-8 names
    // readable.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // High digit first: a newline, 0x0A, gives 0 and then a, written \x0a.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// An empty name stays empty because it means the current folder; adding a slash would turn it into
// the root.
std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// Why a path of this kind cannot be shown.
const char* KindReason(TPathKind kind) {
  switch (kind) {
    case TPathKind::kMissing:
      return "no such file or folder";
    case TPathKind::kDenied:
      return "permission denied";
    default:
      return "neither a file nor a folder";
  }
}

// A positive, finite number written in full ("2", "0.5"), or 0.
double PositiveNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The number must use up the whole text, so "2s" gives 0, and the finite test turns away "inf",
  // "nan" and an overflowing "1e999". Callers can take 0 as refusal, since no accepted value is 0.
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0) return 0;
  return value;
}

// The paths of standard input: one per line, blank lines and a carriage return before the
// newline left out. A line longer than any path can be is left out with a message.
std::vector<std::string> StandardInputPaths(const std::string& text,
                                            std::vector<std::string>& messages) {
  std::vector<std::string> paths;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only tests for blankness; spaces around a path are kept, since a file name may contain them.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() > PATH_MAX) {
      messages.push_back("pictoreel: a line of standard input is too long to be a path; left out");
      continue;
    }
    paths.push_back(std::move(line));
  }
  return paths;
}

// Collects the pictures of the given paths, with the reasons for what could not be used.
class TPictureCollector {
 public:
  // Keeps references to fs and line, so both must outlive the collector. The recursive flag is
  // fixed here, which is why the options must be read in full first.
  TPictureCollector(const TFileSystemView& fs, bool recursive, TCommandLine& line)
      : fs_(fs), recursive_(recursive), line_(line) {}

  void AddPath(const std::string& path) {
    const TPathKind kind = fs_.Kind(path);
    if (kind == TPathKind::kFolder) {
      const size_t before = line_.pictures.size();
      AddFolder(WithSlash(path));
      // An unchanged count means the folder gave nothing. If a listing failed, AddFolder has
      // already given the reason, and a second message is held back.
      if (line_.pictures.size() == before && !folderFailed_) {
        Reason(path, recursive_ ? "no pictures in this folder or its subfolders"
                                : "no pictures in this folder");
      }
      // Cleared for the next path, or one failed folder would silence the message for a later
      // empty one.
      folderFailed_ = false;
    } else if (kind == TPathKind::kFile) {
      // A file named outright is taken whatever its extension.
      line_.pictures.push_back(path);
    } else {
      Reason(path, KindReason(kind));
    }
  }

  // A single file: the pictures of its folder, that one in front. When its folder cannot be
  // listed, the file alone.
  void AddFileWithItsFolder(const std::string& path) {
    const std::string folder = platform::FolderPart(path);
    const std::string name = platform::FileNamePart(path);
    std::string error;
    int index = -1;
    for (const std::string& entry : fs_.List(folder, error)) {
      // The named file gets in even without a picture extension. Its index is read before it is
      // appended: opening c.jpg in a folder of a.jpg, b.txt and c.jpg gives pictures a.jpg and
      // c.jpg, with index 1.
      const bool wanted = entry == name;
      if (!wanted && !carousel::IsPictureFileName(entry)) continue;
      if (wanted) index = static_cast<int>(line_.pictures.size());
      line_.pictures.push_back(folder + entry);
    }
    // The listing failed or did not contain the name. The file is still shown, so the listing's
    // error is not reported.
    if (index < 0) {
      line_.pictures.push_back(path);
      index = static_cast<int>(line_.pictures.size()) - 1;
    }
    line_.selected = index;
  }

  // The messages, each ending in "; left out" when other pictures are shown.
  void Finish() {
    // Must run after the last path has been added, as a picture found late still changes the
    // ending of earlier reasons.
    const bool some = !line_.pictures.empty();
    for (const std::string& reason : reasons_) {
      line_.messages.push_back(reason + (some ? "; left out" : ""));
    }
    if (!some) {
      line_.nothingToShow = true;
      line_.messages.push_back("pictoreel: no picture to show");
    }
  }

 private:
  void Reason(const std::string& path, const std::string& why) {
    reasons_.push_back("pictoreel: " + Printable(path) + ": " + why);
  }

  // `folder` ends in '/'.
  void AddFolder(const std::string& folder) {
    // Marking the folder before listing it ends a walk through links that lead back to a parent.
    // Without recursion nothing is marked, so a folder given twice adds its pictures twice.
    if (recursive_ && !visited_.insert(fs_.Identity(folder)).second) return;
    std::string error;
    const std::vector<std::string> names = fs_.List(folder, error);
    if (!error.empty()) {
      Reason(folder, error);
      folderFailed_ = true;
      return;
    }
    for (const std::string& name : names) {
      const std::string path = folder + name;
      if (carousel::IsPictureFileName(name)) {
        // In a walk a subfolder may carry a picture's extension; without one, listing the
        // names is all it costs.
        if (!recursive_ || fs_.Kind(path) != TPathKind::kFolder) {
          line_.pictures.push_back(path);
          continue;
        }
      }
      // Descends at the point where the name stands in the list, so a.jpg, folder b and c.jpg give
      // a.jpg, the pictures of b, then c.jpg.
      if (recursive_ && fs_.Kind(path) == TPathKind::kFolder) AddFolder(path + '/');
    }
  }

  const TFileSystemView& fs_;
  const bool recursive_;
  TCommandLine& line_;
  std::vector<std::string> reasons_;
  // Kept across all given paths, not per path, and filled only in a recursive run.
  std::set<std::string> visited_;
  bool folderFailed_ = false;
};

}  // namespace

TFileSystemView RealFileSystem() {
  TFileSystemView fs;
  fs.Kind = platform::PathKind;
  fs.List = [](const std::string& folder, std::string& error) {
    std::vector<std::string> names = platform::FindFiles(folder + "*");
    // An empty list alone does not tell an empty folder from an unreadable one, so the reason is
    // asked for only then.
    if (names.empty()) error = platform::FolderReadError(folder);
    return names;
  };
  fs.Identity = [](const std::string& folder) {
    // Given a null buffer, realpath allocates the result, which must be freed. It fails on an
    // empty name, hence "."; when it fails otherwise, the path as given serves as the identity.
    char* resolved = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!resolved) return folder;
    std::string identity(resolved);
    std::free(resolved);
    return identity;
  };
  fs.ReadStandardInput = [] {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  };
  return fs;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const TFileSystemView& fs) {
  TCommandLine line;
  if (!args.empty() && args[0] == "/ih") {
    line.info = true;
    return line;
  }
  std::vector<std::string> paths;
  std::string folder;
  bool recursive = false;
  bool stdinRead = false;
  bool options = true;
  // Starts from a fresh TCommandLine, so options and messages gathered earlier do not survive next
  // to the error.
  const auto refuse = [&](const std::string& error) {
    line = TCommandLine{};
    line.usageError = "pictoreel: " + error;
    return line;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The empty check comes before arg[0] is read; an empty argument counts as a path.
    if (!options || arg.empty() || arg[0] != '-') {
      paths.push_back(arg);
      continue;
    }
    // An option's value: after '=' in the same argument, or the next argument.
    const auto value = [&](const std::string& name, std::string& out) {
      // For --scale=2 the name has 7 characters, so position 7 holds '=' and the value starts at
      // 8.
      if (arg.size() > name.size() && arg[name.size()] == '=') {
        out = arg.substr(name.size() + 1);
        return true;
      }
      if (arg != name || i + 1 >= args.size()) return false;
      // Advances the loop's own index, so the value is not read again as an argument. It is taken
      // even if it starts with '-'.
      out = args[++i];
      return true;
    };
    const auto named = [&](const std::string& name) {
      return arg == name || arg.rfind(name + "=", 0) == 0;
    };
    std::string text;
    if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      line = TCommandLine{};
      line.help = true;
      return line;
    } else if (arg == "--version") {
      line = TCommandLine{};
      line.version = true;
      return line;
    } else if (arg == "-r" || arg == "--recursive") {
      recursive = true;
    } else if (arg == "-") {
      // Standard input can be read through only once, so a second "-" adds nothing. Its paths take
      // the place where the first "-" stands among the others.
      if (!stdinRead) {
        stdinRead = true;
        for (std::string& path : StandardInputPaths(fs.ReadStandardInput(), line.messages)) {
          paths.push_back(std::move(path));
        }
      }
    } else if (named("--folder")) {
      if (!value("--folder", text) || text.empty()) return refuse("--folder needs a folder");
      folder = text;
    } else if (named("--slideshow")) {
      if (!value("--slideshow", text) || PositiveNumber(text) <= 0) {
        return refuse("--slideshow needs a number of seconds above 0");
      }
      line.slideshowSeconds = PositiveNumber(text);
    } else if (named("--scale")) {
      // Both limits are accepted; text that is not a number reads as 0 and fails the lower one.
      if (!value("--scale", text) || PositiveNumber(text) < 0.25 || PositiveNumber(text) > 8) {
        return refuse("--scale needs a number from 0.25 to 8");
      }
      line.scale = PositiveNumber(text);
    } else {
      return refuse("unknown option '" + Printable(arg) + "'");
    }
  }
  // The folder counts only if no path was gathered, and the last --folder wins.
  if (paths.empty() && !folder.empty()) paths.push_back(folder);
  // After "-" with no usable lines the parse goes on, so Finish reports that there is nothing to
  // show instead of the default pictures appearing.
  if (paths.empty() && !stdinRead) return line;

  line.picturesGiven = true;
  TPictureCollector collector(fs, recursive, line);
  // A single path that came from standard input is excluded: it shows just that file, without its
  // neighbours.
  if (paths.size() == 1 && !stdinRead && fs.Kind(paths[0]) == TPathKind::kFile) {
    collector.AddFileWithItsFolder(paths[0]);
  } else {
    for (const std::string& path : paths) collector.AddPath(path);
  }
  collector.Finish();
  return line;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  return ParseCommandLine(args, RealFileSystem());
}

// Written by hand, so a change to the options, the scale limits or the exit statuses has to be
// repeated here.
std::string UsageText() {
  return "Usage: pictoreel [OPTION...] [PATH...]\n"
         "Shows pictures (JPEG, PNG, BMP, GIF, WebP, TIFF, HEIC/HEIF, AVIF, JPEG XL) in a\n"
         "carousel.\n"
         "\n"
         "  PATH               a folder shows its pictures (.jpg .jpeg .jpe .jfif .png .bmp\n"
         "                     .gif .webp .tif .tiff .heic .heif .avif .jxl, in any case);\n"
         "                     a picture file shows its folder with that picture in front;\n"
         "                     several paths show exactly those pictures (folders\n"
         "                     expanded) in the order given\n"
         "  -                  reads paths from standard input, one per line\n"
         "  -r, --recursive    folders show the pictures of their subfolders too\n"
         "  --folder DIR       shows the pictures of DIR when no PATH is given\n"
         "  --slideshow SECS   moves on to the next picture every SECS seconds (after the\n"
         "                     last, back to the first); any key, click or wheel stops it\n"
         "  --scale F          sizes pictures and caption for a display scale of F (1 is\n"
         "                     96 dpi; by default the display's own)\n"
         "  -h, --help         prints this text and exits\n"
         "  --version          prints the version and exits\n"
         "  --                 ends the options: what follows is a path, even if it starts\n"
         "                     with -\n"
         "\n"
         "Without a path the viewer shows the *.jpg files of the folder Images_Resized beside\n"
         "the program, or of the installed sample folder. When no given path holds a picture\n"
         "it says why and exits with status 1; an unknown option exits with status 2.\n"
         "\n"
         "Keys: Left/Right, Home/End, Page Up/Down and typing a name move through the\n"
         "pictures; Enter shows the picture in front as large as the window allows (Enter,\n"
         "Escape or a click goes back); F11 switches fullscreen on and off; Escape leaves\n"
         "the large view or fullscreen, or else closes the viewer, as Ctrl+Q and Ctrl+W do.\n";
}

}  // namespace shell
