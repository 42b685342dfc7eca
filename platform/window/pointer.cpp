// Pointer messages. A move only notes the newest place (and wakes the
// window's thread once until it takes it); buttons, the wheel and leaving
// are queued each time, after the move that waits.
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
uint64_t Packed(POINT p, WPARAM flags) {
  return static_cast<uint64_t>(p.x & 0xFFFF) | static_cast<uint64_t>(p.y & 0xFFFF) << 16 |
         static_cast<uint64_t>(flags & 0xFFFF) << 32;
}
POINT PlaceOf(uint64_t move) {
  return {static_cast<LONG>(move & 0xFFFF), static_cast<LONG>((move >> 16) & 0xFFFF)};
}
WPARAM FlagsOf(uint64_t move) { return static_cast<WPARAM>((move >> 32) & 0xFFFF); }

// Queues the move that waits, so that what follows comes after it.
void FlushMoveLocked(Window& w) {
  const uint64_t move = w.pointer.move.fetch_and(~kMovePending, std::memory_order_acq_rel);
  if (!(move & kMovePending)) return;
  w.pointer.at = PlaceOf(move);
  AddInputLocked(w, WM_MOUSEMOVE, FlagsOf(move), PointParam(w.pointer.at));
}

// Leaving forgets the buttons held: their releases may go elsewhere (a
// page's canvas sees none outside it), and the next press must count.
void LeaveLocked(Window& w) {
  if (!w.pointer.inside) return;
  FlushMoveLocked(w);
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
  const WPARAM flags = KeyFlagsLocked(w);
  const uint64_t move = w.pointer.move.load(std::memory_order_acquire);
  const bool pending = (move & kMovePending) != 0;
  const POINT at = pending ? PlaceOf(move) : w.pointer.at;
  if (w.pointer.inside && at.x == p.x && at.y == p.y) return true;
  w.pointer.inside = true;
  if (pending && FlagsOf(move) != flags) FlushMoveLocked(w);
  const bool wake = !(w.pointer.move.exchange(Packed(p, flags) | kMovePending,
                                              std::memory_order_acq_rel) &
                      kMovePending);
  if (wake && !w.destroying) NotifyLocked(*w.queue);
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
  const POINT p = ClientPointOf(w, x, y);
  // While a move waits, a move to another place of the client area only
  // takes its place.
  if (InClient(w, p)) {
    uint64_t move = w.pointer.move.load(std::memory_order_acquire);
    while (move & kMovePending)
      if (w.pointer.move.compare_exchange_weak(move, Packed(p, FlagsOf(move)) | kMovePending,
                                               std::memory_order_acq_rel))
        return;
  }
  std::lock_guard lock(w.queue->mutex);
  MoveLocked(w, p);
}

void QueuePointerButton(Window& w, PointerButton button, bool down, int x, int y) {
  std::lock_guard lock(w.queue->mutex);
  const WPARAM flag = FlagOf(button);
  if (down == ((w.pointer.buttons & flag) != 0)) return;
  const bool inside = MoveLocked(w, ClientPointOf(w, x, y));
  w.pointer.buttons = down ? w.pointer.buttons | flag : w.pointer.buttons & ~flag;
  if (!inside) return;
  FlushMoveLocked(w);
  AddInputLocked(w, MessageOf(button, down), KeyFlagsLocked(w), PointParam(w.pointer.at));
}

void QueuePointerWheel(Window& w, int delta, int x, int y) {
  std::lock_guard lock(w.queue->mutex);
  if (!MoveLocked(w, ClientPointOf(w, x, y))) return;
  FlushMoveLocked(w);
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

bool TakePendingMove(ThreadQueue& q, HWND filter, UINT lo, UINT hi, bool remove, MSG* out) {
  if (!((lo == 0 && hi == 0) || (WM_MOUSEMOVE >= lo && WM_MOUSEMOVE <= hi))) return false;
  for (Window* w : q.windows) {
    if (filter && w->handle != filter) continue;
    const uint64_t move =
        remove ? w->pointer.move.fetch_and(~kMovePending, std::memory_order_acq_rel)
               : w->pointer.move.load(std::memory_order_acquire);
    if (!(move & kMovePending)) continue;
    if (remove) w->pointer.at = PlaceOf(move);
    *out = MSG{};
    out->hwnd = w->handle;
    out->message = WM_MOUSEMOVE;
    out->wParam = FlagsOf(move);
    out->lParam = PointParam(PlaceOf(move));
    out->time = GetTickCount();
    return true;
  }
  return false;
}

void KeysChangedLocked(Window& w) { FlushMoveLocked(w); }

POINT PointerPlaceLocked(const Window& w) {
  const uint64_t move = w.pointer.move.load(std::memory_order_acquire);
  return (move & kMovePending) ? PlaceOf(move) : w.pointer.at;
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
