#pragma once
/// @mainpage The Pictoreel picture-carousel control
///
/// A program that embeds the carousel includes one header, pictoreel/pictoreel.h, and links
/// `Pictoreel::pictoreel` (CMake) or `$(pkg-config --libs pictoreel)`. The control is TPictoreel:
/// its published properties are read through TPictoreelModel and set through TPictoreel's
/// setters, its events are TPictoreelModel's `On…` members, its commands TPictoreelInput's.
/// Each picture is a TPictoreelImage in the TPictoreelImages collection Images(); the enums
/// and event types are in model/enums.h and model/events.h. The README's "Use the control" and
/// `examples/carousel_window.cpp` show a carousel in a program's own window.
///
/// @file
/// The one header a program includes to embed the carousel: `#include <pictoreel/pictoreel.h>`.
///
/// It brings the control (TPictoreel) with its entries, scroll bar, enums and events, and what
/// a program needs to host it: the application with its clock and run loop (TApplication), the
/// main window (TForm), the window host on a display (TSdlHost), the host without a screen
/// (THeadlessHost) and the writing of a frame as PNG (platform::SaveBitmapPng).

// Installed, this header stands at the top of the headers, PREFIX/include/pictoreel/, and the
// paths below are found beside it; in the source tree it is src/pictoreel/pictoreel.h and they
// are found in src/. The headers they name include each other by paths relative to themselves,
// which resolve the same in both trees.
#include "carousel/pictoreel.h"
#include "platform/app/application.h"
#include "platform/app/clock.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "platform/app/sdl_host.h"
#include "platform/imaging/png_write.h"
