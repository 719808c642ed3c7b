#pragma once
// The main scheme: the main window, the gallery host, the one-shot start-up timer
// and the container of the child scheme that holds the panel.

#include <memory>
#include <string>

#include "platform/app/forms.h"
#include "platform/app/timer.h"
#include "shell/gallery_host.h"

class TClassMainForm_3E820F0;

// The child scheme: one panel filling the main window's client area.
class TClassChildPanel_38BD280 {
 public:
  TClassChildPanel_38BD280(TClassMainForm_3E820F0* scheme, TWinControl* parent);
  ~TClassChildPanel_38BD280();

  // Data point 0 yields the panel's window control.
  TWinControl* DataPoint(int index) const { return index == 0 ? panel.get() : nullptr; }

  TClassMainForm_3E820F0* scheme;
  std::unique_ptr<TPanel> panel;
};

class TClassMainForm_3E820F0 {
 public:
  // Builds the whole scheme; pictureFolder overrides the folder the gallery scans.
  explicit TClassMainForm_3E820F0(TWindowHost* host, const std::string& pictureFolder = "");
  ~TClassMainForm_3E820F0();
  TClassMainForm_3E820F0(const TClassMainForm_3E820F0&) = delete;
  TClassMainForm_3E820F0& operator=(const TClassMainForm_3E820F0&) = delete;

  std::unique_ptr<TForm> mainForm;
  std::unique_ptr<TWirebenchInlineCode_3F77BF0> galleryHost;
  std::unique_ptr<TTimer> startupTimer;
  // The panel container's child scheme.
  std::unique_ptr<TClassChildPanel_38BD280> panelContainer;
};

// Set first thing by the main scheme's constructor; valid until the program ends.
extern TClassMainForm_3E820F0* g_MainScheme;
