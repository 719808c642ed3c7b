// Writes the seed corpus of the fuzz targets into OUT/decode and OUT/script:
//   fuzz_seeds OUT
// decode: a small picture of every format and variant (fuzz_pictures.h), and of WebP (still,
// animated, with an EXIF chunk), TIFF, HEIF, AVIF, JPEG XL and PNG with eXIf written by their
// own libraries (support/format_writers.h), and damaged files that once crashed a decoder
// (DamagedPictures). script: driver scripts over the pictures of
// fuzz_pictures.h that reach every command; fuzz/run.sh adds the scripts of docs/.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_pictures.h"
#include "support/format_writers.h"
#include "support/gif_files.h"

// x265, which encodes the HEIF seed for libheif, keeps a few small allocations of its own to the
// end of the process; LeakSanitizer is told so, and nothing else is left out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libx265.so\n";
}

namespace {

// The newer formats, each of a small picture turned as orientation 6 says where the format
// carries an orientation.
std::vector<std::pair<std::string, std::string>> PhotoFormatPictures() {
  TBitmap stored(16, 24);
  for (int y = 0; y < stored.Height(); ++y) {
    for (int x = 0; x < stored.Width(); ++x) {
      stored.SetPixel(x, y, 0xFF000000u | uint32_t(x * 15) << 16 | uint32_t(y * 10) << 8 | 0x60);
    }
  }
  TBitmap other(16, 24);
  other.Fill(0xFF2040E0u);
  const std::string png = testpics::EncodePng(testpics::MakeImage(16, 24, [&](int x, int y) {
    const uint32_t p = stored.Pixel(x, y);
    return testpics::Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
  }));
  return {
      {"j.webp", formatpics::Webp(stored, formatpics::kNoTag)},
      {"k.webp", formatpics::Webp(stored, 6)},
      {"l.webp", formatpics::AnimatedWebp(stored, other)},
      {"m.tif", formatpics::Tiff(stored, 6)},
      {"n.heic", formatpics::Heif(stored, 6, false)},
      {"o.avif", formatpics::Heif(stored, 6, true)},
      {"p.jxl", formatpics::Jxl(stored, 6)},
      {"q.png", formatpics::PngWithExif(png, 6)},
  };
}

// Files that crashed a decoder, decode seeds only (the scripts' folder stays undamaged): a 9 x 7
// GIF written by giflib whose first byte of pixel data (byte 99) is changed, which crashed
// SDL2_image's GIF loader.
std::vector<std::pair<std::string, std::string>> DamagedPictures() {
  std::string gif = giffiles::WriteGif({giffiles::TTables::kOwn, 3, {4}, false, true}, 9, 7);
  if (gif.size() <= 99) return {{"damaged-first-code.gif", ""}};
  gif[99] = static_cast<char>(gif[99] ^ 0x01);
  return {{"damaged-first-code.gif", gif}};
}

const std::vector<std::pair<std::string, std::string>>& Scripts() {
  static const std::vector<std::pair<std::string, std::string>> scripts{
      {"viewer.script", "size 320 200\nhost\nfolder *.jpg\nstart\nloader\nsettle 40\n"},
      {"formats.script",
       "size 256 160\nfolder *\nset ImageQuality iqFull\nstart\nloader\ntick 10\nselect 3\n"
       "tick 10\ndump -\n"},
      {"worked-example.script",
       "size 320 240\nset PictureWidth 150\nset PictureDistance 70\nadd-direct a.jpg\n"
       "add-direct b.jpg\nadd-direct c.jpg\nadd-direct d.png\nadd-direct e.png\nselect 2\n"
       "start\nloader\nsettle 30\ndump -\nevents -\n"},
      {"keys.script",
       "folder *.*\nstart\nkey Right\nkey End\ntick 5\nkey Home\nkey PageDown\nkey Enter\n"
       "char d\nkey Backspace\nkey Space\ntick 5\nevents -\n"},
      {"mouse.script",
       "host\nfolder *\nstart\nloader\ntick 3\nclick left 300 240\nmove 200 200\n"
       "press left 100 100\nmove 150 110\nrelease left 150 110\nwheel -120\nwheel 240\n"
       "dblclick 320 240\nclick right 10 10\ntick 5\n"},
      {"zoom-flip.script",
       "size 200 200\nfolder *.jpg\nset DefaultAlternatePicture f.gif\nset image 0 "
       "AlternatePictureLocation g.bmp\nstart\nloader\nzoom\ntick 10\nalternate\ntick 10\n"
       "zoom\ntick 10\n"},
      {"arrangements.script",
       "size 300 200\nfolder *\nset AnimationMode amImageStrip\nset ImageRowCount 3\nstart\n"
       "tick 5\nset AnimationMode amRoloDex\ntick 5\nset AnimationMode amConicalInnerBand\n"
       "tick 5\nset AnimationMode amBook\ntick 5\nset AnimationMode amImageBandRight\ntick 5\n"},
      {"scrollbar-glow.script",
       "size 320 240\nfolder *\nset scrollbar Visible true\nset scrollbar Width 200\n"
       "set Glow true\nset GlowSize 12\nset GlowColor 0xFF00FF\nset Mirror false\nset "
       "CaptionMode cmFullPath\nstart\nsettle 20\nclick left 160 230\ntick 5\n"},
      {"properties.script",
       "set ImageMode imAspectRatio\nset SelectedScaleFactor 2.5\nset AnimationFactor 3\n"
       "set ImageLoading ilLoadAll\nset KeyboardLookup true\nset MirrorTopAlpha 200\n"
       "set BackColor 0x80000005\nfolder *\nstart\nloader\nsettle 30\nresize 128 96\ntick 3\n"},
      {"device.script",
       "folder *.png\nfolder *.bmp\nstart\ntick 2\nlose-device\ntick 3\nset image 0 Caption "
       "hello\ndump -\n"},
  };
  return scripts;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out / "decode");
  std::filesystem::create_directories(out / "script");
  bool ok = true;
  for (const auto& [name, bytes] : fuzzpics::Pictures()) {
    ok = !bytes.empty() && WriteFile(out / "decode" / name, bytes) && ok;
  }
  for (const auto& [name, bytes] : PhotoFormatPictures()) {
    ok = !bytes.empty() && WriteFile(out / "decode" / name, bytes) && ok;
  }
  for (const auto& [name, bytes] : DamagedPictures()) {
    ok = !bytes.empty() && WriteFile(out / "decode" / name, bytes) && ok;
  }
  for (const auto& [name, text] : Scripts()) ok = WriteFile(out / "script" / name, text) && ok;
  if (!ok) {
    std::fprintf(stderr, "fuzz_seeds: cannot write every seed into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
