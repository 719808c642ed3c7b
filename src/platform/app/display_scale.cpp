/*
 * Works out the drawing scale from the desktop's settings. The X resource is read as text over a
 * short-lived display connection, then a rule free of X calls weighs it against GDK_SCALE.
 */
#include "platform/app/display_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>


namespace platform {
namespace {

// The Xft.dpi resource of the display in DISPLAY, as its text; "" without one.
std::string XftDpi() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "";
  Display* display = XOpenDisplay(nullptr);
  if (!display) return "";
  std::string dpi;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // The value points into the database, so it is copied before the database is destroyed;
        // strnlen bounds the copy and stops at a terminating NUL.
        dpi.assign(value.addr, strnlen(value.addr, value.size));
      }
      XrmDestroyDatabase(db);
    }
  }
  XCloseDisplay(display);
  return dpi;
}

}  // namespace

double ScaleFromDesktopSettings(const char* gdkScale, const char* xftDpi) {
  const auto number = [](const char* text) {
    if (!text || !*text) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must parse: "2x" gives 0, which the range check below rejects, so the next
    // setting is tried.
    return end && *end == '\0' && std::isfinite(value) ? value : 0.0;
  };
  const auto usable = [](double scale) { return scale >= 0.25 && scale <= 8; };
  if (const double gdk = number(gdkScale); usable(gdk)) return gdk;
  // For example, "144" gives 144 / 96 = 1.5.
  if (const double dpi = number(xftDpi) / 96.0; usable(dpi)) return dpi;
  return 1.0;
}

double DesktopScale() {
  const std::string dpi = XftDpi();
  return ScaleFromDesktopSettings(std::getenv("GDK_SCALE"), dpi.c_str());
}

}  // namespace platform
