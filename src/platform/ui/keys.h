#pragma once
// Virtual-key codes and shift states, as the Windows platform numbers them.

#include <cstdint>

namespace vk {
constexpr uint16_t Back = 8;
constexpr uint16_t Tab = 9;
constexpr uint16_t Return = 13;
constexpr uint16_t Shift = 16;
constexpr uint16_t Control = 17;
constexpr uint16_t Menu = 18;
constexpr uint16_t Escape = 27;
constexpr uint16_t Space = 32;
constexpr uint16_t Prior = 33;  // Page Up
constexpr uint16_t Next = 34;   // Page Down
constexpr uint16_t End = 35;
constexpr uint16_t Home = 36;
constexpr uint16_t Left = 37;
constexpr uint16_t Up = 38;
constexpr uint16_t Right = 39;
constexpr uint16_t Down = 40;
constexpr uint16_t Delete = 46;
constexpr uint16_t F11 = 0x7A;
}  // namespace vk

using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
constexpr TShiftState ssDouble = 1u << 6;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Window messages the controls see in raw form.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_MOUSEHWHEEL = 0x020E;
constexpr uint32_t WHEEL_DELTA = 120;

// Dialog codes a control answers when asked which keys it wants.
constexpr uint32_t DLGC_WANTARROWS = 1;
constexpr uint32_t DLGC_WANTTAB = 2;
constexpr uint32_t DLGC_WANTALLKEYS = 4;
constexpr uint32_t DLGC_WANTCHARS = 0x80;

// Cursor shapes, by the numbers of the standard system cursors.
using TCursor = int32_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = 32512;      // IDC_ARROW
constexpr TCursor crHandPoint = 32649;  // IDC_HAND
