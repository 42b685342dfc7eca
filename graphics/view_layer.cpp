// The view off the native platform: the platform layer shows the window's
// client at the factor and full screen itself, so the client is the surface
// and the library passes requests on.
#include <tesselo_platform.h>

#include "tesselo.h"
#include "view.h"

namespace tesselo {

static_assert(MaxWindowScale == TESSELO_PLATFORM_MAX_SCALE);

void PrepareView(int factor) { TesseloSetWindowScale(nullptr, factor); }

RECT SurfaceRectOf(HWND, const RECT& client) { return client; }

void PrepareSurface(HDC) {}

void PaintSurface(HDC dc, const RECT& v, HDC surface) {
  BitBlt(dc, v.left, v.top, v.right - v.left, v.bottom - v.top, surface, v.left, v.top, SRCCOPY);
}

POINT SurfacePointOf(POINT client) { return client; }

bool ApplyScale(HWND window, int factor) { return TesseloSetWindowScale(window, factor) != 0; }

bool ApplyFullScreen(HWND window, bool on) { return TesseloSetFullScreen(window, on) != 0; }

int ShownScale(HWND window) { return TesseloWindowScale(window); }

bool ShownFullScreen(HWND window) { return TesseloFullScreen(window) != 0; }

bool F11SwitchesFullScreen() {
#ifdef __EMSCRIPTEN__
  return false;  // the browser's own full screen
#else
  return true;
#endif
}

bool HandlePlatformViewMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

}  // namespace tesselo
