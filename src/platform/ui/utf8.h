#pragma once
// Telling well-formed UTF-8 from other bytes, for text that comes from file names.

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence starting at text[i] (1 for ASCII),
// or 0 when the bytes there are no UTF-8: stray continuation bytes, cut-off
// sequences, overlong forms, surrogates and values above U+10FFFF.
inline size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
  if (len == 0 || i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (len > 1) {
    const auto c1 = static_cast<unsigned char>(text[i + 1]);
    if ((len == 2 && c < 0xC2) || (len == 3 && c == 0xE0 && c1 < 0xA0) ||
        (len == 3 && c == 0xED && c1 >= 0xA0) || (len == 4 && c == 0xF0 && c1 < 0x90) ||
        (len == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90)))) {
      return 0;
    }
  }
  return len;
}

}  // namespace platform
