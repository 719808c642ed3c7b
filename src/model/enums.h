#pragma once
// Enumerations of the carousel control, in their published order.

#include <cstdint>

enum TPictoreelAnimationMode : int32_t {
  amCarousel,
  amImageBandLeft,
  amImageBandRight,
  amConicalInnerBand,
  amConicalOuterBand,
  amImageStrip,
  amRoloDex,
  amBook
};

enum TPictoreelPosition : int32_t {
  spTopLeft,
  spTopRight,
  spBottomLeft,
  spBottomRight,
  spTopCenter,
  spBottomCenter,
  spCustom
};

enum TPictoreelImageQuality : int32_t { iqNone, iqSelected, iqFull };

enum TPictoreelImageMode : int32_t { imNormal, imAspectRatio };

enum TPictoreelImageStripPosition : int32_t { ispAuto, ispMargin };

enum TPictoreelImageLoading : int32_t { ilLoadOnDemandAndRelease, ilLoadOnDemand, ilLoadAll };

enum TPictoreelCaptionMode : int32_t { cmNone, cmFileName, cmFullPath };

enum TImageThreadStatus : int32_t { stNone, stInitialized, stStarted, stLoaded };

// How a picture without its own texture is drawn. csWhite: as a plain white card, whether its
// picture is still to come or cannot be shown. csMarked: a picture still to come is a dark grey
// card, and one whose file cannot be read or decoded a dark card marked with a cross.
enum TPictoreelCardStyle : int32_t { csWhite, csMarked };
