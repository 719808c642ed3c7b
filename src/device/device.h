#pragma once
// The graphics device of the carousel: created with its presentation parameters and the
// caption font, and every device object released on a lost device or at the end.

#include <functional>

#include "../model/model.h"
#include "../platform/gfx/gfx.h"

class TPictoreelDevice : public TPictoreelModel {
 public:
  using TPictoreelModel::TPictoreelModel;

  // Creates the device (hardware vertex processing first, software as the fallback) and
  // the caption font.
  HRESULT InitDevice();
  void BuildPresentParameters(TGfxPresentParameters& Params);
  void CreateFonts();
  // Releases the entries' textures, the scroll bar's and the shared device objects; with
  // includeDevice also the scene sprite, the device and the graphics system.
  void ReleaseResources(bool includeDevice);
  // Before a frame: a lost device that can be reset again starts the display over.
  void CheckDeviceLost();

  // Makes the graphics system the device is created with; tests hand in a system that
  // carries their probe.
  std::function<TComPtr<IGfxSystem>()> CreateGraphicsSystem = [] { return GfxCreateSystem(); };
  TComPtr<IGfxSystem> Direct3D;
  TComPtr<IGfxDevice> Device;
  bool DeviceReady = false;
  TComPtr<IGfxFont> CaptionD3DFont;
  TComPtr<IGfxSprite> SceneSprite;
  TComPtr<IGfxVertexBuffer> PictureVertexBuffer, GlowVertexBuffer;
  // Under csMarked: the card of a picture still to come, and the card of one that cannot be
  // shown (made by TPictoreelLoading::MakeCardTextures, shared by every entry).
  TComPtr<IGfxTexture> PendingCardTexture, UnavailableCardTexture;

 protected:
  // The device's back buffer follows the control's size.
  void Resize() override;
};
