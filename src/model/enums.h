#pragma once
/// @file
/// Enumerations of the carousel control, in their published order.

#include <cstdint>

/// The arrangement the pictures stand in (TPictoreel::AnimationMode()).
enum TPictoreelAnimationMode : int32_t {
  amCarousel,          ///< Side by side and skewed, the selected picture large in the middle.
  amImageBandLeft,     ///< A stack that recedes up to the left behind the selected picture.
  amImageBandRight,    ///< A stack that recedes up to the right behind the selected picture.
  amConicalInnerBand,  ///< Pictures bent around the inside of a cone.
  amConicalOuterBand,  ///< Pictures bent around the outside of a cone.
  amImageStrip,        ///< Flat rows and columns that scroll sideways.
  amRoloDex,           ///< Cards that flip over one another, as on a rolodex.
  amBook               ///< Pages that turn, as in a book.
};

/// Where the caption or the scroll bar stands on the control.
enum TPictoreelPosition : int32_t {
  spTopLeft,       ///< In the top left corner.
  spTopRight,      ///< In the top right corner.
  spBottomLeft,    ///< In the bottom left corner.
  spBottomRight,   ///< In the bottom right corner.
  spTopCenter,     ///< At the top, centred.
  spBottomCenter,  ///< At the bottom, centred.
  spCustom         ///< At the given left and top.
};

/// The size textures are made at (TPictoreel::ImageQuality()).
enum TPictoreelImageQuality : int32_t {
  iqNone,      ///< Every picture at the cell's size.
  iqSelected,  ///< The selected picture at its own size, the others at the cell's.
  iqFull       ///< Every picture at its own size.
};

/// How a picture fills its cell (TPictoreel::ImageMode()).
enum TPictoreelImageMode : int32_t {
  imNormal,      ///< Stretched to the cell.
  imAspectRatio  ///< At its own proportions within the cell.
};

/// Where the image strip stands (TPictoreel::ImageStripPosition()).
enum TPictoreelImageStripPosition : int32_t {
  ispAuto,   ///< Centred vertically.
  ispMargin  ///< TPictoreel::ImageStripMargin() from the top.
};

/// Which textures are made and kept (TPictoreel::ImageLoading()).
enum TPictoreelImageLoading : int32_t {
  ilLoadOnDemandAndRelease,  ///< Those of the pictures in view; others are released.
  ilLoadOnDemand,            ///< Those of the pictures in view; others are kept.
  ilLoadAll                  ///< Those of all pictures, at the start.
};

/// What the caption under the selected picture shows (TPictoreel::CaptionMode()).
enum TPictoreelCaptionMode : int32_t {
  cmNone,      ///< No caption.
  cmFileName,  ///< The entry's Caption(), a folder's entry's file name.
  cmFullPath   ///< The entry's FullCaption(), a folder's entry's full path.
};

/// How far the background loader has come with an entry (TPictoreelImage::ThreadStatus()).
enum TImageThreadStatus : int32_t {
  stNone,         ///< Not for the loader.
  stInitialized,  ///< Queued for the loader.
  stStarted,      ///< Being decoded.
  stLoaded        ///< Decoded and handed to the carousel.
};

/// How a picture without its own texture is drawn. csWhite: as a plain white card, whether its
/// picture is still to come or cannot be shown. csMarked: a picture still to come is a dark grey
/// card, and one whose file cannot be read or decoded a dark card marked with a cross.
enum TPictoreelCardStyle : int32_t {
  csWhite,  ///< A plain white card.
  csMarked  ///< A dark grey card, marked with a cross when the file cannot be shown.
};
