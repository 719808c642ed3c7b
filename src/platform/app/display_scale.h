#pragma once
// The scale the desktop asks programs to draw at: 1 at 96 dpi.

namespace platform {

// GDK_SCALE when it is set, otherwise the X server's Xft.dpi resource over 96, otherwise 1.
double DesktopScale();

// The rule of DesktopScale over the two settings as text (null or "" when unset): GDK_SCALE,
// then Xft.dpi over 96, then 1. A value that is not a number from 0.25 to 8 counts as unset.
double ScaleFromDesktopSettings(const char* gdkScale, const char* xftDpi);

}  // namespace platform
