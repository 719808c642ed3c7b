#include "shell/command_line.h"

#include "model/picture_names.h"
#include "platform/fs/find_files.h"

namespace shell {
namespace {

// `path` with control characters written as \xNN, so a message stays one line.
std::string Printable(const std::string& path) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// Appends the pictures of `folder` (with its '/') in name order, and `also` (a name in it)
// whatever its extension; returns the index `also` got, or -1.
int AddFolderPictures(const TFileSystemView& fs, const std::string& folder, const std::string& also,
                      std::vector<std::string>& pictures) {
  int index = -1;
  for (const std::string& name : fs.List(folder)) {
    const bool wanted = !also.empty() && name == also;
    if (!wanted && !carousel::IsPictureFileName(name)) continue;
    if (wanted) index = static_cast<int>(pictures.size());
    pictures.push_back(folder + name);
  }
  return index;
}

}  // namespace

TFileSystemView RealFileSystem() {
  TFileSystemView fs;
  fs.Kind = platform::PathKind;
  fs.List = [](const std::string& folder) { return platform::FindFiles(folder + "*"); };
  return fs;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const TFileSystemView& fs) {
  TCommandLine line;
  if (!args.empty() && args[0] == "/ih") {
    line.info = true;
    return line;
  }
  std::vector<std::string> paths;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.help = true;
      return line;
    } else if (options && arg == "--version") {
      line.version = true;
      return line;
    } else if (options && arg == "--folder") {
      if (i + 1 < args.size() && !args[i + 1].empty()) line.pictureFolder = WithSlash(args[i + 1]);
      ++i;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) return line;

  const auto unusable = [&](const std::string& path, TPathKind kind, const char* outcome) {
    line.messages.push_back("pictoreel: " + Printable(path) +
                            (kind == TPathKind::kMissing ? ": no such file or folder"
                                                         : ": neither a file nor a folder") +
                            outcome);
  };
  const TPathKind first = fs.Kind(paths[0]);
  if (first == TPathKind::kMissing || first == TPathKind::kOther) {
    unusable(paths[0], first, "; showing the usual pictures");
    return line;
  }
  line.picturesGiven = true;
  if (paths.size() == 1 && first == TPathKind::kFile) {
    const std::string folder = platform::FolderPart(paths[0]);
    const int index =
        AddFolderPictures(fs, folder, platform::FileNamePart(paths[0]), line.pictures);
    if (index < 0) {  // a folder that cannot be listed still shows the file itself
      line.pictures.push_back(paths[0]);
      line.selected = static_cast<int>(line.pictures.size()) - 1;
    } else {
      line.selected = index;
    }
    return line;
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    const TPathKind kind = i == 0 ? first : fs.Kind(paths[i]);
    if (kind == TPathKind::kFolder) {
      AddFolderPictures(fs, WithSlash(paths[i]), "", line.pictures);
    } else if (kind == TPathKind::kFile) {
      line.pictures.push_back(paths[i]);
    } else {
      unusable(paths[i], kind, "; left out");
    }
  }
  return line;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  return ParseCommandLine(args, RealFileSystem());
}

std::string UsageText() {
  return "Usage: pictoreel [PATH...]\n"
         "       pictoreel --folder DIR\n"
         "Shows pictures (JPEG, PNG, BMP, GIF) in a carousel.\n"
         "\n"
         "  PATH          a folder shows its pictures; a picture file shows its folder with\n"
         "                that picture in front; several paths show exactly those pictures\n"
         "                (folders expanded) in the order given\n"
         "  --folder DIR  shows the pictures of DIR (path arguments take precedence)\n"
         "  --help, -h    prints this text and exits\n"
         "  --version     prints the version and exits\n"
         "  --            ends the options: what follows is a path, even if it starts with -\n"
         "\n"
         "Without a path the viewer shows the *.jpg files of the folder Images_Resized beside\n"
         "the program, or of the installed sample folder.\n"
         "Keys: arrows, Home, End, Page Up/Down and typing a name move through the pictures.\n";
}

}  // namespace shell
