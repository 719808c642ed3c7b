// make-samples OUTDIR
//
// Writes the sample pictures the viewer shows out of the box: about twenty
// JPEGs of varied sizes and aspect ratios, each with its own background and its
// name and size written large in the middle, so that a glance at the screen
// tells which file is where. Output is deterministic: the same build always
// writes the same bytes.
//
// Exit status: 0 on success, 1 when a file cannot be written, 2 on bad usage.

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Colours and the canvas

struct Rgb {
  float r, g, b;  // 0..255
};

// Interpolates linearly: t = 0 gives a and t = 1 gives b, so 100 towards 200 at 0.25 gives 125. t
// is not clamped here; the callers keep it within 0..1.
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Nothing is clamped here, so a factor above 1 may push a channel past 255; to_byte cuts it back
// when the pixel is stored.
Rgb scale(Rgb c, float k) {
  return {c.r * k, c.g * k, c.b * k};
}

// Eases from 0 at e0 to 1 at e1 and stays flat outside, with no visible kink at either end. e0 and
// e1 must differ, since their difference is the divisor. With 0.3, 0.7 and x = 0.4, t is 0.25 and
// the result about 0.156.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Clamping comes before the half is added, so the largest value cast is 255.5, which truncates to
// 255. The half turns truncation into rounding: 99.6 becomes 100.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// An RGB picture of 3 bytes per pixel, top row first and with no padding between rows.
// Compressor::compress relies on that packing when it passes a pitch of 0.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const unsigned char* data() const { return pixels_.data(); }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Does no bounds check, so the caller must know that the pixel exists; blend tests contains
  // first.
  Rgb get(int x, int y) const {
    const unsigned char* p = &pixels_[index(x, y)];
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
  }

  // Pixels outside are dropped silently. The label counts on this: where it is larger than the
  // picture, its overhanging parts are simply cut off.
  void set(int x, int y, Rgb c) {
    if (!contains(x, y)) return;
    unsigned char* p = &pixels_[index(x, y)];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
  }

  // Mixes with the rounded bytes already stored, so the order of drawing matters, and blending one
  // pixel twice gives a stronger result than blending it once.
  void blend(int x, int y, Rgb c, float alpha) {
    if (contains(x, y)) set(x, y, mix(get(x, y), c, alpha));
  }

 private:
  // The cast makes the arithmetic run in size_t, not int. In a picture 157 wide, pixel (2, 1)
  // starts at byte (157 + 2) * 3 = 477.
  std::size_t index(int x, int y) const { return (static_cast<std::size_t>(y) * width_ + x) * 3; }

  int width_;
  int height_;
  std::vector<unsigned char> pixels_;
};

// ---------------------------------------------------------------------------
// A 5x7 bitmap font with two rows of descenders, drawn as glyph sheets: each
// sheet lists the characters it holds and nine rows in which glyph i occupies
// columns 6i..6i+4 ('#' lit, '.' dark) followed by one separating space.

constexpr int kGlyphWidth = 5;
// Each sheet must supply this many rows, and the layout counts them all in a line's height even
// where the descender rows are dark.
constexpr int kGlyphRows = 9;  // 7 rows above the baseline, 2 of descender
constexpr int kCapHeight = 7;
// Serves both as the stride between glyphs in the sheet strings and as the step between characters
// in a label, so changing it means retyping the sheets.
constexpr int kAdvance = 6;     // glyph plus one column of spacing
constexpr int kLinePitch = 11;  // glyph rows plus two rows of spacing

struct GlyphSheet {
  std::string_view chars;
  std::array<std::string_view, kGlyphRows> rows;
};

// clang-format off
constexpr std::array kSheets = {
    GlyphSheet{"ABCDEFGHI",
               {".###. ####. .###. ####. ##### ##### .###. #...# .###.",
                "#...# #...# #...# #...# #.... #.... #...# #...# ..#..",
                "#...# #...# #.... #...# #.... #.... #.... #...# ..#..",
                "##### ####. #.... #...# ####. ####. #.### ##### ..#..",
                "#...# #...# #.... #...# #.... #.... #...# #...# ..#..",
                "#...# #...# #...# #...# #.... #.... #...# #...# ..#..",
                "#...# ####. .###. ####. ##### #.... .#### #...# .###.",
                "..... ..... ..... ..... ..... ..... ..... ..... .....",
                "..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    GlyphSheet{"JKLMNOPQR",
               {"..### #...# #.... #...# #...# .###. ####. .###. ####.",
                "...#. #..#. #.... ##.## #...# #...# #...# #...# #...#",
                "...#. #.#.. #.... #.#.# ##..# #...# #...# #...# #...#",
                "...#. ##... #.... #.#.# #.#.# #...# ####. #...# ####.",
                "...#. #.#.. #.... #...# #..## #...# #.... #.#.# #.#..",
                "#..#. #..#. #.... #...# #...# #...# #.... #..#. #..#.",
                ".##.. #...# ##### #...# #...# .###. #.... .##.# #...#",
                "..... ..... ..... ..... ..... ..... ..... ..... .....",
                "..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    GlyphSheet{"STUVWXYZ",
               {".#### ##### #...# #...# #...# #...# #...# #####",
                "#.... ..#.. #...# #...# #...# #...# #...# ....#",
                "#.... ..#.. #...# #...# #...# .#.#. .#.#. ...#.",
                ".###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#..",
                "....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#...",
                "....# ..#.. #...# .#.#. #.#.# #...# ..#.. #....",
                "####. ..#.. .###. ..#.. .#.#. #...# ..#.. #####",
                "..... ..... ..... ..... ..... ..... ..... .....",
                "..... ..... ..... ..... ..... ..... ..... ....."}},
    GlyphSheet{"abcdefghi",
               {"..... #.... ..... ....# ..... ..##. ..... #.... ..#..",
                "..... #.... ..... ....# ..... .#..# ..... #.... .....",
                ".###. #.##. .###. .##.# .###. .#... .#### #.##. .##..",
                "....# ##..# #.... #..## #...# ###.. #...# ##..# ..#..",
                ".#### #...# #.... #...# ##### .#... #...# #...# ..#..",
                "#...# #...# #...# #...# #.... .#... #...# #...# ..#..",
                ".#### ####. .###. .#### .###. .#... .#### #...# .###.",
                "..... ..... ..... ..... ..... ..... ....# ..... .....",
                "..... ..... ..... ..... ..... ..... .###. ..... ....."}},
    GlyphSheet{"jklmnopqr",
               {"...#. #.... .##.. ..... ..... ..... ..... ..... .....",
                "..... #.... ..#.. ..... ..... ..... ..... ..... .....",
                "..##. #..#. ..#.. ##.#. #.##. .###. ####. .#### #.##.",
                "...#. #.#.. ..#.. #.#.# ##..# #...# #...# #...# ##..#",
                "...#. ##... ..#.. #.#.# #...# #...# #...# #...# #....",
                "...#. #.#.. ..#.. #...# #...# #...# #...# #...# #....",
                "...#. #..#. .###. #...# #...# .###. ####. .#### #....",
                "#..#. ..... ..... ..... ..... ..... #.... ....# .....",
                ".##.. ..... ..... ..... ..... ..... #.... ....# ....."}},
    GlyphSheet{"stuvwxyz",
               {"..... .#... ..... ..... ..... ..... ..... .....",
                "..... .#... ..... ..... ..... ..... ..... .....",
                ".#### ###.. #...# #...# #...# #...# #...# #####",
                "#.... .#... #...# #...# #...# .#.#. #...# ...#.",
                ".###. .#... #...# #...# #.#.# ..#.. #...# ..#..",
                "....# .#..# #..## .#.#. #.#.# .#.#. #...# .#...",
                "####. ..##. .##.# ..#.. .#.#. #...# .#### #####",
                "..... ..... ..... ..... ..... ..... ....# .....",
                "..... ..... ..... ..... ..... ..... .###. ....."}},
    GlyphSheet{"0123456789",
               {".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###.",
                "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...#",
                "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...#",
                "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .####",
                "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....#",
                "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#.",
                ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##..",
                "..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
                "..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    GlyphSheet{" -_.?",
               {"..... ..... ..... ..... .###.",
                "..... ..... ..... ..... #...#",
                "..... ..... ..... ..... ....#",
                "..... .###. ..... ..... ...#.",
                "..... ..... ..... ..... ..#..",
                "..... ..... ..... .##.. .....",
                "..... ..... ##### .##.. ..#..",
                "..... ..... ..... ..... .....",
                "..... ..... ..... ..... ....."}},
};
// clang-format on

// Checked at compile time: a mistyped row would otherwise shift every glyph
// after it and garble the labels without any error.
constexpr bool sheets_well_formed() {
  // Walks each row of each sheet and stops at the first fault. It runs during compilation, through
  // the static_assert below, and costs nothing at run time.
  for (const GlyphSheet& sheet : kSheets) {
    const std::size_t n = sheet.chars.size();
    for (std::string_view row : sheet.rows) {
      // The last glyph has no separator after it, hence the minus one: 9 glyphs need 53 columns
      // and 10 need 59.
      if (row.size() != n * kAdvance - 1) return false;
      for (std::size_t i = 0; i < row.size(); ++i) {
        // Columns 5, 11, 17 and so on lie between glyphs and must be spaces; the others must be
        // '#' or '.'.
        const bool separator = i % kAdvance == kGlyphWidth;
        if (separator ? row[i] != ' ' : (row[i] != '#' && row[i] != '.')) return false;
      }
    }
  }
  return true;
}
static_assert(sheets_well_formed(),
              "glyph sheet rows must be 5 columns per glyph, space-separated");

// find_glyph takes the first sheet that holds a character, so a second drawing of the same
// character would never be shown. This check turns such a duplicate into a compile error.
constexpr bool sheets_have_unique_chars() {
  std::array<int, 128> seen{};
  for (const GlyphSheet& sheet : kSheets) {
    for (char c : sheet.chars) {
      const auto code = static_cast<unsigned char>(c);
      // The range test has to come first, because it keeps a code of 128 or more from indexing
      // past the table. The increment then marks the character as seen while testing its earlier
      // count.
      if (code >= seen.size() || seen[code]++ != 0) return false;
    }
  }
  return true;
}
static_assert(sheets_have_unique_chars(), "each character must appear in exactly one glyph sheet");

// The pointer refers to an element of kSheets, which lasts as long as the program, so a GlyphRef
// can be copied and kept freely.
struct GlyphRef {
  const GlyphSheet* sheet;
  std::size_t column;  // first column of the glyph within the sheet rows
};

GlyphRef find_glyph(char c) {
  for (const GlyphSheet& sheet : kSheets) {
    const std::size_t i = sheet.chars.find(c);
    // The index in chars becomes a column through the advance: 'c' is at index 2 of "abcdefghi",
    // so its glyph starts at column 12.
    if (i != std::string_view::npos) return {&sheet, i * kAdvance};
  }
  // '?' must stay in one of the sheets. Without it this call would look for '?' again and again
  // and never return.
  return find_glyph('?');  // characters the font lacks show as '?'
}

// ---------------------------------------------------------------------------
// Labels: light text with a dark outline and a soft drop shadow, legible on
// any of the backgrounds.

// A one-bit image with a margin, used to build the outline and the shadow.
class Mask {
 public:
  // Starts with all pixels dark and adds no margin of its own. The caller must make the mask large
  // enough for whatever will be grown or shifted in it.
  Mask(int width, int height)
      : width_(width), height_(height), bits_(static_cast<std::size_t>(width) * height, 0) {}
  int width() const { return width_; }
  int height() const { return height_; }
  // A position outside counts as dark. draw_label uses this when it looks up and to the left for
  // the shadow, where x or y minus the offset can be negative.
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && bits_[index(x, y)] != 0;
  }
  // The rectangle is clipped to the mask, so dilated can pass squares that stick out over the
  // edges.
  void fill_rect(int x0, int y0, int w, int h) {
    for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) bits_[index(x, y)] = 1;
  }
  // Grows every lit pixel into a square of side 2 * radius + 1, one axis at a time.
  Mask dilated(int radius) const {
    // The first pass widens sideways and the second stretches that result up and down. With radius
    // 1, one lit pixel becomes a run of 3 and then a 3x3 square. Two passes set 2 * (2r + 1)
    // pixels for a lone pixel, against (2r + 1) squared in one.
    Mask across(width_, height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (bits_[index(x, y)] != 0) across.fill_rect(x - radius, y, 2 * radius + 1, 1);
    // The second pass needs its own target. Writing into the mask being read would let freshly lit
    // pixels grow again and smear downwards to the edge.
    Mask result(width_, height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (across.bits_[index(x, y)] != 0) result.fill_rect(x, y - radius, 1, 2 * radius + 1);
    return result;
  }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  int width_;
  int height_;
  // One byte per pixel, 0 or 1, although the mask holds a single bit of information for each.
  std::vector<unsigned char> bits_;
};

// Width in font pixels, without the spacing column after the last character: "Ember" takes 5 * 6 -
// 1 = 29. It counts bytes, so it fits text with one byte per character.
int text_columns(std::string_view line) {
  return line.empty() ? 0 : static_cast<int>(line.size()) * kAdvance - 1;
}

struct Layout {
  std::vector<std::string> lines;
  int pixel_size = 1;  // screen pixels per font pixel
};

// Picks the larger of "Name WxH" on one line or name and size on two lines:
// wide pictures get one line, narrow ones two.
Layout choose_layout(const std::string& name, const std::string& size, int width, int height) {
  // The one-line form comes first, and since a later candidate must be strictly larger to replace
  // it, a tie keeps the label on one line.
  const std::array<std::vector<std::string>, 2> candidates = {
      std::vector<std::string>{name + " " + size}, std::vector<std::string>{name, size}};
  Layout best;
  // Starting below the smallest possible size of 1 guarantees that the first candidate is taken,
  // so the result is never left without lines.
  best.pixel_size = 0;
  for (const auto& lines : candidates) {
    int columns = 0;
    for (const auto& line : lines) columns = std::max(columns, text_columns(line));
    // Lines are 11 rows apart but the last one needs only its 9 glyph rows: one line takes 9 rows
    // and two take 20.
    const int rows = static_cast<int>(lines.size() - 1) * kLinePitch + kGlyphRows;
    // The label may fill 84% of the width and half of the height. "Fjord" at 400x1200 has 83
    // columns on one line, giving 336 / 83 = 4; on two lines the widest has 47, giving 7, so two
    // lines win. "Ember" at 1600x500 gets 16 on one line but 12 on two, where height is the limit.
    const int by_width = static_cast<int>(0.84 * width) / std::max(columns, 1);
    const int by_height = static_cast<int>(0.5 * height) / rows;
    // Whole pixel sizes keep the font's squares equal. The lower bound of 1 means that a tiny
    // picture still gets a label, even one that does not fit and is clipped.
    const int pixel_size = std::max(1, std::min(by_width, by_height));
    if (pixel_size > best.pixel_size) best = Layout{lines, pixel_size};
  }
  return best;
}

// Draws the text into a mask first, derives outline and shadow from it, and then colours the
// canvas in one pass. The background must already be painted, because the shadow darkens what is
// there.
void draw_label(Canvas& canvas, const std::string& name, const std::string& size) {
  const Layout layout = choose_layout(name, size, canvas.width(), canvas.height());
  const int s = layout.pixel_size;
  const int outline = std::max(1, s / 4);
  const int shadow_offset = std::max(1, s / 3);
  // The shadow reaches furthest, by outline plus offset, so this much room keeps the mask from
  // cutting it off, with one pixel to spare. At size 7 the outline is 1, the offset 2 and the
  // margin 4.
  const int margin = outline + shadow_offset + 1;

  int columns = 0;
  for (const auto& line : layout.lines) columns = std::max(columns, text_columns(line));
  const int line_count = static_cast<int>(layout.lines.size());
  const int block_width = columns * s;
  const int block_height = ((line_count - 1) * kLinePitch + kGlyphRows) * s;
  // Centre on the capital letters, letting descenders hang below as in print.
  const int cap_block_height = ((line_count - 1) * kLinePitch + kCapHeight) * s;

  Mask text(block_width + 2 * margin, block_height + 2 * margin);
  for (int li = 0; li < line_count; ++li) {
    const std::string& line = layout.lines[static_cast<std::size_t>(li)];
    // Each line is centred within the block by its own width, so a short name sits in the middle
    // above a longer size.
    const int line_x = margin + (block_width - text_columns(line) * s) / 2;
    const int line_y = margin + li * kLinePitch * s;
    for (std::size_t ci = 0; ci < line.size(); ++ci) {
      const GlyphRef glyph = find_glyph(line[ci]);
      const int glyph_x = line_x + static_cast<int>(ci) * kAdvance * s;
      // Each lit font pixel becomes a square of s by s pixels. Columns are counted from the
      // glyph's first column in its sheet.
      for (int row = 0; row < kGlyphRows; ++row)
        for (int col = 0; col < kGlyphWidth; ++col)
          if (glyph.sheet->rows[static_cast<std::size_t>(row)]
                               [glyph.column + static_cast<std::size_t>(col)] == '#')
            text.fill_rect(glyph_x + col * s, line_y + row * s, s, s);
    }
  }
  // The grown mask includes the letters themselves as well as the band around them, so the
  // colouring below must test the text before the ring.
  const Mask ring = text.dilated(outline);

  // Taking off the margin places the text, not the mask, in the centre. For "Fjord" at size 7 the
  // block is 329 wide, so the mask starts at (400 - 329) / 2 - 4 = 31. The origin can be negative
  // in a small picture; the canvas then drops what falls outside.
  const int origin_x = (canvas.width() - block_width) / 2 - margin;
  const int origin_y = (canvas.height() - cap_block_height) / 2 - margin;
  const Rgb ink{250, 248, 238};
  const Rgb edge{16, 16, 26};
  for (int y = 0; y < text.height(); ++y) {
    for (int x = 0; x < text.width(); ++x) {
      const int cx = origin_x + x;
      const int cy = origin_y + y;
      // The order of the tests is the stacking order: letters over outline, outline over shadow. A
      // pixel takes the first that matches.
      if (text.at(x, y)) {
        canvas.set(cx, cy, ink);
      } else if (ring.at(x, y)) {
        canvas.set(cx, cy, edge);
      } else if (ring.at(x - shadow_offset, y - shadow_offset)) {
        // The shadow is the outlined shape moved down and right. Each pixel is darkened once, by
        // 45%, so a channel of 200 becomes 110 and the background still shows through.
        canvas.blend(cx, cy, Rgb{0, 0, 0}, 0.45f);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Backgrounds

enum class Look { Linear, Radial, Landscape, Stripes, Bubbles, Aurora };

// The name serves three purposes: it is the label, the file name and, for Bubbles, the seed of the
// circles. Renaming a Bubbles sample therefore moves its circles too.
struct Sample {
  std::string_view name;
  int width;
  int height;
  Look look;
  // Linear and Radial mix just a and b, so their c is left empty in the table.
  Rgb a, b, c;  // the look's colours, see paint_background
  // The other looks leave it at 0. Stripes must not, since its band width becomes a divisor.
  float param;  // Linear: angle in degrees; Stripes: band width over the short side
};

// Names start with different letters so type-ahead has something to find;
// B and S are shared, and "Summit"/"Sunset" only part on the third letter.
// "Tidal Pool" has a space, Quarry and Reef have odd sizes.
// clang-format off
constexpr std::array kSamples = {
    Sample{"Aurora", 1920, 1080, Look::Aurora, {8, 20, 48}, {20, 64, 84}, {80, 230, 160}, 0},
    Sample{"Beacon", 1280, 720, Look::Radial, {255, 204, 128}, {118, 38, 62}, {}, 0},
    Sample{"Bridge", 800, 600, Look::Stripes, {64, 104, 168}, {150, 182, 224}, {240, 240, 255}, 0.15f},
    Sample{"Canyon", 600, 800, Look::Landscape, {112, 66, 136}, {250, 170, 110}, {255, 230, 150}, 0},
    Sample{"Delta", 1000, 1000, Look::Bubbles, {28, 88, 110}, {64, 160, 150}, {220, 250, 240}, 0},
    Sample{"Ember", 1600, 500, Look::Linear, {120, 20, 24}, {250, 142, 40}, {}, 10},
    Sample{"Fjord", 400, 1200, Look::Landscape, {58, 108, 180}, {172, 212, 236}, {255, 250, 220}, 0},
    Sample{"Glacier", 300, 200, Look::Linear, {204, 236, 250}, {64, 132, 196}, {}, 135},
    Sample{"Harbor", 640, 480, Look::Stripes, {20, 50, 90}, {44, 104, 146}, {200, 222, 242}, 0.1f},
    Sample{"Island", 1024, 768, Look::Radial, {120, 228, 210}, {18, 86, 140}, {}, 0},
    Sample{"Jungle", 720, 1280, Look::Bubbles, {18, 68, 32}, {92, 160, 60}, {206, 255, 150}, 0},
    Sample{"Kestrel", 500, 500, Look::Linear, {146, 96, 58}, {240, 212, 162}, {}, 60},
    Sample{"Lagoon", 1366, 768, Look::Aurora, {8, 58, 80}, {28, 138, 150}, {180, 255, 240}, 0},
    Sample{"Meadow", 1280, 1024, Look::Landscape, {96, 168, 240}, {210, 236, 250}, {255, 245, 200}, 0},
    Sample{"Nebula", 900, 1600, Look::Bubbles, {30, 10, 60}, {120, 40, 120}, {255, 180, 240}, 0},
    Sample{"Orchid", 1080, 1350, Look::Radial, {250, 204, 240}, {138, 58, 150}, {}, 0},
    Sample{"Prairie", 2000, 600, Look::Landscape, {88, 140, 204}, {250, 222, 160}, {255, 255, 230}, 0},
    Sample{"Quarry", 157, 119, Look::Linear, {112, 114, 126}, {204, 192, 170}, {}, 30},
    Sample{"Reef", 777, 555, Look::Stripes, {246, 118, 100}, {250, 190, 120}, {255, 240, 220}, 0.2f},
    Sample{"Summit", 1440, 900, Look::Landscape, {40, 50, 110}, {230, 130, 140}, {255, 210, 170}, 0},
    Sample{"Sunset", 1200, 400, Look::Aurora, {70, 20, 60}, {240, 110, 60}, {255, 220, 120}, 0},
    Sample{"Tidal Pool", 800, 800, Look::Bubbles, {10, 70, 110}, {60, 170, 190}, {230, 250, 255}, 0},
};
// clang-format on

// A small fixed-seed generator, so "random" shapes are the same on every run.
class Lcg {
 public:
  // Folds the name into the state byte by byte. The unsigned arithmetic wraps by definition, so a
  // given name yields the same sequence on each platform.
  explicit Lcg(std::string_view seed) {
    for (char ch : seed) state_ = (state_ ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  }
  float next() {  // uniform in [0, 1)
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the top 24 bits, which a float holds exactly. The largest result is (2^24 - 1) / 2^24,
    // so rounding can never produce 1.
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }

 private:
  std::uint64_t state_ = 1469598103934665603ull;
};

constexpr float kPi = 3.14159265358979f;

// Colours each pixel from its position alone and then, for Bubbles, lays circles over the result.
// Earlier contents are overwritten, so this must run before the label and the border.
void paint_background(Canvas& canvas, const Sample& sample) {
  const int w = canvas.width();
  const int h = canvas.height();
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  const float short_side = static_cast<float>(std::min(w, h));
  // Converted for each look, but the direction drawn from it matters to Linear only; for Stripes
  // param is a width, not an angle.
  const float angle = sample.param * kPi / 180.0f;
  const float dir_x = std::cos(angle), dir_y = std::sin(angle);
  // Half the extent of the picture along the gradient direction.
  const float reach = 0.5f * (std::abs(dir_x) * fw + std::abs(dir_y) * fh);

  // Per-column heights of the two hill ridges, in rows from the top.
  std::vector<float> far_ridge(static_cast<std::size_t>(w)),
      near_ridge(static_cast<std::size_t>(w));
  // The ridges depend on x alone, so they are worked out once per column rather than once per
  // pixel.
  for (int x = 0; x < w; ++x) {
    const float t = static_cast<float>(x) / fh;  // aspect-correct, so panoramas get more hills
    // The waves keep the far ridge between 0.52 and 0.72 of the height and the near one between
    // 0.71 and 0.85. Smaller values are higher up, as rows count from the top.
    far_ridge[static_cast<std::size_t>(x)] =
        fh * (0.62f - 0.07f * std::sin(t * 4.1f + 0.6f) - 0.03f * std::sin(t * 9.7f));
    near_ridge[static_cast<std::size_t>(x)] =
        fh * (0.78f - 0.05f * std::sin(t * 2.9f + 2.2f) - 0.02f * std::sin(t * 13.0f + 1.0f));
  }
  // The disc ends at about 0.45 of the height at the lowest, above the highest point of the far
  // ridge, so the hills never cut into it.
  const float sun_x = 0.7f * fw, sun_y = 0.36f * fh, sun_r = 0.09f * short_side;

  for (int y = 0; y < h; ++y) {
    const float fy = static_cast<float>(y);
    // Runs from 0 on the top row to 1 on the bottom one. The lower bound avoids a division by zero
    // in a picture one pixel high; u does the same for the width.
    const float v = fy / std::max(1.0f, fh - 1);
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x);
      const float u = fx / std::max(1.0f, fw - 1);
      Rgb c{};
      switch (sample.look) {
        case Look::Linear: {
          // Projects the offset from the centre onto the direction. Dividing by reach puts the
          // extreme corners near -1 and 1, so the gradient spans the whole picture at any angle.
          // At 135 degrees colour a lies at the top right and b at the bottom left.
          const float d = ((fx - fw / 2) * dir_x + (fy - fh / 2) * dir_y) / reach;
          c = mix(sample.a, sample.b, smoothstep(-1.0f, 1.0f, d));
          break;
        }
        case Look::Radial: {
          // Both offsets are divided by the short side, which keeps the rings round in a picture
          // that is not square. The centre sits up and left of the middle, at 40% each way.
          const float dx = (fx - 0.4f * fw) / short_side, dy = (fy - 0.4f * fh) / short_side;
          // b is reached at about 0.91 short sides from the centre; the cap keeps mix from
          // overshooting beyond that.
          c = mix(sample.a, sample.b, std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 1.1f));
          break;
        }
        case Look::Landscape: {
          const std::size_t col = static_cast<std::size_t>(x);
          // The near ridge is tested first because it stands in front: where the two ranges
          // overlap, it must hide the far one.
          if (fy >= near_ridge[col]) {
            c = mix(scale(sample.a, 0.25f), Rgb{8, 10, 14}, 0.3f);
          } else if (fy >= far_ridge[col]) {
            c = mix(scale(sample.a, 0.55f), sample.b, 0.15f);
          } else {
            c = mix(sample.a, sample.b, smoothstep(0.0f, 0.65f, v));
            const float dx = fx - sun_x, dy = fy - sun_y;
            // Distance in sun radii, so the glow and the disc scale with the picture.
            const float dist = std::sqrt(dx * dx + dy * dy) / sun_r;
            // The glow adds at most 35% of c and fades smoothly: at two radii it is 0.35 *
            // exp(-1), about 13%. It goes on before the disc, which then covers it completely.
            c = mix(c, sample.c, 0.35f * std::exp(-dist * dist * 0.25f));  // glow
            // Turns from full colour to none between 0.97 and 1.03 radii, which softens the rim
            // instead of leaving a jagged edge.
            c = mix(c, sample.c, 1.0f - smoothstep(0.97f, 1.03f, dist));   // disc
          }
          break;
        }
        case Look::Stripes: {
          // The pattern repeats after this many pixels along a row. For 0.15 and a short side of
          // 600 that is 90, or about 64 measured across the diagonal stripes.
          const float band = sample.param * short_side;
          const float wave = 0.5f + 0.5f * std::sin(2 * kPi * (fx + fy) / band);
          // The smoothstep flattens the sine into plain stripes with soft edges. At most 30% of c
          // is added, so the vertical gradient stays visible.
          c = mix(mix(sample.a, sample.b, v), sample.c, 0.3f * smoothstep(0.3f, 0.7f, wave));
          break;
        }
        case Look::Bubbles:
          // Just the ground for the circles, which are added after the loop: the gradient runs
          // mostly downwards and slightly to the right.
          c = mix(sample.a, sample.b, smoothstep(0.0f, 1.0f, 0.6f * v + 0.4f * u));
          break;
        case Look::Aurora: {
          c = mix(sample.a, sample.b, smoothstep(0.0f, 1.0f, v));
          const float t = fx / fh;
          // The waves move the middle of the light band between 0.25 and 0.51 of the height.
          const float centre =
              0.38f + 0.09f * std::sin(t * 3.3f) + 0.04f * std::sin(t * 8.1f + 1.3f);
          const float d = (v - centre) / 0.12f;
          // Varies between 0.5 and 1 along x, giving vertical rays. The inner sine shifts the
          // phase, so the rays are unevenly spaced.
          const float shimmer = 0.75f + 0.25f * std::sin(t * 40.0f + 3.0f * std::sin(t * 5.0f));
          // The band is brightest at its centre and falls to 37% of that at 0.12 of the height
          // above or below.
          c = mix(c, sample.c, 0.8f * std::exp(-d * d) * shimmer);
          break;
        }
      }
      // A gentle vignette pulls the eye to the label in the middle.
      const float ex = 2 * u - 1, ey = 2 * v - 1;
      // The factor is 1 in the middle and 1 - 0.18 * 2 = 0.64 in the corners. Circles are drawn
      // later and are not darkened by it.
      canvas.set(x, y, scale(c, 1.0f - 0.18f * (ex * ex + ey * ey)));
    }
  }

  if (sample.look == Look::Bubbles) {
    Lcg rng(sample.name);
    for (int i = 0; i < 28; ++i) {
      // Each circle takes four numbers in a fixed order: x, y, radius and strength. Adding,
      // dropping or reordering a call changes the circles that follow.
      const float cx = rng.next() * fw, cy = rng.next() * fh;
      const float r = (0.03f + 0.12f * rng.next()) * short_side;
      const float alpha = 0.12f + 0.22f * rng.next();
      // Visits only the box around the circle, clipped to the picture. The extra pixel on each
      // side leaves room for the soft rim, which reaches one pixel beyond r.
      for (int y = std::max(0, static_cast<int>(cy - r) - 1);
           y <= std::min(h - 1, static_cast<int>(cy + r) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r) - 1);
             x <= std::min(w - 1, static_cast<int>(cx + r) + 1); ++x) {
          const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
          // Full strength up to r - 1, none from r + 1 on, and an eased step between them that
          // smooths the outline.
          const float edge = 1.0f - smoothstep(r - 1.0f, r + 1.0f, std::sqrt(dx * dx + dy * dy));
          if (edge > 0) canvas.blend(x, y, sample.c, alpha * edge);
        }
    }
  }
}

// A thin light frame with a dark inner line, visible on light and dark pictures.
void draw_border(Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  // Scales with the short side: 1080 gives 6 pixels, while 119 would give 0 and is raised to 2.
  const int thickness = std::max(2, std::min(w, h) / 160);
  // Blends a frame one pixel wide at the given distance from the edge, touching each of its pixels
  // once; a second blend would leave brighter or darker spots.
  auto ring = [&](int inset, Rgb colour, float alpha) {
    // An inset at or past the middle has no frame left to draw, so small pictures just get fewer
    // rings.
    if (2 * inset >= w || 2 * inset >= h) return;
    for (int x = inset; x < w - inset; ++x) {
      canvas.blend(x, inset, colour, alpha);
      // When the inset falls on the middle row, top and bottom are the same row and must not be
      // blended twice. The test on the columns below does the same for left and right.
      if (h - 1 - inset != inset) canvas.blend(x, h - 1 - inset, colour, alpha);
    }
    // Leaves out the first and last row, because the horizontal runs have already covered the
    // corners.
    for (int y = inset + 1; y < h - 1 - inset; ++y) {
      canvas.blend(inset, y, colour, alpha);
      if (w - 1 - inset != inset) canvas.blend(w - 1 - inset, y, colour, alpha);
    }
  };
  for (int inset = 0; inset < thickness; ++inset) ring(inset, Rgb{255, 255, 255}, 0.85f);
  // Lies just inside the light rings, which took the insets 0 to thickness - 1.
  ring(thickness, Rgb{0, 0, 0}, 0.5f);
}

// The order is fixed: the background overwrites everything, the label blends over it, and the
// border goes on last so that it stays unbroken even where a label reaches the edge.
Canvas render(const Sample& sample) {
  Canvas canvas(sample.width, sample.height);
  paint_background(canvas, sample);
  draw_label(canvas, std::string(sample.name),
             std::to_string(sample.width) + "x" + std::to_string(sample.height));
  draw_border(canvas);
  return canvas;
}

// ---------------------------------------------------------------------------
// Output

class Compressor {
 public:
  // Creating the handle may fail and leave it null. That is not reported here but by the first
  // call to compress.
  Compressor() : handle_(tjInitCompress()) {}
  ~Compressor() {
    if (handle_ != nullptr) tjDestroy(handle_);
  }
  // The object owns its handle, and a copy would destroy the same handle a second time.
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Returns the JPEG bytes, or an empty vector with `error` set.
  std::vector<unsigned char> compress(const Canvas& canvas, std::string& error) {
    if (handle_ == nullptr) {
      error = "cannot initialise TurboJPEG";
      return {};
    }
    // A null pointer with size 0 makes TurboJPEG allocate the output itself, so it must be
    // released with tjFree, not with free or delete.
    unsigned char* jpeg = nullptr;
    unsigned long jpeg_size = 0;
    constexpr int kQuality = 85;
    if (tjCompress2(handle_, canvas.data(), canvas.width(), 0, canvas.height(), TJPF_RGB, &jpeg,
                    &jpeg_size, TJSAMP_420, kQuality, 0) != 0) {
      error = tjGetErrorStr2(handle_);
      // A failed call may already have allocated the buffer, so it is freed on this path too;
      // tjFree accepts null.
      tjFree(jpeg);
      return {};
    }
    // Copies the data out, so that the library's buffer can be freed here and callers hold an
    // ordinary vector.
    std::vector<unsigned char> bytes(jpeg, jpeg + jpeg_size);
    tjFree(jpeg);
    return bytes;
  }

 private:
  tjhandle handle_;
};

// Writes beside the target and renames, so a viewer reading the folder at the
// same time never sees a half-written picture.
bool write_file(const fs::path& path, const std::vector<unsigned char>& bytes, std::string& error) {
  // The temporary name is the whole target name with a suffix, as in "Aurora.jpg.part". Staying in
  // the same folder keeps both on one file system, which the rename needs.
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show up only now. The check
    // therefore comes after it and also covers a failed open or write, as the stream keeps its
    // error state.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      // A failure to remove the leftover is ignored, so that the caller hears about the write
      // error that came first.
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // Replaces a file already at the target, so running the tool again over its own output works.
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    // Reuses ec, which is fine only because the message above has already been built from it.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// The stream also decides the exit status: help that was asked for goes to stdout and gives 0,
// while bad usage goes to stderr and gives 2.
int usage(std::FILE* to) {
  std::fprintf(to,
               "usage: make-samples OUTDIR\n"
               "Writes %zu labelled sample JPEG pictures into OUTDIR (created if missing).\n",
               kSamples.size());
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    return usage(stdout);
  // An empty argument is refused as bad usage, before it can be taken for a folder path.
  if (argc != 2 || std::string_view(argv[1]).empty()) return usage(stderr);

  const fs::path out_dir = argv[1];
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  // A folder that already exists is no error. The second test catches a path that exists but is
  // something other than a folder.
  if (ec || !fs::is_directory(out_dir)) {
    std::fprintf(stderr, "make-samples: cannot create folder %s%s%s\n", out_dir.c_str(),
                 ec ? ": " : "", ec ? ec.message().c_str() : "");
    return 1;
  }

  // One compressor serves all the samples, so the TurboJPEG handle is set up once.
  Compressor compressor;
  for (const Sample& sample : kSamples) {
    std::string error;
    // The rendered canvas is a temporary that lives until compress returns, so just one picture's
    // pixels are held at a time.
    const std::vector<unsigned char> jpeg = compressor.compress(render(sample), error);
    const fs::path path = out_dir / (std::string(sample.name) + ".jpg");
    // An empty result means that compression failed and error is already set; write_file is then
    // skipped. The first failure ends the run, and pictures written before it stay in the folder.
    if (jpeg.empty() || !write_file(path, jpeg, error)) {
      std::fprintf(stderr, "make-samples: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
