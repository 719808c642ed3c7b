// Text fonts: fontconfig finds the file for a face name ("Arial" resolves to a
// metric-compatible font), SDL2_ttf renders. Characters the face lacks are drawn with the
// first face fontconfig ranks for the name that has them, so names in any script show
// their letters. A rendered text is kept as a texture and drawn again with the colour of
// each call.

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/sdl_gfx.h"
#include "platform/gfx/text_fit.h"
#include "platform/memory/large_blocks.h"
#include "platform/ui/utf8.h"

namespace {

bool FontconfigReady() {
  if (!FcInit()) return false;
  // fontconfig keeps its configuration for the whole process, partly behind encoded offsets
  // that leak checkers cannot follow; freeing it at exit keeps LeakSanitizer's report to our
  // own leaks. Nothing of fontconfig's is kept between calls: fonts keep only paths.
  static const bool releasedAtExit = std::atexit(FcFini) == 0;
  (void)releasedAtExit;
  return true;
}

// The pattern fontconfig matches and sorts fonts by for a face, substituted and defaulted;
// null when it cannot be made.
FcPattern* FacePattern(const std::string& face, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// A font file and the face's index in it (collections hold several).
struct TFontFile {
  std::string path;
  int index = 0;
  bool operator==(const TFontFile&) const = default;
};

TFontFile FileOf(FcPattern* font) {
  TFontFile f;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
    f.path = reinterpret_cast<const char*>(file);
  }
  if (FcPatternGetInteger(font, FC_INDEX, 0, &f.index) != FcResultMatch) f.index = 0;
  return f;
}

// The font file fontconfig picks for a face; an empty path when none is found.
TFontFile FindFontFile(const std::string& face, bool bold, bool italic) {
  if (!FontconfigReady()) return {};
  FcPattern* pattern = FacePattern(face, bold, italic);
  if (!pattern) return {};
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  TFontFile file;
  if (match) {
    file = FileOf(match);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// A face's whole ascent and descent in pixels at the em size SDL_ttf opens it with, both
// rounded away from the baseline (SDL_ttf rounds the descent towards it, which can leave
// the lowest row of a descender outside the cell). False when FreeType cannot tell.
bool WholeExtent(const TFontFile& file, int size, int& ascent, int& descent) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  bool known = false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) == 0) {
    if (FT_IS_SCALABLE(face) &&
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) == 0) {
      const FT_Fixed scale = face->size->metrics.y_scale;
      const auto up = [](FT_Long v) {
        return static_cast<int>((std::max<FT_Long>(v, 0) + 63) / 64);
      };
      ascent = up(FT_MulFix(face->ascender, scale));
      descent = up(FT_MulFix(-face->descender, scale));
      known = true;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return known;
}

// Text as UTF-8: bytes that do not form UTF-8 are taken as Latin-1 characters, so
// every name can be shown.
std::string ShowableUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t len = platform::Utf8SequenceLength(text, i)) {
      out.append(text, i, len);
      i += len;
    } else {
      const auto c = static_cast<unsigned char>(text[i]);
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

// The character of the well-formed UTF-8 sequence of length len at text[i].
uint32_t CodePoint(const std::string& text, size_t i, size_t len) {
  const auto b = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[i + k]));
  };
  switch (len) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

std::vector<std::string> SplitLines(const std::string& utf8) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = utf8.find('\n', start);
    lines.push_back(utf8.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

class TSdlGfxFont final : public IGfxFont {
 public:
  TSdlGfxFont(TSdlGfxDevice* device, TTF_Font* font, TFontFile file, int size, std::string face,
              bool bold, bool italic)
      : device_(device), size_(size), faceName_(std::move(face)), bold_(bold), italic_(italic) {
    device->AddRef();
    faces_.push_back(MakeFace(font, std::move(file)));
  }
  ~TSdlGfxFont() override {
    DropCache();
    for (TFace& f : faces_) TTF_CloseFont(f.font);
    device_->Release();
  }

  int DrawText(const std::string& text, TRect& rect, uint32_t format, uint32_t argb) override {
    platform::GfxCalled(device_->Probe(), "DrawText");
    const bool whole = (format & gfx::kTextFullHeight) != 0;
    std::string utf8 = ShowableUtf8(text);
    if (format & gfx::kTextMiddleEllipsis) utf8 = Fitted(utf8, rect.Width(), whole);
    const TLayout& layout = Laid(utf8, whole);
    const int w = layout.width, h = layout.height;
    if (format & gfx::kTextCalcRect) {
      rect.Right = rect.Left + w;
      rect.Bottom = rect.Top + h;
      return h;
    }
    if (w == 0 || device_->IsLost() || !device_->Bind()) return h;
    SDL_Texture* tex = Rendered(utf8, layout);
    if (!tex) return 0;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb));
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(argb >> 24));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const SDL_Rect dst{rect.Left, rect.Top, tw, th};
    device_->BeforeRendererDraws(dst);
    SDL_RenderCopy(device_->Renderer(), tex, nullptr, &dst);
    device_->RendererDrew(dst);
    return h;
  }

  int MissingGlyphs(const std::string& text) override {
    const std::string utf8 = ShowableUtf8(text);
    ResolveFallbacks(utf8);
    int missing = 0;
    for (size_t i = 0; i < utf8.size();) {
      const size_t len = platform::Utf8SequenceLength(utf8, i);
      const uint32_t c = CodePoint(utf8, i, len);
      i += len;
      if (c >= 0x20 && FaceFor(c) == 0 && !TTF_GlyphIsProvided32(faces_[0].font, c)) ++missing;
    }
    return missing;
  }

 private:
  // One face the text is drawn with: the font's own first, then the fallbacks.
  struct TFace {
    TTF_Font* font = nullptr;
    TFontFile file;
    int ascent = 0;                           // SDL_ttf's, where its rendering puts the baseline
    int height = 0;                           // SDL_ttf's cell, the height of what it renders
    int wholeAscent = -1, wholeDescent = -1;  // -1 until asked for
  };
  // Characters of one face in a row, and their advance.
  struct TRun {
    size_t face = 0;
    std::string text;
    int width = 0;
  };
  struct TLine {
    std::vector<TRun> runs;
    int width = 0, ascent = 0, height = 0;
  };
  struct TLayout {
    std::vector<TLine> lines;
    int width = 0, height = 0;
    // Drawn by placing each run's rendering; otherwise as SDL_ttf renders the whole text.
    bool composed = false;
    bool whole = false;  // lines hold their faces' whole extent
  };

  static constexpr size_t kCacheSize = 64;
  static constexpr size_t kMaxFaces = 16;
  static constexpr size_t kMaxKnownCharacters = 4096;
  static constexpr int kMaxSide = 16384;

  static TFace MakeFace(TTF_Font* font, TFontFile file) {
    TFace f;
    f.font = font;
    f.file = std::move(file);
    f.ascent = TTF_FontAscent(font);
    f.height = TTF_FontHeight(font);
    return f;
  }

  // The face's ascent and descent: its whole extent, or SDL_ttf's cell.
  std::pair<int, int> Extent(size_t i, bool whole) {
    TFace& f = faces_[i];
    if (!whole) return {f.ascent, f.height - f.ascent};
    if (f.wholeAscent < 0) {
      int a = 0, d = 0;
      if (!WholeExtent(f.file, size_, a, d)) a = d = 0;
      // Never less than the cell, which SDL_ttf's rendering fills.
      f.wholeAscent = std::max(a, f.ascent);
      f.wholeDescent = std::max(d, f.height - f.ascent);
    }
    return {f.wholeAscent, f.wholeDescent};
  }

  // The face that draws a character: the font's own when it has the character or no
  // installed face has it (it then shows the face's box), else the fallback found for it.
  size_t FaceFor(uint32_t c) const {
    if (c < 0x20 || TTF_GlyphIsProvided32(faces_[0].font, c)) return 0;
    const auto it = fallbackOf_.find(c);
    return it == fallbackOf_.end() ? 0 : it->second;
  }

  // Finds faces for the characters of utf8 the font's own face lacks, with one sorted list
  // of the fonts fontconfig ranks for the face, taking for each character the first that
  // has it.
  void ResolveFallbacks(const std::string& utf8) {
    std::vector<uint32_t> missing;
    for (size_t i = 0; i < utf8.size();) {
      const size_t len = platform::Utf8SequenceLength(utf8, i);
      const uint32_t c = CodePoint(utf8, i, len);
      i += len;
      if (c < 0x20 || fallbackOf_.count(c) || TTF_GlyphIsProvided32(faces_[0].font, c)) continue;
      if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    if (missing.empty()) return;
    if (fallbackOf_.size() + missing.size() > kMaxKnownCharacters) fallbackOf_.clear();
    for (const uint32_t c : missing) fallbackOf_[c] = 0;
    if (!FontconfigReady()) return;
    FcPattern* pattern = FacePattern(faceName_, bold_, italic_);
    if (!pattern) return;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int k = 0; sorted && k < sorted->nfont && !missing.empty(); ++k) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(sorted->fonts[k], FC_CHARSET, 0, &has) != FcResultMatch) continue;
      std::vector<uint32_t> covered;
      for (const uint32_t c : missing) {
        if (FcCharSetHasChar(has, c)) covered.push_back(c);
      }
      if (covered.empty()) continue;
      const size_t face = FallbackFace(FileOf(sorted->fonts[k]));
      if (face == 0) continue;
      for (const uint32_t c : covered) {
        if (!TTF_GlyphIsProvided32(faces_[face].font, c)) continue;
        fallbackOf_[c] = face;
        missing.erase(std::find(missing.begin(), missing.end(), c));
      }
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
  }

  // The index of the face of file among faces_, opened at the font's size when new; 0 when
  // it cannot be opened or no more faces are kept.
  size_t FallbackFace(const TFontFile& file) {
    if (file.path.empty()) return 0;
    for (size_t i = 1; i < faces_.size(); ++i) {
      if (faces_[i].file == file) return i;
    }
    if (faces_[0].file == file || faces_.size() >= kMaxFaces) return 0;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size_, file.index);
    if (!font) return 0;
    faces_.push_back(MakeFace(font, file));
    return faces_.size() - 1;
  }

  // The line split into runs of one face each, measured.
  TLine LayLine(const std::string& line, bool whole) {
    TLine out;
    for (size_t i = 0; i < line.size();) {
      const size_t len = platform::Utf8SequenceLength(line, i);
      const size_t face = FaceFor(CodePoint(line, i, len));
      if (out.runs.empty() || out.runs.back().face != face) out.runs.push_back({face, {}, 0});
      out.runs.back().text.append(line, i, len);
      i += len;
    }
    int descent = 0;
    if (out.runs.empty()) std::tie(out.ascent, descent) = Extent(0, whole);
    for (TRun& run : out.runs) {
      int w = 0;
      if (TTF_SizeUTF8(faces_[run.face].font, run.text.c_str(), &w, nullptr) == 0) run.width = w;
      out.width += run.width;
      const auto [a, d] = Extent(run.face, whole);
      out.ascent = std::max(out.ascent, a);
      descent = std::max(descent, d);
    }
    out.height = out.ascent + descent;
    return out;
  }

  // The lines of utf8 laid out in faces; the last layout is kept, since a caption is
  // measured and drawn with the same text frame after frame.
  const TLayout& Laid(const std::string& utf8, bool whole) {
    if (laidValid_ && laidWhole_ == whole && laidText_ == utf8) return laid_;
    ResolveFallbacks(utf8);
    laid_ = TLayout{};
    laid_.composed = whole;
    laid_.whole = whole;
    if (!utf8.empty()) {
      for (const std::string& line : SplitLines(utf8)) {
        TLine l = LayLine(line, whole);
        laid_.width = std::max(laid_.width, l.width);
        laid_.height += l.height;
        for (const TRun& run : l.runs) laid_.composed = laid_.composed || run.face != 0;
        laid_.lines.push_back(std::move(l));
      }
    }
    laidText_ = utf8;
    laidWhole_ = whole;
    laidValid_ = true;
    return laid_;
  }

  // The width of one line in its faces.
  int LineWidth(const std::string& line, bool whole) { return LayLine(line, whole).width; }

  // Each line of utf8 that is wider than limit, shortened in its middle with "…"; the last
  // result is kept, as for the layout.
  std::string Fitted(const std::string& utf8, int limit, bool whole) {
    if (limit <= 0 || utf8.empty()) return utf8;
    if (fittedValid_ && fittedLimit_ == limit && fittedWhole_ == whole && fittedFrom_ == utf8) {
      return fitted_;
    }
    ResolveFallbacks(utf8 + platform::kEllipsisUtf8);
    std::string out;
    bool first = true;
    for (const std::string& line : SplitLines(utf8)) {
      if (!first) out += '\n';
      first = false;
      out += platform::MiddleEllipsis(line, limit,
                                      [&](const std::string& l) { return LineWidth(l, whole); });
    }
    fittedFrom_ = utf8;
    fittedLimit_ = limit;
    fittedWhole_ = whole;
    fitted_ = out;
    fittedValid_ = true;
    return out;
  }

  SDL_Texture* Rendered(const std::string& utf8, const TLayout& layout) {
    // The same text is drawn differently as SDL_ttf renders it, composed in cells and
    // composed in whole lines.
    const auto key = std::make_pair(layout.composed ? (layout.whole ? 2 : 1) : 0, utf8);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (cache_.size() >= kCacheSize) DropCache();
    SDL_Surface* s = layout.composed ? Composed(layout) : Whole(utf8);
    if (!s) return nullptr;
    SDL_Texture* tex = nullptr;
    {
      const platform::TSdlTexturePixels pixels;  // kept in the cache
      tex = SDL_CreateTextureFromSurface(device_->Renderer(), s);
    }
    SDL_FreeSurface(s);
    if (tex) cache_[key] = tex;
    return tex;
  }

  // The text in the font's own face, as SDL_ttf renders it.
  SDL_Surface* Whole(const std::string& utf8) {
    const SDL_Color white{255, 255, 255, 255};
    TTF_Font* font = faces_[0].font;
    return utf8.find('\n') == std::string::npos
               ? TTF_RenderUTF8_Blended(font, utf8.c_str(), white)
               : TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, 0);
  }

  // The text's runs rendered each in its face and placed on their lines' baselines: white,
  // the coverage in alpha (where runs overlap, the larger coverage).
  SDL_Surface* Composed(const TLayout& layout) {
    // Beyond this no renderer makes a texture; such a text is not drawn.
    if (layout.width > kMaxSide || layout.height > kMaxSide) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    int top = 0;
    for (const TLine& line : layout.lines) {
      int x = 0;
      for (const TRun& run : line.runs) {
        const TFace& face = faces_[run.face];
        SDL_Surface* r = TTF_RenderUTF8_Blended(face.font, run.text.c_str(), white);
        if (r && r->format->format != SDL_PIXELFORMAT_ARGB8888) {
          SDL_Surface* converted = SDL_ConvertSurfaceFormat(r, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(r);
          r = converted;
        }
        if (r) {
          Place(*r, *out, x, top + line.ascent - face.ascent);
          SDL_FreeSurface(r);
        }
        x += run.width;
      }
      top += line.height;
    }
    return out;
  }

  // Lays the coverage of from over to with from's top-left at (x, y), within to.
  static void Place(const SDL_Surface& from, SDL_Surface& to, int x, int y) {
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(from.w, to.w - x), y1 = std::min(from.h, to.h - y);
    for (int row = y0; row < y1; ++row) {
      const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from.pixels) +
                                                          static_cast<ptrdiff_t>(row) * from.pitch);
      auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to.pixels) +
                                              static_cast<ptrdiff_t>(row + y) * to.pitch);
      for (int col = x0; col < x1; ++col) {
        const uint32_t a = std::max(src[col] >> 24, dst[col + x] >> 24);
        dst[col + x] = (a << 24) | 0x00FFFFFFu;
      }
    }
  }

  void DropCache() {
    if (device_->Context()->alive) {
      for (auto& [key, tex] : cache_) SDL_DestroyTexture(tex);
    }
    cache_.clear();
  }

  TSdlGfxDevice* device_;
  int size_;  // the em in pixels every face is opened at
  std::string faceName_;
  bool bold_, italic_;
  std::vector<TFace> faces_;
  // The face found for each character the own face lacks (0: none has it).
  std::unordered_map<uint32_t, size_t> fallbackOf_;
  std::map<std::pair<int, std::string>, SDL_Texture*> cache_;
  TLayout laid_;
  std::string laidText_;
  bool laidWhole_ = false, laidValid_ = false;
  std::string fittedFrom_, fitted_;
  int fittedLimit_ = 0;
  bool fittedWhole_ = false, fittedValid_ = false;
};

}  // namespace

void GfxPrepareFonts(const std::string& faceName) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  const TFontFile file = FindFontFile(faceName, false, false);
  if (file.path.empty()) return;
  if (TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 16, file.index)) TTF_CloseFont(font);
}

HRESULT GfxCreateFont(IGfxDevice* device, int height, uint32_t weight, bool italic,
                      const std::string& faceName, TComPtr<IGfxFont>& out) {
  out.Reset();
  if (!device) return D3DERR_INVALIDCALL;
  auto* dev = static_cast<TSdlGfxDevice*>(device);
  platform::GfxCalled(dev->Probe(), "CreateFont");
  if (platform::GfxFails(dev->Probe(), "CreateFont")) return E_OUTOFMEMORY;
  if (!TTF_WasInit() && TTF_Init() != 0) return E_FAIL;
  const bool bold = weight >= 600;
  const TFontFile file = FindFontFile(faceName, bold, italic);
  if (file.path.empty()) return E_FAIL;
  // A negative height is the character (em) height in pixels, a positive one the
  // cell height; 0 asks for a default size.
  int size = std::min(height < 0 ? -height : height == 0 ? 16 : height, 2000);
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
  if (!font) return E_FAIL;
  if (height > 0 && TTF_FontHeight(font) > height) {
    size = std::max(1, height * height / TTF_FontHeight(font));
    TTF_CloseFont(font);
    font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (!font) return E_FAIL;
  }
  out = TComPtr<IGfxFont>::Attach(new TSdlGfxFont(dev, font, file, size, faceName, bold, italic));
  return S_OK;
}
