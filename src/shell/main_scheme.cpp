/*
 * Builds the viewer's object tree in one constructor: the form, the gallery host, a one-shot timer
 * and then the child panel, joined by callbacks that capture the scheme's own pointer. The panel
 * stays empty until the timer ticks with the application's links active; StartGallery then runs
 * and can fetch the panel through panelDataInput. Keys and other input on the form are passed to
 * the gallery host. Teardown is spelled out step by step, since the carousel must go before the
 * panel and the panel before the form.
 */
#include "shell/main_scheme.h"

#include "platform/app/application.h"
#include "platform/ui/window_host.h"

TClassMainForm_3E820F0* g_MainScheme = nullptr;

TClassChildPanel_38BD280::TClassChildPanel_38BD280(TClassMainForm_3E820F0* owner,
                                                   TWinControl* parent)
    : scheme(owner) {
  panel = std::make_unique<TPanel>(nullptr);
  panel->SetBounds(20, 20, 1275, 570);
  panel->SetAnchors(akLeft | akTop | akRight | akBottom);
  panel->SetColor(clBtnFace);
  panel->Font().SetName("MS Sans Serif");
  panel->Font().SetSize(8);
  panel->Font().SetColor(clSilver);
  panel->ParentFont = false;
  panel->Caption.clear();
  panel->BevelOuter = bvNone;
  panel->BevelInner = bvRaised;
  panel->BevelWidth = 1;
  panel->BorderWidth = 1;
  panel->SetParent(parent);
  panel->SetAlign(alClient);
  if (parent) parent->Root()->SetTabNavigation(true);
}

TClassChildPanel_38BD280::~TClassChildPanel_38BD280() {
  panel.reset();
}

TClassMainForm_3E820F0::TClassMainForm_3E820F0(TWindowHost* host,
                                               const std::string& pictureFolder) {
  // Set before the members are built, so code reached during construction finds the scheme, though
  // its pointers are still null then.
  g_MainScheme = this;
  TApplication& app = TApplication::Instance();

  mainForm = std::make_unique<TForm>(nullptr);
  mainForm->SetHost(host);
  mainForm->SetBounds(0, 0, 1327, 646);
  mainForm->SetAlign(alNone);
  mainForm->SetAnchors(akLeft | akTop);
  mainForm->SetColor(clBtnFace);
  mainForm->Font().SetName("MS Sans Serif");
  mainForm->Font().SetSize(8);
  mainForm->Font().SetColor(clBlack);
  mainForm->ParentFont = false;
  mainForm->SetEnabled(true);
  mainForm->SetCaption("Form");
  mainForm->SetBorderStyle(bsSizeable);
  mainForm->SetWindowState(wsMaximized);
  mainForm->AlphaBlendValue = 255;
  mainForm->CreateMainWindow();

  galleryHost = std::make_unique<TWirebenchInlineCode_3F77BF0>();
  galleryHost->pictureFolder = pictureFolder;
  galleryHost->mainWindow = mainForm.get();

  // Built disabled, so the 1000 ms never count: the interval becomes 200 ms before the timer is
  // enabled, and a stop count of 1 ends it after one tick.
  startupTimer = std::make_unique<TTimer>(app.Timers(), nullptr, 1000, false);
  startupTimer->SetInterval(200);
  startupTimer->SetEnabled(true);
  startupTimer->SetAutoStopCount(1);
  startupTimer->SetQueueReentrantTicks(false);

  // Links do nothing until the application activates dispatch at start.
  galleryHost->panelDataInput = [this]() -> TWinControl* {
    // The container is created further down, so a call made before that, or before links are
    // active, gets null.
    if (!TApplication::Instance().LinksActive() || !panelContainer) return nullptr;
    return panelContainer->DataPoint(0);
  };
  startupTimer->SetOnTimer([this] {
    if (TApplication::Instance().LinksActive()) galleryHost->StartGallery();
  });

  panelContainer = std::make_unique<TClassChildPanel_38BD280>(this, mainForm.get());
  mainForm->SetTabNavigation(true);

  // The viewer's own keys and the end of a slideshow, before the carousel sees the input.
  mainForm->OnShortCut = [this](uint16_t key, TShiftState shift) {
    return galleryHost->ShortCut(key, shift);
  };
  mainForm->OnUserInput = [this](TObject*) { galleryHost->UserInput(); };
}

TClassMainForm_3E820F0::~TClassMainForm_3E820F0() {
  // The gallery host and its carousel go first, while the panel and the window they stand in
  // still exist.
  startupTimer.reset();
  // Leaving this to the implicit member destruction would run in reverse order of declaration and
  // free panelContainer first, taking the panel away under the carousel.
  galleryHost.reset();
  panelContainer.reset();
  mainForm.reset();
}
