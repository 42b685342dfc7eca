// The update region and painting: InvalidateRect gathers areas until
// BeginPaint validates them; GetMessageA returns WM_PAINT meanwhile.
#include <mutex>

#include "../common/callback.h"
#include "../gdi/objects.h"
#include "present.h"
#include "window.h"

namespace gdi = tesselo::gdi;
namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

// The observer of InvalidateRect calls, called outside its lock.
platform::SharedCallback<InvalidateObserver>& TheObserver() {
  return platform::SharedCallback<InvalidateObserver>::Of<struct ObserverTag>();
}

void Observe(HWND window, const RECT* rect) {
  if (!TheObserver().IsSet()) return;
  const auto [observer, user] = TheObserver().Get();
  // The callback can be cleared between IsSet and Get, so the pair that was fetched is tested
  // again.
  if (!observer) return;
  int32_t ltrb[4] = {};
  if (rect) {
    ltrb[0] = rect->left;
    ltrb[1] = rect->top;
    ltrb[2] = rect->right;
    ltrb[3] = rect->bottom;
  }
  // The rectangle is passed on as the caller gave it, before NormalizedRect sees it; null stands
  // for the whole client area.
  observer(user, window, rect ? ltrb : nullptr);
}

void FillWithBrush(HDC dc, HBRUSH brush, const RECT& r) { FillRect(dc, &r, brush); }

}  // namespace

void Invalidate(Window& w, const RECT* rect, bool erase) {
  RECT r;
  RECT whole{0, 0, w.clientWidth, w.clientHeight};
  if (!NormalizedRect(rect ? *rect : whole, w.clientWidth, w.clientHeight, &r)) return;
  ThreadQueue& q = *w.queue;
  std::lock_guard lock(q.mutex);
  // Tested under the queue's mutex, so a window being destroyed gathers no more areas and wakes
  // nobody.
  if (w.destroying) return;
  w.update.Add(r);
  if (erase) w.erase = true;
  if (w.OnOwnerThread())
    NotifyLocked(q);
  else
    NotifyPaintLocked(w.queue);
}

void SetInvalidateObserver(InvalidateObserver observer, void* user) {
  TheObserver().Set(observer, user);
}

bool EraseBackground(Window& w, HDC dc) {
  HBRUSH brush = w.windowClass->background;
  if (!gdi::Lookup(brush, gdi::Kind::Brush)) return false;
  // BeginPaint sets `painting` only while it sends WM_ERASEBKGND, so that erase fills just the
  // rectangles being painted; with it null, as for an erase sent by GetUpdateRect outside
  // BeginPaint, the whole client area is filled.
  if (w.painting) {
    for (const RECT& r : w.painting->Rects()) FillWithBrush(dc, brush, r);
  } else {
    FillWithBrush(dc, brush, {0, 0, w.clientWidth, w.clientHeight});
  }
  return true;
}

void PresentWindow(HWND window, std::span<const RECT> rects) {
  std::shared_ptr<Window> w = LookupWindow(window);
  if (!w) return;
  RECT one;
  if (rects.size() == 1) {
    if (NormalizedRect(rects[0], w->clientWidth, w->clientHeight, &one))
      w->backend->Present(*w, {&one, 1});
    return;
  }
  std::vector<RECT> inside;
  for (const RECT& r : rects)
    if (NormalizedRect(r, w->clientWidth, w->clientHeight, &one)) inside.push_back(one);
  if (!inside.empty()) w->backend->Present(*w, inside);
}

}  // namespace tesselo::platform

using platform::Window;

extern "C" {

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  platform::Observe(window, rect);
  // A quiet mark has no place for the erase flag, so a call with erase goes straight to the locked
  // way, as do the owner's own marks, which MarkQuietly turns down.
  if (!erase && platform::MarkQuietly(window, rect)) return TRUE;
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w) return FALSE;
  platform::Invalidate(*w, rect, erase != FALSE);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w) return FALSE;
  RECT bounds;
  bool eraseNow;
  {
    std::lock_guard lock(w->queue->mutex);
    // Only the owner may empty the channels, since each ring has a single reader; on another
    // thread the bounds can lack marks that still wait there.
    if (w->OnOwnerThread()) TakeQuietMarksLocked(*w);
    bounds = w->update.Bounds();
    eraseNow = erase && w->erase && !w->update.Empty() && w->OnOwnerThread();
    // Cleared before the message goes out, so a GetUpdateRect call inside the WM_ERASEBKGND
    // handler does not send it again. The sending waits until the mutex is released, because the
    // handler may call InvalidateRect, which takes it.
    if (eraseNow) w->erase = false;
  }
  if (rect) *rect = bounds;
  if (eraseNow) {
    if (HDC dc = platform::NewWindowDc(*w)) {
      SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      platform::ReleaseWindowDc(*w, dc);
    }
  }
  return bounds.right > bounds.left ? TRUE : FALSE;
}

// Painting is the window's own thread's business; other threads get null.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w || !paint || !w->OnOwnerThread()) return nullptr;
  platform::UpdateRegion region;
  bool erase;
  {
    std::lock_guard lock(w->queue->mutex);
    TakeQuietMarksLocked(*w);
    // The swap leaves the window's region empty, which validates it: marks made from here on, even
    // by the erase handler, belong to the next paint.
    std::swap(region, w->update);
    erase = w->erase;
    w->erase = false;
  }
  HDC dc = platform::NewWindowDc(*w, region.Disjoint());
  if (!dc) return nullptr;
  *paint = {};
  paint->hdc = dc;
  paint->rcPaint = region.Bounds();
  paint->fErase = FALSE;
  if (erase) {
    // `region` lives on this stack frame, so the earlier pointer must be back before returning;
    // saving it also lets a BeginPaint nested in the handler restore the outer one.
    const platform::UpdateRegion* outer = w->painting;
    w->painting = &region;
    LRESULT erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    w->painting = outer;
    // A handler that returns 0 has not erased, so fErase TRUE leaves that to the program.
    paint->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w || !paint) return FALSE;
  // Only the DC is given back here; the region was already validated in BeginPaint.
  platform::ReleaseWindowDc(*w, paint->hdc);
  return TRUE;
}

}  // extern "C"
