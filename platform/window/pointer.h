// The pointer over a window, as its back end reports it: which messages a
// move, a button, the wheel and leaving give. A move is not queued: like the
// native platform's, it is made when the program asks for messages, for the
// newest place, so a flood of motion costs a store each. Every back end hands the
// pointer's place in its own window's pixels to these calls, which alone
// turn it into client coordinates.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace tesselo::platform {

struct Window;
struct ThreadQueue;

enum class PointerButton { Left, Right, Middle };

// A window's pointer state. Guarded by the window's queue mutex, but for
// `move`.
struct PointerState {
  bool inside = false;      // over the client area
  bool trackLeave = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
  POINT at{};               // client coordinates of the last move taken or queued
  WPARAM buttons = 0;       // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held since the pointer came
  // A move not yet taken, whose WM_MOUSEMOVE GetMessageA makes (for the
  // newest place) once the input queued before it is taken; other pointer
  // input, and a change of Shift or Ctrl, queue it first. The place (x in
  // bits 0-15, y in 16-31), the flags (32-47) and kMovePending (63). Set
  // under the mutex; while pending, a move to another place of the client
  // area replaces the place without taking the mutex.
  std::atomic<uint64_t> move{0};
};
inline constexpr uint64_t kMovePending = uint64_t{1} << 63;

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

// With the queue's mutex held: the WM_MOUSEMOVE of a window of the queue
// whose move is pending and that the filter takes; false when none is.
// `remove` takes the move.
bool TakePendingMove(ThreadQueue& queue, HWND filter, UINT lo, UINT hi, bool remove, MSG* out);
// With the queue's mutex held: Shift or Ctrl changed, so the move that
// waits goes into the queue with the flags it had.
void KeysChangedLocked(Window& window);
// With the queue's mutex held: where the pointer is, in client coordinates
// (the pending move's place, else the last move's).
POINT PointerPlaceLocked(const Window& window);

}  // namespace tesselo::platform
