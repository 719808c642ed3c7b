/*
 * Recognises picture files by the ending of their name alone; no file is opened, so the content
 * plays no part.
 */
#include "model/picture_names.h"

#include <array>
#include <string_view>

namespace carousel {

bool IsPictureFileName(const std::string& name) {
  static constexpr std::array<std::string_view, 14> kExtensions = {
      ".jpg",  ".jpeg", ".jpe",  ".jfif", ".png", ".bmp", ".gif",
      ".webp", ".avif", ".heic", ".heif", ".tif", ".tiff", ".jxl"};
  for (const std::string_view ext : kExtensions) {
    if (name.size() <= ext.size()) continue;  // ".png" alone is a hidden file's name, not a picture
    const size_t start = name.size() - ext.size();
    bool same = true;
    // Only A to Z are folded, so "A.JPG" matches ".jpg"; entries in the table must therefore be
    // lower case.
    for (size_t i = 0; i < ext.size() && same; ++i) {
      const char c = name[start + i];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == ext[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace carousel
