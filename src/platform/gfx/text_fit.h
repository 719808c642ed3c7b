#pragma once
// Shortening a line of text to a width: the middle gives way to "…", so that the start and
// the end of a file name (its extension) stay in view.

#include <functional>
#include <string>

namespace platform {

// The ellipsis a shortened line shows, U+2026 in UTF-8.
inline constexpr const char* kEllipsisUtf8 = "\xE2\x80\xA6";

// line (well-formed UTF-8, one line) when width(line) <= limit or limit <= 0; otherwise the
// line with characters from its middle replaced by "…": as many of its characters as fit,
// as many from the start as from the end (one more from the start), and the extension
// (from the last dot after the first character, up to 12 characters) always among those
// kept from the end. When not even "…" and the extension fit, the extension is shortened
// too; when "…" alone does not fit, the result is "…". width measures a line in pixels
// and is taken to grow with the characters kept.
std::string MiddleEllipsis(const std::string& line, int limit,
                           const std::function<int(const std::string&)>& width);

}  // namespace platform
