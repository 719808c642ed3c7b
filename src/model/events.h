#pragma once
/// @file
/// Event types of the carousel control. Sender is always the control; the Allow
/// flags are passed by reference so that a handler's false reaches the command.

#include <functional>

#include "../platform/ui/component.h"
#include "../platform/ui/types.h"

class IGfxDevice;
class TBitmap;

/// A click that may zoom the selected picture Image; clearing AllowZoom keeps it as it is.
using TPictoreelImageEvent =
    std::function<void(TObject* Sender, int Image, bool& AllowZoom, IGfxDevice* device)>;
/// A left click that may zoom the selected picture.
using TPictoreelImageLeftClickEvent = TPictoreelImageEvent;
/// A left click that may zoom the selected picture while it shows its alternate picture.
using TPictoreelAlternateImageLeftClickEvent = TPictoreelImageEvent;
/// A click that may turn the selected picture Image; clearing AllowAlternate keeps it as it is.
using TPictoreelImageRightClickEvent =
    std::function<void(TObject* Sender, int Image, bool& AllowAlternate, IGfxDevice* device)>;
/// A right click that may turn the selected picture back from its alternate picture.
using TPictoreelAlternateImageRightClickEvent = TPictoreelImageRightClickEvent;
/// A double click on the picture Image.
using TPictoreelDblClickEvent = std::function<void(TObject* Sender, int Image)>;
/// The selection moved from PreviousImage to CurrentImage.
using TPictoreelImageChangedEvent =
    std::function<void(TObject* Sender, int PreviousImage, int CurrentImage, IGfxDevice* device)>;
/// The handler sizes the bitmap Picture and draws entry Image's picture into it.
using TPictoreelImageCustomDrawEvent =
    std::function<void(TObject* Sender, int Image, TBitmap& Picture)>;
/// Entry Image's textures were made from its picture, or with alternate from its alternate picture.
using TPictoreelImageLoadedEvent = std::function<void(TObject* Sender, int Image, bool alternate)>;
/// The selected picture Image rests at ImageRectangle on the control.
using TPictoreelImageSelectedEvent =
    std::function<void(TObject* Sender, int Image, const TRect& ImageRectangle)>;
/// The zoomed picture Image stands at ImageRectangle on the control.
using TPictoreelImageZoomedEvent = TPictoreelImageSelectedEvent;
