#include "loading/picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <unordered_set>

#include "platform/imaging/picture_decoder.h"

namespace {

// The name as it may be printed: control characters and bytes above 0x7E are
// written as \xNN, so no name can move the cursor or change the terminal.
std::string Printable(const std::string& name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += ch;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// Whether this is the first failure of the file: a picture that cannot be shown is decoded
// again whenever its entry is queued again, and the user needs to hear of it once.
bool FirstFailureOf(const std::string& fileName) {
  static std::mutex mutex;
  static std::unordered_set<std::string> reported;
  std::lock_guard lock(mutex);
  return reported.insert(fileName).second;
}

// One line on stderr, once per file: "pictoreel: PATH: cannot open: No such file or
// directory", "pictoreel: PATH: cannot be decoded (the file is empty)".
void Report(platform::TDecodeStatus status, const std::string& fileName,
            const std::string& reason) {
  if (!PictureDiagnosticsEnabled()) return;
  try {
    if (!FirstFailureOf(fileName)) return;
  } catch (const std::exception&) {
    // No memory to remember it by: better said twice than not at all.
  }
  const std::string name = Printable(fileName);
  const std::string why = Printable(reason.empty() ? std::string("unknown reason") : reason);
  if (status == platform::TDecodeStatus::kCannotDecode) {
    std::fprintf(stderr, "pictoreel: %s: cannot be decoded (%s)\n", name.c_str(), why.c_str());
  } else {
    std::fprintf(stderr, "pictoreel: %s: %s\n", name.c_str(), why.c_str());
  }
}

// A file that cannot be opened leaves an empty bitmap; one that cannot be decoded raises
// EInvalidGraphic. Both are reported once.
void Finish(platform::TDecodeStatus status, const std::string& fileName, const std::string& reason,
            TBitmap& bitmap) {
  switch (status) {
    case platform::TDecodeStatus::kDecoded:
      break;
    case platform::TDecodeStatus::kCannotOpen:
      Report(status, fileName, reason);
      bitmap.SetSize(0, 0);
      break;
    case platform::TDecodeStatus::kCannotDecode:
      Report(status, fileName, reason);
      throw EInvalidGraphic("cannot decode " + fileName + ": " + reason);
  }
}

}  // namespace

namespace {
thread_local uint64_t decodesOnThisThread = 0;
}  // namespace

uint64_t PictureDecodesOnThisThread() {
  return decodesOnThisThread;
}

bool PictureDiagnosticsEnabled() {
  static const bool enabled = std::getenv("PICTOREEL_QUIET") == nullptr;
  return enabled;
}

std::unique_ptr<TBitmap> LoadPictureFile(const std::string& FileName) {
  int w = 0, h = 0;
  return LoadPictureFileCovering(FileName, 0, 0, w, h);
}

std::unique_ptr<TBitmap> LoadPictureFileCovering(const std::string& FileName, int Width, int Height,
                                                 int& OwnWidth, int& OwnHeight) {
  ++decodesOnThisThread;
  auto bitmap = std::make_unique<TBitmap>();
  std::string reason;
  platform::TPictureSize own;
  const platform::TDecodeStatus status =
      Width > 0 && Height > 0
          ? platform::DecodePictureFileCovering(FileName, Width, Height, *bitmap, &reason, &own)
          : platform::DecodePictureFile(FileName, *bitmap, &reason);
  if (!(Width > 0 && Height > 0)) own = platform::TPictureSize{bitmap->Width(), bitmap->Height()};
  OwnWidth = own.width;
  OwnHeight = own.height;
  Finish(status, FileName, reason, *bitmap);
  return bitmap;
}

std::unique_ptr<TBitmap> LoadPictureFileForCell(const std::string& FileName, int Width, int Height,
                                                const std::function<bool(int, int)>& ToCell,
                                                int& OwnWidth, int& OwnHeight, bool& CellSized) {
  CellSized = false;
  if (!(Width > 0 && Height > 0)) {
    return LoadPictureFileCovering(FileName, Width, Height, OwnWidth, OwnHeight);
  }
  ++decodesOnThisThread;
  auto bitmap = std::make_unique<TBitmap>();
  std::string reason;
  platform::TPictureSize own;
  const platform::TDecodeStatus status = platform::DecodePictureFileForCell(
      FileName, Width, Height,
      [&ToCell](platform::TPictureSize size) { return ToCell(size.width, size.height); }, *bitmap,
      CellSized, &reason, &own);
  OwnWidth = own.width;
  OwnHeight = own.height;
  Finish(status, FileName, reason, *bitmap);
  return bitmap;
}

void LoadPictureFromFile(TPicture& Picture, const std::string& FileName) {
  Picture.SetGraphic(LoadPictureFile(FileName));
}
