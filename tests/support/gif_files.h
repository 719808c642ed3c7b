#pragma once
// GIFs of every kind the decoders must read alike, written by giflib's encoder at run time: the
// colour tables, graphic control blocks, extensions, placements on the screen, interlacing and
// frames are chosen per file (TGifKind).

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace giffiles {

enum class TTables { kGlobal, kOwn, kBoth, kNone };

struct TGifKind {
  TTables tables = TTables::kGlobal;
  int tableBits = 8;          // colours in the image's table: 2 to the tableBits
  std::vector<int> controls;  // graphic control blocks before the image: transparent index or -1
  bool interlaced = false;
  bool comment = false;  // a comment and an application block before the image
  int left = 0, top = 0;
  int screenWidth = 0, screenHeight = 0;  // 0: the image's size
  bool secondFrame = false;
};

inline int Append(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

inline std::vector<GifColorType> Colours(int count, int seed) {
  std::vector<GifColorType> colours;
  for (int i = 0; i < count; ++i) {
    colours.push_back(GifColorType{static_cast<GifByteType>(i * 37 + seed),
                                   static_cast<GifByteType>(255 - i * 11),
                                   static_cast<GifByteType>(i * 101 + seed * 3)});
  }
  return colours;
}

// Indices of varied values, up to the LZW code size's (beyond a 2-colour table).
inline std::vector<GifPixelType> Indices(int bits, int w, int h, uint32_t seed) {
  const uint32_t values = 1u << (bits < 2 ? 2 : bits);
  std::vector<GifPixelType> indices(static_cast<size_t>(w) * h);
  for (auto& index : indices) {
    seed = seed * 1664525u + 1013904223u;
    index = static_cast<GifPixelType>((seed >> 16) % values);
  }
  return indices;
}

// The GIF's bytes, written by giflib; empty on failure.
inline std::string WriteGif(const TGifKind& k, int w, int h) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Append, &error);
  if (!gif) return {};
  EGifSetGifVersion(gif, true);
  const int tableSize = 1 << k.tableBits;
  const std::vector<GifColorType> global = Colours(k.tables == TTables::kBoth ? 256 : tableSize, 1);
  const std::vector<GifColorType> own = Colours(tableSize, 7);
  ColorMapObject* globalMap = GifMakeMapObject(static_cast<int>(global.size()), global.data());
  ColorMapObject* ownMap = GifMakeMapObject(tableSize, own.data());
  const bool withGlobal = k.tables != TTables::kOwn;
  const bool withOwn = k.tables == TTables::kOwn || k.tables == TTables::kBoth;
  bool ok =
      EGifPutScreenDesc(gif, k.screenWidth ? k.screenWidth : w, k.screenHeight ? k.screenHeight : h,
                        8, 0, withGlobal ? globalMap : nullptr) == GIF_OK;
  if (k.comment) {
    ok = ok && EGifPutComment(gif, "made for the row decode") == GIF_OK;
    const GifByteType application[] = {'P', 'I', 'C', 'T', 'O', 'R', 'E', 'L', '1', '.', '0'};
    ok = ok && EGifPutExtension(gif, APPLICATION_EXT_FUNC_CODE, sizeof application, application) ==
                   GIF_OK;
  }
  for (const int transparent : k.controls) {
    const GifByteType control[] = {static_cast<GifByteType>(transparent >= 0 ? 1 : 0), 0, 0,
                                   static_cast<GifByteType>(transparent >= 0 ? transparent : 0)};
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
  }
  const int frames = k.secondFrame ? 2 : 1;
  for (int frame = 0; frame < frames && ok; ++frame) {
    std::vector<GifPixelType> indices = Indices(k.tableBits, w, h, 12345u + frame * 777u);
    ok = EGifPutImageDesc(gif, k.left, k.top, w, h, k.interlaced, withOwn ? ownMap : nullptr) ==
         GIF_OK;
    for (int y = 0; y < h && ok; ++y) {
      ok = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
    }
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(globalMap);
  GifFreeMapObject(ownMap);
  if (!ok) return {};
  if (k.tables == TTables::kNone) {
    // Without any table: the global one goes, the size in the screen's flags stays.
    constexpr size_t kFlags = 10, kTable = 13;
    out[kFlags] = static_cast<char>(out[kFlags] & 0x7F);
    out.erase(kTable, size_t{3} << (1 + (out[kFlags] & 0x07)));
  }
  return out;
}

}  // namespace giffiles
