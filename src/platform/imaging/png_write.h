#pragma once
// Writing a bitmap as a PNG file (screenshots).

#include <string>

#include "../ui/bitmap.h"

namespace platform {

// Writes the bitmap's pixels, opaque, as a PNG file; false (with a reason) on failure.
bool SaveBitmapPng(const TBitmap& bitmap, const std::string& path, std::string* reason = nullptr);

}  // namespace platform
