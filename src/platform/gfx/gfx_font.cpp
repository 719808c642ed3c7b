// Text fonts: fontconfig finds the file for a face name ("Arial" resolves to a
// metric-compatible font), SDL2_ttf renders. A rendered text is kept as a texture
// and drawn again with the colour of each call.

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/gfx/sdl_gfx.h"
#include "platform/memory/large_blocks.h"
#include "platform/ui/utf8.h"

namespace {

// The font file fontconfig picks for a face, or "" when none is found.
std::string FindFontFile(const std::string& face, bool bold, bool italic) {
  if (!FcInit()) return {};
  // fontconfig keeps its configuration for the whole process, partly behind encoded offsets
  // that leak checkers cannot follow; freeing it at exit keeps LeakSanitizer's report to our
  // own leaks. Nothing of fontconfig's is used after exit begins: fonts keep only the path.
  static const bool releasedAtExit = std::atexit(FcFini) == 0;
  (void)releasedAtExit;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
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

class TSdlGfxFont final : public IGfxFont {
 public:
  TSdlGfxFont(TSdlGfxDevice* device, TTF_Font* font) : device_(device), font_(font) {
    device->AddRef();
  }
  ~TSdlGfxFont() override {
    DropCache();
    TTF_CloseFont(font_);
    device_->Release();
  }

  int DrawText(const std::string& text, TRect& rect, uint32_t format, uint32_t argb) override {
    platform::GfxCalled(device_->Probe(), "DrawText");
    const std::string utf8 = ShowableUtf8(text);
    int w = 0, h = 0;
    Measure(utf8, w, h);
    if (format & gfx::kTextCalcRect) {
      rect.Right = rect.Left + w;
      rect.Bottom = rect.Top + h;
      return h;
    }
    if (w == 0 || device_->IsLost() || !device_->Bind()) return h;
    SDL_Texture* tex = Rendered(utf8);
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

 private:
  // Width of the widest line and the height of all lines.
  void Measure(const std::string& utf8, int& w, int& h) {
    const int lineHeight = TTF_FontHeight(font_);
    w = 0;
    h = 0;
    if (utf8.empty()) return;
    size_t start = 0;
    while (true) {
      const size_t end = utf8.find('\n', start);
      const std::string line = utf8.substr(start, end == std::string::npos ? end : end - start);
      int lw = 0, lh = 0;
      if (!line.empty() && TTF_SizeUTF8(font_, line.c_str(), &lw, &lh) == 0) w = std::max(w, lw);
      h += lineHeight;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  SDL_Texture* Rendered(const std::string& utf8) {
    if (auto it = cache_.find(utf8); it != cache_.end()) return it->second;
    if (cache_.size() >= kCacheSize) DropCache();
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = utf8.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(font_, utf8.c_str(), white)
                         : TTF_RenderUTF8_Blended_Wrapped(font_, utf8.c_str(), white, 0);
    if (!s) return nullptr;
    SDL_Texture* tex = nullptr;
    {
      const platform::TSdlTexturePixels pixels;  // kept in the cache
      tex = SDL_CreateTextureFromSurface(device_->Renderer(), s);
    }
    SDL_FreeSurface(s);
    if (tex) cache_[utf8] = tex;
    return tex;
  }

  void DropCache() {
    if (device_->Context()->alive) {
      for (auto& [text, tex] : cache_) SDL_DestroyTexture(tex);
    }
    cache_.clear();
  }

  static constexpr size_t kCacheSize = 64;
  TSdlGfxDevice* device_;
  TTF_Font* font_;
  std::map<std::string, SDL_Texture*> cache_;
};

}  // namespace

HRESULT GfxCreateFont(IGfxDevice* device, int height, uint32_t weight, bool italic,
                      const std::string& faceName, TComPtr<IGfxFont>& out) {
  out.Reset();
  if (!device) return D3DERR_INVALIDCALL;
  auto* dev = static_cast<TSdlGfxDevice*>(device);
  platform::GfxCalled(dev->Probe(), "CreateFont");
  if (platform::GfxFails(dev->Probe(), "CreateFont")) return E_OUTOFMEMORY;
  if (!TTF_WasInit() && TTF_Init() != 0) return E_FAIL;
  const std::string file = FindFontFile(faceName, weight >= 600, italic);
  if (file.empty()) return E_FAIL;
  // A negative height is the character (em) height in pixels, a positive one the
  // cell height; 0 asks for a default size.
  const int size = height < 0 ? -height : height == 0 ? 16 : height;
  TTF_Font* font = TTF_OpenFont(file.c_str(), std::min(size, 2000));
  if (!font) return E_FAIL;
  if (height > 0 && TTF_FontHeight(font) > height) {
    const int fitted = std::max(1, height * height / TTF_FontHeight(font));
    TTF_CloseFont(font);
    font = TTF_OpenFont(file.c_str(), fitted);
    if (!font) return E_FAIL;
  }
  out = TComPtr<IGfxFont>::Attach(new TSdlGfxFont(dev, font));
  return S_OK;
}
