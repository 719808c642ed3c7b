#pragma once
// How the loader's pictures are decoded: at the size their textures are shown, in full only
// where the quality policy makes a texture at the picture's own size. Free of carousel state,
// so that the loader thread and the window thread decode alike.

#include <cstdint>
#include <memory>
#include <string>

#include "../model/enums.h"
#include "../platform/ui/bitmap.h"

// A picture markedly larger than a cell (cell area / picture area below 0.7, compared at
// extended precision so that exactly 0.7 counts as below) is shrunk before it becomes a
// texture; a picture without area counts as below.
bool PictureBelowCellThreshold(int64_t CellArea, int64_t PictureArea);

// What one decode of a queued file asks for, copied on the window thread.
struct TLoaderDecode {
  std::string location;
  TPictoreelImageQuality quality = iqSelected;
  int zoomedWidth = 0, zoomedHeight = 0;  // PictureWidthZoomed, PictureHeightZoomed
  int cellWidth = 0, cellHeight = 0;      // PictureWidth, PictureHeight
  bool full = false;                      // the texture is due at the picture's own size
};

// The decoded picture of a queued file, or null when it cannot be decoded.
struct TLoaderPicture {
  std::unique_ptr<TBitmap> bitmap;
  int ownWidth = 0, ownHeight = 0;  // the file's own upright size
  bool reduced = false;             // bitmap is a reduced decode of ownWidth x ownHeight
  // The reduced bitmap is the picture shrunk to the cell (PreScaledPicture), made on the worker
  // for a format (or a picture) that has no reduced decode of its own.
  bool cellSized = false;
  // A full-size picture (the selected entry's, under iqSelected) shrunk to the cell as its
  // cell-size texture is made (PreScaledPicture), so that the window thread does not shrink
  // millions of pixels when the arrival makes that texture; null otherwise. The loader's
  // workers also add one to a reduced decode (ShrinkReducedPictureForCell).
  std::unique_ptr<TBitmap> cellCopy;
  // Beside a full-size decode of a large picture for the selected entry: the reduced picture a
  // decode for the cell gives (with cellSized as restoreCellSized), which the entry keeps once
  // its full-size pixels live in the texture; null otherwise.
  std::unique_ptr<TBitmap> restore;
  bool restoreCellSized = false;
  // The file could not be read or decoded (or was gone): the bitmap is null, or stands in for
  // a picture that is not there (an empty one, or a blank one of the zoomed size under iqNone).
  bool unavailable = false;
};

// The pixels of a texture of w x h pre-scaled from `picture`: what every pre-scaled texture
// is made of, on the window thread or a worker alike.
std::unique_ptr<TBitmap> PreScaledPicture(const TBitmap& picture, int w, int h);

// A reduced decode whose cell-size texture is pre-scaled gets its copy shrunk to the cell as
// well, for the texture its arrival makes (the decode itself stays as it is, for later
// textures); any other picture is left as it is. For the loader's workers: a frame that takes
// several arrivals would otherwise shrink them all on the window thread.
void ShrinkReducedPictureForCell(const TLoaderDecode& job, TLoaderPicture& picture);

// Readies the memory of the textures the window thread makes when `picture` arrives (see
// platform::PrepareTexturePixels): for the loader's workers, so that the window thread neither
// waits for the process's memory map nor faults fresh pages in while pictures arrive.
void ReadyArrivalTextures(const TLoaderDecode& job, const TLoaderPicture& picture);

// Under iqNone: the picture shrunk (or stretched) to the zoomed size, from a decode that
// covers it. Otherwise: the full picture when `full` is set or when the picture is small
// enough that its textures keep its own size; else a reduced decode covering the cell, or,
// for a format without reduced decodes, the picture shrunk to the cell: only what the
// cell-size texture needs is kept, whatever the format. Safe to call from any thread.
TLoaderPicture DecodeLoaderPicture(const TLoaderDecode& job);
