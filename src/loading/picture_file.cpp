#include "loading/picture_file.h"

#include <cstdio>
#include <cstdlib>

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

void Report(const char* what, const std::string& fileName, const std::string& reason) {
  if (!PictureDiagnosticsEnabled()) return;
  std::fprintf(stderr, "pictoreel: %s %s: %s\n", what, Printable(fileName).c_str(),
               Printable(reason).c_str());
}

}  // namespace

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
  switch (status) {
    case platform::TDecodeStatus::kDecoded:
      break;
    case platform::TDecodeStatus::kCannotOpen:
      Report("cannot open", FileName, reason);
      bitmap->SetSize(0, 0);
      break;
    case platform::TDecodeStatus::kCannotDecode:
      Report("cannot decode", FileName, reason);
      throw EInvalidGraphic("cannot decode " + FileName + ": " + reason);
  }
  return bitmap;
}

void LoadPictureFromFile(TPicture& Picture, const std::string& FileName) {
  Picture.SetGraphic(LoadPictureFile(FileName));
}
