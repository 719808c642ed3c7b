#pragma once
// Device objects of our small graphics layer, modelled on the Direct3D 9 objects the
// carousel draws with. All are counted (IGfxUnknown); the control and its entries
// hold them in TComPtr fields.

#include <cstdint>

#include "platform/gfx/com_ptr.h"

class IGfxTexture : public IGfxUnknown {};
class IGfxSprite : public IGfxUnknown {};
class IGfxVertexBuffer : public IGfxUnknown {};
class IGfxFont : public IGfxUnknown {};
class IGfxDevice : public IGfxUnknown {};
class IGfxSystem : public IGfxUnknown {};

// HRESULT-style results of the device-facing operations.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
