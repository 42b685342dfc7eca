// Pointer messages. A move replaces a move of the same buttons that still
// waits at the end of the queue, as the native platform's mouse moves do,
// so a flood of motion keeps the queue short; buttons, the wheel and leaving
// are queued each time.
#include "pointer.h"

#include <algorithm>

#include "messages.h"
#include "metrics.h"
#include "window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

LPARAM PointParam(POINT p) { return MakeSizeParam(p.x, p.y); }

bool InClient(const Window& w, POINT p) {
  return p.x >= 0 && p.y >= 0 && p.x < w.clientWidth && p.y < w.clientHeight;
}

// The button flags and the Shift and Ctrl flags of a mouse message.
WPARAM KeyFlagsLocked(const Window& w) {
  WPARAM flags = w.pointer.buttons;
  if (w.keys.IsDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (w.keys.IsDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// Leaving forgets the buttons held: their releases may go elsewhere (a
// page's canvas sees none outside it), and the next press must count.
void LeaveLocked(Window& w) {
  if (!w.pointer.inside) return;
  w.pointer.inside = false;
  w.pointer.buttons = 0;
  if (!w.pointer.trackLeave) return;
  w.pointer.trackLeave = false;
  AddInputLocked(w, WM_MOUSELEAVE, 0, 0);
}

// Moves the pointer to p (client coordinates); false when p is outside.
bool MoveLocked(Window& w, POINT p) {
  if (!InClient(w, p)) {
    LeaveLocked(w);
    return false;
  }
  if (w.pointer.inside && w.pointer.at.x == p.x && w.pointer.at.y == p.y) return true;
  w.pointer.inside = true;
  w.pointer.at = p;
  const WPARAM flags = KeyFlagsLocked(w);
  std::deque<MSG>& input = w.queue->input;
  if (!input.empty()) {
    MSG& last = input.back();
    if (last.hwnd == w.handle && last.message == WM_MOUSEMOVE && last.wParam == flags) {
      last.lParam = PointParam(p);
      last.time = GetTickCount();
      return true;
    }
  }
  AddInputLocked(w, WM_MOUSEMOVE, flags, PointParam(p));
  return true;
}

WPARAM FlagOf(PointerButton b) {
  switch (b) {
    case PointerButton::Left: return MK_LBUTTON;
    case PointerButton::Right: return MK_RBUTTON;
    case PointerButton::Middle: return MK_MBUTTON;
  }
  return 0;
}

UINT MessageOf(PointerButton b, bool down) {
  switch (b) {
    case PointerButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case PointerButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case PointerButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return 0;
}

}  // namespace

POINT ClientPointOf(const Window&, int x, int y) { return {x, y}; }

void QueuePointerMove(Window& w, int x, int y) {
  std::lock_guard lock(w.queue->mutex);
  MoveLocked(w, ClientPointOf(w, x, y));
}

void QueuePointerButton(Window& w, PointerButton button, bool down, int x, int y) {
  std::lock_guard lock(w.queue->mutex);
  const WPARAM flag = FlagOf(button);
  if (down == ((w.pointer.buttons & flag) != 0)) return;
  const bool inside = MoveLocked(w, ClientPointOf(w, x, y));
  w.pointer.buttons = down ? w.pointer.buttons | flag : w.pointer.buttons & ~flag;
  if (inside) AddInputLocked(w, MessageOf(button, down), KeyFlagsLocked(w), PointParam(w.pointer.at));
}

void QueuePointerWheel(Window& w, int delta, int x, int y) {
  std::lock_guard lock(w.queue->mutex);
  if (!MoveLocked(w, ClientPointOf(w, x, y))) return;
  delta = std::clamp(delta, -32768, 32767);
  // The wheel's message gives the pointer in screen coordinates.
  POINT screen{w.outer.x + kFrameWidth + w.pointer.at.x,
               w.outer.y + kFrameWidth + kCaptionHeight + w.pointer.at.y};
  WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | KeyFlagsLocked(w);
  AddInputLocked(w, WM_MOUSEWHEEL, wParam, PointParam(screen));
}

void QueuePointerLeave(Window& w) {
  std::lock_guard lock(w.queue->mutex);
  LeaveLocked(w);
}

}  // namespace tesselo::platform

extern "C" BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  std::shared_ptr<platform::Window> w = platform::LookupWindow(track->hwndTrack);
  if (!w) return FALSE;
  std::lock_guard lock(w->queue->mutex);
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    w->pointer.trackLeave = false;
    return TRUE;
  }
  // Asked while the pointer is elsewhere, the leave comes at once.
  if (!w->pointer.inside) return platform::AddInputLocked(*w, WM_MOUSELEAVE, 0, 0) ? TRUE : FALSE;
  w->pointer.trackLeave = true;
  return TRUE;
}
