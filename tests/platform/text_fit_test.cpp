// Shortening a line in its middle: what is kept from its start and its end, the extension,
// and the narrow limits where even the extension gives way.

#include "platform/gfx/text_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/utf8.h"

namespace {

// Ten pixels a character, whatever its UTF-8 length ("…" too).
int TenPerCharacter(const std::string& line) {
  int n = 0;
  for (size_t i = 0; i < line.size(); ++n) {
    const size_t len = platform::Utf8SequenceLength(line, i);
    i += len ? len : 1;
  }
  return 10 * n;
}

TEST(TextFitTest, LongLinesLoseTheirMiddleAndKeepTheirExtension) {
  struct Case {
    const char* line;
    int limit;
    const char* shown;
  } cases[] = {
      {"short.jpg", 90, "short.jpg"},
      {"short.jpg", 0, "short.jpg"},  // no limit
      {"very_long_begin_middle_end_part.jpg", 290, "very_long_be\u2026dle_end_part.jpg"},
      {"very_long_begin_middle_end_part.jpg", 285, "very_long_be\u2026le_end_part.jpg"},
      {"very_long_begin_middle_end_part.jpg", 60, "v\u2026.jpg"},
      // Too long to be an extension, or a dot that starts the name: no extension is kept.
      {"archive.averyverylongsuffix", 100, "archi\u2026ffix"},
      {".hidden_settings_file", 100, ".hidd\u2026file"},
      // Not even "…" and the extension fit: the extension gives way too, then all of it.
      {"abcdefghij.jpeg", 40, "ab\u2026g"},
      {"abcdefghij.jpeg", 5, "\u2026"},
      // Characters of several bytes are kept or dropped whole.
      {"日本語のとても長い名前.jpg", 100, "日本語\u2026名前.jpg"},
  };
  for (const Case& k : cases) {
    const std::string shown = platform::MiddleEllipsis(k.line, k.limit, TenPerCharacter);
    EXPECT_EQ(shown, k.shown) << k.line << " in " << k.limit;
    if (k.limit >= 10) {
      EXPECT_LE(TenPerCharacter(shown), k.limit) << k.line;
    }
  }
}

}  // namespace
