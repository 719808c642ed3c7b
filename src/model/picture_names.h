// Which file names a folder opened by the user contributes as pictures.
#pragma once

#include <string>

namespace carousel {

// True when `name` ends in one of the picture extensions .jpg .jpeg .jpe .jfif .png .bmp .gif
// .webp .avif .heic .heif .tif .tiff .jxl, in any case. Only the listing goes by the name: the decoder recognises a picture by its
// content.
bool IsPictureFileName(const std::string& name);

}  // namespace carousel
