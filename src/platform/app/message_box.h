#pragma once
#include <string>

namespace platform {
// Shows a message box with one OK button and no owner window, and waits until it is
// closed (OK, Return, Escape, its close button, or SIGTERM / SIGINT). The text is drawn with
// a scalable font that has its characters, so it reads the same under every locale. Where no
// display can be opened, writes the text to standard output.
void ShowInfoMessageBox(const std::string& text, const std::string& caption);
}  // namespace platform
