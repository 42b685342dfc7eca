// The pointer over a window, as its back end reports it: which messages a
// move, a button, the wheel and leaving give. Every back end hands the
// pointer's place in its own window's pixels to these calls, which alone
// turn it into client coordinates.
#pragma once

#include <windows.h>

namespace tesselo::platform {

struct Window;

enum class PointerButton { Left, Right, Middle };

// A window's pointer state. Guarded by the window's queue mutex.
struct PointerState {
  bool inside = false;      // over the client area
  bool trackLeave = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
  POINT at{};               // client coordinates, while inside
  WPARAM buttons = 0;       // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held since the pointer came
};

// The back end's window pixel (x, y) in client coordinates.
POINT ClientPointOf(const Window& window, int x, int y);

// The pointer is at (x, y) of the back end's window: WM_MOUSEMOVE, coalesced
// with a move still queued; past the client area it leaves the window.
void QueuePointerMove(Window& window, int x, int y);
// A button goes down or up at (x, y): WM_xBUTTONDOWN or WM_xBUTTONUP, after
// a move there. Outside the client area only the button state changes.
void QueuePointerButton(Window& window, PointerButton button, bool down, int x, int y);
// The wheel turns by delta (WHEEL_DELTA a notch, positive away from the
// user) with the pointer at (x, y): WM_MOUSEWHEEL, when over the client area.
void QueuePointerWheel(Window& window, int delta, int x, int y);
// The pointer has left the window: WM_MOUSELEAVE, when asked for.
void QueuePointerLeave(Window& window);

}  // namespace tesselo::platform
