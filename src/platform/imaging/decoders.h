// The pieces DecodePictureFile and DecodePictureBytes are made of; private to the imaging folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/picture_decoder.h"

namespace platform::detail {

enum class TPictureFormat { kUnknown, kJpeg, kPng, kGif, kBmp };

// The format the first bytes announce (their magic number), or kUnknown.
TPictureFormat SniffFormat(const uint8_t* data, size_t size);

// True when a picture of width x height pixels is allowed: both at least 1 and no more than
// kMaxPicturePixels in all. Otherwise sets `reason` and returns false.
bool CheckPictureSize(int64_t width, int64_t height, std::string& reason);

// Reads the pixel size the header of a PNG (IHDR), GIF (logical screen and first image) or BMP
// (info header) claims and checks it with CheckPictureSize, so that nothing is allocated for a
// picture that breaks the limits. False, with `reason`, when the header is cut short, malformed
// or breaks a limit.
bool CheckHeaderSize(TPictureFormat format, const uint8_t* data, size_t size, std::string& reason);

// Decodes a JPEG into `out` with TurboJPEG. On failure `out` is 0x0 and `reason` says why.
TDecodeStatus DecodeJpeg(const uint8_t* data, size_t size, TBitmap& out, std::string& reason);

// Decodes a PNG, BMP or GIF into `out` with SDL2_image, compositing over white. The header
// must have passed CheckHeaderSize. On failure `out` is 0x0 and `reason` says why.
TDecodeStatus DecodeWithSdlImage(TPictureFormat format, const uint8_t* data, size_t size,
                                 TBitmap& out, std::string& reason);

// Reads the whole regular file at `path` into `bytes` and returns kDecoded (read, that is).
// kCannotOpen when it is no readable regular file, kCannotDecode when it is larger than
// kMaxPictureBytes or does not fit in memory, both with `reason`.
TDecodeStatus ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                              std::string& reason);

}  // namespace platform::detail
