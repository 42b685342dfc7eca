// How the window shows the surface: at a whole factor (each surface pixel a
// block of factor x factor pixels of the screen, hard edges) or full screen
// (the largest factor that fits, centred, black around it), as the program,
// TESSELO_SCALE and the user (F11, Alt+Enter) ask. Everything the program
// sees stays in surface pixels.
//
// Off the native platform the platform layer shows the window's client at
// the factor itself, and the window's client is the surface: the calls
// below pass requests on to it (view_layer.cpp). On the native platform the
// library scales itself: the client is the surface at the factor, and the
// paint copy stretches (view_native.cpp).
#pragma once

#include <string>

#include "platform.h"

namespace tesselo {

// Private messages of the host's window: a drawing thread's request, taken
// on the window's thread. kScaleMessage: wParam the factor (0: the
// screen's); kFullScreenMessage: wParam 1 for full screen, 0 for the window.
// Both return 1 when the request was taken.
inline constexpr UINT kScaleMessage = WM_APP;
inline constexpr UINT kFullScreenMessage = WM_APP + 1;

// TESSELO_SCALE: *factor 0 when unset or empty (the screen's own factor),
// else its whole factor from 1 to MaxWindowScale. Any other value gives
// false and, in *error, the line that says why.
bool ReadScaleSetting(int* factor, std::string* error);

// The host's handling of the view's messages and keys: the two private
// messages, F11 and Alt+Enter (full screen on and off; the key still goes
// on to the key table), and what the platform sends about the screen. True
// when the message was handled, with its result in *result.
bool HandleViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// ---- What each platform does (view_layer.cpp, view_native.cpp) ----------

// Before the window is made: the factor it is to start with (0: the screen's).
void PrepareView(int factor);
// Once the window is made: the surface's size from the window's client
// rectangle, and the window shown at its factor.
RECT SurfaceRectOf(HWND window, const RECT& client);
// Once the surface is made: what it needs to draw in surface pixels
// whatever the screen (on the native platform at a DPI other than 96, the
// default font at its size at 96).
void PrepareSurface(HDC surface);
// The paint copy of the client rectangle `update` from the surface to the
// paint's device context; the surface guard is held.
void PaintSurface(HDC dc, const RECT& update, HDC surface);
// A rectangle of the surface (corners in either order) as the window's
// client rectangle to mark. Every drawing call asks it: by value, so that
// the rectangle it was just given stays in registers (read back from memory
// in wider words than it was written in, it would wait on the stores), and
// off the native platform, where the platform layer places the surface
// itself and the client is the surface, inline.
#ifdef _WIN32
RECT ClientRectOfSurface(RECT surface);
#else
inline RECT ClientRectOfSurface(RECT surface) { return surface; }
#endif
// The surface pixel under a client pixel (the mouse's).
POINT SurfacePointOf(POINT client);
// On the window's thread: the requests; false when not taken.
bool ApplyScale(HWND window, int factor);
bool ApplyFullScreen(HWND window, bool on);
// Any thread: the factor the window shows the surface at, and whether it
// shows full screen.
int ShownScale(HWND window);
bool ShownFullScreen(HWND window);
// Whether F11 switches full screen here: not where the platform gives the
// key a meaning of its own (a browser's full screen).
bool F11SwitchesFullScreen();
// The platform's own messages about the screen; true when handled.
bool HandlePlatformViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result);

}  // namespace tesselo
