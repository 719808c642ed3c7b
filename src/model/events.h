#pragma once
// Event types of the carousel control. Sender is always the control; the Allow
// flags are passed by reference so that a handler's false reaches the command.

#include <functional>

#include "platform/ui/component.h"
#include "platform/ui/types.h"

class IGfxDevice;
class TBitmap;

using TPictoreelImageEvent =
    std::function<void(TObject* Sender, int Image, bool& AllowZoom, IGfxDevice* device)>;
using TPictoreelImageLeftClickEvent = TPictoreelImageEvent;
using TPictoreelAlternateImageLeftClickEvent = TPictoreelImageEvent;
using TPictoreelImageRightClickEvent =
    std::function<void(TObject* Sender, int Image, bool& AllowAlternate, IGfxDevice* device)>;
using TPictoreelAlternateImageRightClickEvent = TPictoreelImageRightClickEvent;
using TPictoreelDblClickEvent = std::function<void(TObject* Sender, int Image)>;
using TPictoreelImageChangedEvent =
    std::function<void(TObject* Sender, int PreviousImage, int CurrentImage, IGfxDevice* device)>;
using TPictoreelImageCustomDrawEvent =
    std::function<void(TObject* Sender, int Image, TBitmap& Picture)>;
using TPictoreelImageLoadedEvent = std::function<void(TObject* Sender, int Image, bool alternate)>;
using TPictoreelImageSelectedEvent =
    std::function<void(TObject* Sender, int Image, const TRect& ImageRectangle)>;
using TPictoreelImageZoomedEvent = TPictoreelImageSelectedEvent;
