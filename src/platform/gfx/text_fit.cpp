#include "platform/gfx/text_fit.h"

#include <cstddef>
#include <vector>

#include "platform/ui/utf8.h"

namespace platform {

namespace {

// Where each character starts, then the line's length.
std::vector<size_t> CharacterStarts(const std::string& line) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size();) {
    starts.push_back(i);
    const size_t len = Utf8SequenceLength(line, i);
    i += len ? len : 1;
  }
  starts.push_back(line.size());
  return starts;
}

}  // namespace

std::string MiddleEllipsis(const std::string& line, int limit,
                           const std::function<int(const std::string&)>& width) {
  if (limit <= 0 || width(line) <= limit) return line;
  const std::vector<size_t> starts = CharacterStarts(line);
  const size_t count = starts.size() - 1;
  size_t extension = count;
  for (size_t k = count; k-- > 1;) {
    if (line[starts[k]] == '.') {
      if (count - k <= 12) extension = k;
      break;
    }
  }
  // keep characters of the first `stem`, half from its start and half from its end, then
  // the rest of the line.
  const auto shortened = [&](size_t stem, size_t keep) {
    const size_t head = (keep + 1) / 2, tail = keep / 2;
    return line.substr(0, starts[head]) + kEllipsisUtf8 + line.substr(starts[stem - tail]);
  };
  std::vector<size_t> stems{extension};
  if (extension != count) stems.push_back(count);  // then the extension gives way too
  for (const size_t stem : stems) {
    if (width(shortened(stem, 0)) > limit) continue;
    // shortened(stem, lo) fits; keeping the whole stem is wider than the line, which does not.
    size_t lo = 0, hi = stem;
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      if (width(shortened(stem, mid)) <= limit) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return shortened(stem, lo);
  }
  return kEllipsisUtf8;
}

}  // namespace platform
