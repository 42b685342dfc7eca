// What becomes of input when the queue is full (the rule in window.h): the
// kinds of input messages, the pairs of presses and releases, and the
// merging of repeats and motions.
#include <algorithm>

#include "window.h"

namespace tesselo::platform {
namespace {

// The repeat count: the low 16 bits of a key message's lParam.
constexpr LPARAM kRepeatMask = 0xFFFF;
// Bit 30 of a key-down's lParam: the key was down already.
constexpr LPARAM kWasDownBit = LPARAM{1} << 30;

bool IsKeyDown(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }
bool IsKeyUp(UINT m) { return m == WM_KEYUP || m == WM_SYSKEYUP; }

// The pair of a press and its release: keys 1..254 by their code, then the
// buttons. -1 for messages of no pair.
constexpr int kButtonPairs = 256;  // left, right, middle, X1, X2

int ButtonPair(const MSG& m) {
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: return kButtonPairs;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP: return kButtonPairs + 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: return kButtonPairs + 2;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP:
      return ((m.wParam >> 16) & 0xFFFF) == 2 ? kButtonPairs + 4 : kButtonPairs + 3;
    default: return -1;
  }
}

int PairOf(const MSG& m) {
  if (IsKeyDown(m.message) || IsKeyUp(m.message))
    return m.wParam >= 1 && m.wParam <= 254 ? static_cast<int>(m.wParam) : -1;
  return ButtonPair(m);
}

static_assert(kButtonPairs + 5 <= Window::kInputPairs);

// The newest queued key-down of the window's key, or null.
MSG* QueuedKeyDown(ThreadQueue& q, const MSG& m) {
  for (auto it = q.input.rbegin(); it != q.input.rend(); ++it) {
    if (it->hwnd != m.hwnd || PairOf(*it) != static_cast<int>(m.wParam)) continue;
    return IsKeyDown(it->message) ? &*it : nullptr;
  }
  return nullptr;
}

}  // namespace

InputKind KindOf(const MSG& m) {
  if (IsKeyDown(m.message)) return (m.lParam & kWasDownBit) ? InputKind::Repeat : InputKind::Press;
  if (IsKeyUp(m.message)) return InputKind::Release;
  if (m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS) return InputKind::Focus;
  if (m.message == WM_MOUSEMOVE) return InputKind::Motion;
  // Leaving lets go of every button, as a release does.
  if (m.message == WM_MOUSELEAVE) return InputKind::Release;
  if (int pair = ButtonPair(m); pair >= 0) {
    const bool up = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP ||
                    m.message == WM_MBUTTONUP || m.message == WM_XBUTTONUP;
    return up ? InputKind::Release : InputKind::Press;
  }
  return InputKind::Other;
}

bool QueueInputLocked(ThreadQueue& q, Window& w, const MSG& m) {
  const InputKind kind = KindOf(m);
  const int pair = PairOf(m);
  // A press that was refused takes its repeats and its release with it.
  if (pair >= 0 && w.refusedPresses[static_cast<size_t>(pair)]) {
    if (kind == InputKind::Release) w.refusedPresses[static_cast<size_t>(pair)] = false;
    return false;
  }
  const bool full = q.input.size() >= kMaxQueuedInput;
  // Leaving past the bound, after the window's leave and a motion at the
  // queue's end: the pointer came in and left again, which the first leave
  // says already; the motion goes too.
  if (full && m.message == WM_MOUSELEAVE && q.input.size() >= 2) {
    const MSG &last = q.input.back(), &before = q.input[q.input.size() - 2];
    if (last.message == WM_MOUSEMOVE && last.hwnd == m.hwnd && before.message == WM_MOUSELEAVE &&
        before.hwnd == m.hwnd) {
      q.input.pop_back();
      return false;
    }
  }
  if (!full || kind == InputKind::Release) {
    q.input.push_back(m);
    return true;
  }
  switch (kind) {
    case InputKind::Focus:
      // The loss takes the place of a gain just before it: the program was
      // without the focus before that gain, and its keys are let go again.
      if (m.message == WM_KILLFOCUS && !q.input.empty() && q.input.back().message == WM_SETFOCUS &&
          q.input.back().hwnd == m.hwnd) {
        q.input.back() = m;
        return false;
      }
      q.input.push_back(m);
      return true;
    case InputKind::Press:
      if (pair >= 0) w.refusedPresses[static_cast<size_t>(pair)] = true;
      return false;
    case InputKind::Repeat:
      // Told as the repeat count of the key-down still queued; with none
      // queued the program has seen the key down already.
      if (MSG* down = QueuedKeyDown(q, m)) {
        const LPARAM count = std::min<LPARAM>((down->lParam & kRepeatMask) + 1, kRepeatMask);
        down->lParam = (down->lParam & ~kRepeatMask) | count;
      }
      return false;
    case InputKind::Motion:
      // The newest position replaces a motion of its window at the queue's
      // end; after a release it is queued, so the last position is not lost.
      if (!q.input.empty() && q.input.back().message == WM_MOUSEMOVE) {
        if (q.input.back().hwnd == m.hwnd) q.input.back() = m;
        return false;
      }
      q.input.push_back(m);
      return true;
    case InputKind::Release:
    case InputKind::Other: return false;
  }
  return false;
}

}  // namespace tesselo::platform
