#pragma once
// Decoding picture files into bitmaps, on the window thread or the loader thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/picture.h"

// Raised when a file opens but holds no picture we can decode.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new bitmap of the file's picture at its own pixel size. A file that cannot be
// opened gives an empty 0 x 0 bitmap; one that opens but cannot be decoded raises
// EInvalidGraphic. Safe to call from any thread.
std::unique_ptr<TBitmap> LoadPictureFile(const std::string& FileName);

// LoadPictureFile for a picture shown no larger than Width x Height: a JPEG is decoded at
// the smallest DCT scale that still covers that size, a WebP, TIFF, HEIF, AVIF or JPEG XL at
// the same eighth of its size (see platform::DecodePictureFileCovering; a side of 0 or less
// asks for the full size). OwnWidth and OwnHeight receive the picture's own upright size (0 x 0 when the file
// cannot be opened). Errors as LoadPictureFile. Safe to call from any thread.
std::unique_ptr<TBitmap> LoadPictureFileCovering(const std::string& FileName, int Width, int Height,
                                                 int& OwnWidth, int& OwnHeight);

// LoadPictureFileCovering for the textures of a cell of Width x Height pixels: where the
// picture comes at its own size and ToCell(OwnWidth, OwnHeight) says its textures are made at
// the cell's size, a PNG, GIF or BMP is decoded row by row straight into Width x Height pixels
// (the ones PreScaledPicture makes from its full decode) and CellSized is set; every other
// picture comes as LoadPictureFileCovering gives it, with CellSized false. Errors as
// LoadPictureFile.
std::unique_ptr<TBitmap> LoadPictureFileForCell(const std::string& FileName, int Width, int Height,
                                                const std::function<bool(int, int)>& ToCell,
                                                int& OwnWidth, int& OwnHeight, bool& CellSized);

// How many files LoadPictureFileCovering (and so every decode here) decoded on the calling
// thread so far: tests count the window thread's decodes with it.
uint64_t PictureDecodesOnThisThread();

// Picture's graphic becomes the bitmap of LoadPictureFile; its error passes on.
void LoadPictureFromFile(TPicture& Picture, const std::string& FileName);

// Whether a line on stderr tells why a picture is missing (on unless the
// environment variable PICTOREEL_QUIET is set).
bool PictureDiagnosticsEnabled();
