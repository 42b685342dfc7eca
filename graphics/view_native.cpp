// The view on the native platform: the process is aware of each monitor's
// DPI, so the platform neither scales the window nor blurs it; the library
// makes the client the surface at the factor (the monitor's own, or the one
// asked for) and stretches the surface into it, each pixel a block. Full
// screen is a frameless window that covers the monitor, the surface at the
// largest factor that fits it in the middle, the rest black.
//
// The calls of per-monitor awareness are looked up at run time: on a
// system without them the window shows at factor 1 (or the one asked for)
// as before.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "host.h"
#include "tesselo.h"
#include "view.h"

namespace tesselo {
namespace {

constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED
constexpr UINT kPlainDpi = 96;

using SetAwarenessContext = BOOL(WINAPI*)(HANDLE);
using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustRectForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SetAware = BOOL(WINAPI*)();

// The per-monitor calls, found once by PrepareView on the window's thread.
struct DpiCalls {
  DpiForWindow dpiForWindow = nullptr;
  AdjustRectForDpi adjustForDpi = nullptr;
};
DpiCalls Dpi;

// How the client shows the surface. Written by the window's thread under
// ShownMutex; read by the drawing thread (its marks) and the window's.
struct Shown {
  int factor = 1;
  POINT origin{};  // the surface's top-left pixel in the client
};
std::mutex ShownMutex;
Shown ShownView;
// The same for readers that need no lock; written with ShownView.
std::atomic<int> ShownFactor{1};
std::atomic<bool> ShownFull{false};

// The window's thread's alone.
int AskedFactor = 0;  // 0: the monitor's
SIZE Surface{};       // the surface's size
bool FullScreen = false;
LONG WindowStyle = 0;  // the window's style before full screen
WINDOWPLACEMENT WindowPlace{};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Shown CurrentView() {
  std::lock_guard lock(ShownMutex);
  return ShownView;
}

void SetView(int factor, POINT origin, bool full) {
  {
    std::lock_guard lock(ShownMutex);
    ShownView = {factor, origin};
  }
  ShownFactor.store(factor, std::memory_order_relaxed);
  ShownFull.store(full, std::memory_order_relaxed);
}

UINT WindowDpi(HWND window) {
  if (Dpi.dpiForWindow)
    if (UINT dpi = Dpi.dpiForWindow(window)) return dpi;
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kPlainDpi;
}

// The outer size of a window of this style whose client is width x height
// at the DPI.
SIZE OuterSize(HWND window, int width, int height, UINT dpi) {
  RECT r{0, 0, width, height};
  const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  if (!Dpi.adjustForDpi || !Dpi.adjustForDpi(&r, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return {r.right - r.left, r.bottom - r.top};
}

// The whole factor nearest the DPI's scale (halves up), from 1 to MaxWindowScale.
int FactorForDpi(UINT dpi) {
  return std::clamp(static_cast<int>((dpi + kPlainDpi / 2) / kPlainDpi), 1, int{MaxWindowScale});
}

// The work area of the window's monitor.
RECT WorkArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    return info.rcWork;
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The factor the window shows at: the one asked for, or the DPI's, no
// larger than lets the window fit its monitor's work area.
int WindowFactor(HWND window, UINT dpi) {
  if (AskedFactor) return AskedFactor;
  const RECT work = WorkArea(window);
  int factor = FactorForDpi(dpi);
  while (factor > 1) {
    const SIZE outer = OuterSize(window, Surface.cx * factor, Surface.cy * factor, dpi);
    if (outer.cx <= work.right - work.left && outer.cy <= work.bottom - work.top) break;
    --factor;
  }
  return factor;
}

// Sizes the window for its factor at the DPI; `at`, when given, is where
// its outer corner goes (else it stays).
void FitWindow(HWND window, UINT dpi, const POINT* at = nullptr) {
  const int factor = WindowFactor(window, dpi);
  const SIZE outer = OuterSize(window, Surface.cx * factor, Surface.cy * factor, dpi);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!at) flags |= SWP_NOMOVE;
  SetView(factor, {0, 0}, false);
  SetWindowPos(window, nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy, flags);
  InvalidateRect(window, nullptr, TRUE);
}

// Covers the window's monitor, the surface at the largest factor that fits.
void CoverMonitor(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return;
  const RECT m = info.rcMonitor;
  const int width = m.right - m.left, height = m.bottom - m.top;
  if (Surface.cx <= 0 || Surface.cy <= 0) return;
  const int factor = std::clamp(static_cast<int>(std::min(width / Surface.cx, height / Surface.cy)),
                                1, int{MaxWindowScale});
  const POINT origin{static_cast<LONG>(FloorDiv(width - int64_t{Surface.cx} * factor, 2)),
                     static_cast<LONG>(FloorDiv(height - int64_t{Surface.cy} * factor, 2))};
  SetView(factor, origin, true);
  SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  SetWindowPos(window, HWND_TOP, m.left, m.top, width, height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void PrepareView(int factor) {
  AskedFactor = factor;
  HMODULE user = GetModuleHandleA("user32.dll");
  if (!user) return;
  auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(user, name)); };
  Dpi.dpiForWindow = reinterpret_cast<DpiForWindow>(find("GetDpiForWindow"));
  Dpi.adjustForDpi = reinterpret_cast<AdjustRectForDpi>(find("AdjustWindowRectExForDpi"));
  // Per-monitor (the second version, else the first), else the system's DPI.
  auto setContext = reinterpret_cast<SetAwarenessContext>(find("SetProcessDpiAwarenessContext"));
  const bool aware = setContext && (setContext(reinterpret_cast<HANDLE>(intptr_t{-4})) ||
                                    setContext(reinterpret_cast<HANDLE>(intptr_t{-3})));
  if (!aware)
    if (auto setAware = reinterpret_cast<SetAware>(find("SetProcessDPIAware"))) setAware();
}

RECT SurfaceRectOf(HWND window, const RECT& client) {
  const UINT dpi = WindowDpi(window);
  Surface = {client.right, client.bottom};
  if (dpi != kPlainDpi) {
    // The client of the same window at 96 dpi: the frame is as thin as there.
    RECT outer{};
    GetWindowRect(window, &outer);
    const SIZE frame = OuterSize(window, 0, 0, kPlainDpi);
    Surface = {std::max<LONG>(outer.right - outer.left - frame.cx, 1),
               std::max<LONG>(outer.bottom - outer.top - frame.cy, 1)};
  }
  if (dpi != kPlainDpi || AskedFactor > 1) FitWindow(window, dpi);
  return {0, 0, Surface.cx, Surface.cy};
}

// A process aware of the DPI gets the default font at the system's DPI;
// the surface takes it at 96, as the program measures and draws its text.
// Its height is the system's over the DPI's scale; so is its width where
// the system scaled that too (a width of less than 40 % of the height at 96
// is one it left at its size at 96, as wine does). The font lasts as long
// as the process.
void PrepareSurface(HDC surface) {
  const int dpi = GetDeviceCaps(surface, LOGPIXELSY);
  if (dpi <= 0 || dpi == static_cast<int>(kPlainDpi)) return;
  LOGFONTA font{};
  if (!GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font)) return;
  font.lfHeight = MulDiv(font.lfHeight, kPlainDpi, dpi);
  const LONG width = MulDiv(font.lfWidth, kPlainDpi, dpi);
  if (width * 5 >= std::abs(font.lfHeight) * 2) font.lfWidth = width;
  if (HFONT plain = CreateFontIndirectA(&font)) SelectObject(surface, plain);
}

void PaintSurface(HDC dc, const RECT& u, HDC surface) {
  const Shown v = CurrentView();
  const int n = v.factor;
  if (n == 1 && v.origin.x == 0 && v.origin.y == 0) {
    BitBlt(dc, u.left, u.top, u.right - u.left, u.bottom - u.top, surface, u.left, u.top, SRCCOPY);
    return;
  }
  // The surface pixels whose blocks the update touches, and the blocks.
  const LONG left = static_cast<LONG>(std::max<int64_t>(FloorDiv(u.left - v.origin.x, n), 0));
  const LONG top = static_cast<LONG>(std::max<int64_t>(FloorDiv(u.top - v.origin.y, n), 0));
  const LONG right =
      static_cast<LONG>(std::min<int64_t>(FloorDiv(u.right - v.origin.x + n - 1, n), Surface.cx));
  const LONG bottom =
      static_cast<LONG>(std::min<int64_t>(FloorDiv(u.bottom - v.origin.y + n - 1, n), Surface.cy));
  const RECT blocks{v.origin.x, v.origin.y, v.origin.x + Surface.cx * n,
                    v.origin.y + Surface.cy * n};
  // Black around the blocks (the paint's context keeps to the update).
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bars[4] = {{u.left, u.top, u.right, blocks.top},
                        {u.left, blocks.bottom, u.right, u.bottom},
                        {u.left, blocks.top, blocks.left, blocks.bottom},
                        {blocks.right, blocks.top, u.right, blocks.bottom}};
  for (const RECT& bar : bars)
    if (bar.left < bar.right && bar.top < bar.bottom) FillRect(dc, &bar, black);
  if (left >= right || top >= bottom) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, v.origin.x + left * n, v.origin.y + top * n, (right - left) * n,
             (bottom - top) * n, surface, left, top, right - left, bottom - top, SRCCOPY);
}

RECT ClientRectOfSurface(RECT s) {
  const Shown v = CurrentView();
  if (v.factor == 1 && v.origin.x == 0 && v.origin.y == 0) return s;
  auto place = [&](LONG value, LONG origin) {
    return static_cast<LONG>(
        std::clamp<int64_t>(origin + int64_t{value} * v.factor, INT32_MIN, INT32_MAX));
  };
  return {
      place(std::min(s.left, s.right), v.origin.x), place(std::min(s.top, s.bottom), v.origin.y),
      place(std::max(s.left, s.right), v.origin.x), place(std::max(s.top, s.bottom), v.origin.y)};
}

POINT SurfacePointOf(POINT c) {
  const Shown v = CurrentView();
  return {static_cast<LONG>(FloorDiv(int64_t{c.x} - v.origin.x, v.factor)),
          static_cast<LONG>(FloorDiv(int64_t{c.y} - v.origin.y, v.factor))};
}

bool ApplyScale(HWND window, int factor) {
  AskedFactor = factor;
  if (!FullScreen) FitWindow(window, WindowDpi(window));
  return true;
}

bool ApplyFullScreen(HWND window, bool on) {
  if (on == FullScreen) return true;
  if (on) {
    WindowStyle = GetWindowLongA(window, GWL_STYLE);
    WindowPlace.length = sizeof WindowPlace;
    if (!GetWindowPlacement(window, &WindowPlace)) return false;
    FullScreen = true;
    CoverMonitor(window);
    return true;
  }
  FullScreen = false;
  SetWindowLongA(window, GWL_STYLE, WindowStyle);
  SetWindowPlacement(window, &WindowPlace);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitWindow(window, WindowDpi(window));
  return true;
}

int ShownScale(HWND) { return ShownFactor.load(std::memory_order_relaxed); }

bool ShownFullScreen(HWND) { return ShownFull.load(std::memory_order_relaxed); }

bool F11SwitchesFullScreen() { return true; }

bool HandlePlatformViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result) {
  if (message != kDpiChangedMessage) return false;
  // Moved to a monitor of another DPI: the frame and the factor follow it,
  // the window's corner where the platform suggests.
  const auto* suggested = reinterpret_cast<const RECT*>(lParam);
  if (FullScreen) {
    CoverMonitor(window);
  } else {
    const POINT at{suggested ? suggested->left : 0, suggested ? suggested->top : 0};
    FitWindow(window, LOWORD(wParam), suggested ? &at : nullptr);
  }
  *result = 0;
  return true;
}

}  // namespace tesselo
