// Messages and records the window system sends that the public header
// leaves out.
#pragma once

#include <windows.h>

namespace tesselo::platform {

inline constexpr UINT kMoveMessage = 0x0003;        // WM_MOVE
inline constexpr UINT kSizeMessage = 0x0005;        // WM_SIZE
inline constexpr UINT kGetTextMessage = 0x000D;     // WM_GETTEXT
inline constexpr UINT kShowWindowMessage = 0x0018;  // WM_SHOWWINDOW
inline constexpr UINT kNcCreateMessage = 0x0081;    // WM_NCCREATE
inline constexpr WPARAM kF4Key = VK_F1 + 3;
// Bit 29 of a key message's lParam: Alt was down.
inline constexpr LPARAM kAltDownBit = LPARAM{1} << 29;

// What WM_NCCREATE and WM_CREATE point to in lParam.
struct CreateRecord {
  LPVOID createParams;
  HINSTANCE instance;
  HMENU menu;
  HWND parent;
  int height, width, y, x;
  LONG style;
  LPCSTR name;
  LPCSTR className;
  DWORD exStyle;
};

inline LPARAM MakeSizeParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<uint32_t>(low & 0xFFFF));
}

}  // namespace tesselo::platform
