#include "marks.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "../crt/per_thread.h"
#include "window.h"

namespace tesselo::platform {
namespace {

// The orders of the box's sequence: fences between relaxed accesses, or
// (for the thread sanitizer, which knows no fences) each access in order.
#if defined(__SANITIZE_THREAD__)
constexpr std::memory_order kBoxOrder = std::memory_order_seq_cst;
inline void BoxFence(std::memory_order) {}
#else
constexpr std::memory_order kBoxOrder = std::memory_order_relaxed;
inline void BoxFence(std::memory_order order) { std::atomic_thread_fence(order); }
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
namespace {

// The calling thread's channel to the window it marked last, and the window,
// kept alive by the cache while the thread marks it.
struct MarkCache {
  HWND handle = nullptr;
  std::shared_ptr<Window> window;
  std::shared_ptr<MarkChannel> channel;
};

MarkCache& Cache() { return ThisThreads<MarkCache, MarkCache>(); }

// Finds the window and this thread's channel to it (made and registered on
// first use); false for a window that is unknown, going, or the thread's own.
bool Attach(MarkCache& cache, HWND handle) {
  cache = {};
  std::shared_ptr<Window> w = LookupWindow(handle);
  if (!w || w->OnOwnerThread()) return false;
  const std::thread::id me = std::this_thread::get_id();
  std::lock_guard lock(w->queue->mutex);
  if (w->destroying) return false;
  std::shared_ptr<MarkChannel> channel;
  for (const auto& c : w->channels)
    if (c->writer == me) channel = c;
  if (!channel) {
    channel = std::make_shared<MarkChannel>(me);
    w->channels.push_back(channel);
  }
  cache.handle = handle;
  cache.window = std::move(w);
  cache.channel = std::move(channel);
  return true;
}

// Adds a mark to the channel's box of marks past its full ring.
void AddToBox(MarkChannel& c, const RECT& r) {
  const uint32_t count = c.boxCount.load(std::memory_order_relaxed);
  const bool fresh = c.boxTaken.load(std::memory_order_acquire) == count;
  c.boxCount.store(count + 1, kBoxOrder);
  BoxFence(std::memory_order_release);
  auto keep = [&](int i, LONG v, bool low) {
    const LONG old = c.box[i].load(std::memory_order_relaxed);
    c.box[i].store(fresh ? v : (low ? std::min(old, v) : std::max(old, v)), kBoxOrder);
  };
  keep(0, r.left, true), keep(1, r.top, true), keep(2, r.right, false), keep(3, r.bottom, false);
  c.boxCount.store(count + 2, std::memory_order_release);
}

// Tells the owner that marks wait in the channels, as a paint request.
void TellOwner(Window& w) {
  std::lock_guard lock(w.queue->mutex);
  if (w.destroying) return;
  w.marksWaiting.store(true, std::memory_order_relaxed);
  NotifyPaintLocked(w.queue);
}

}  // namespace
#endif

bool MarkQuietly(HWND handle, const RECT* rect) {
#ifdef __EMSCRIPTEN__
  // The page's threads take turns on one thread: the lock costs nothing.
  (void)handle, (void)rect;
  return false;
#else
  MarkCache& cache = Cache();
  if (cache.handle != handle || !cache.window ||
      cache.window->gone.load(std::memory_order_acquire)) {
    if (!Attach(cache, handle)) return false;
  }
  Window& w = *cache.window;
  RECT r;
  const RECT whole{0, 0, w.clientWidth, w.clientHeight};
  if (!NormalizedRect(rect ? *rect : whole, w.clientWidth, w.clientHeight, &r)) return true;
  MarkChannel& c = *cache.channel;
  const uint32_t head = c.head.load(std::memory_order_relaxed);
  if (head - c.tail.load(std::memory_order_acquire) >= MarkChannel::kSize) {
    AddToBox(c, r);
  } else {
    c.rects[head % MarkChannel::kSize] = r;
    c.head.store(head + 1, std::memory_order_release);
  }
  // The owner's barrier orders this load after the store above, or makes it
  // see the owner's clearing of marksWaiting: no fence is needed here.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!w.marksWaiting.load(std::memory_order_relaxed)) TellOwner(w);
  return true;
#endif
}

void TakeQuietMarksLocked(Window& w) {
  if (!w.marksWaiting.load(std::memory_order_relaxed)) return;
  w.marksWaiting.store(false, std::memory_order_relaxed);
  FlushProcessWriteBuffers();
  for (const auto& c : w.channels) {
    const uint32_t head = c->head.load(std::memory_order_acquire);
    uint32_t tail = c->tail.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) w.update.Add(c->rects[tail % MarkChannel::kSize]);
    c->tail.store(tail, std::memory_order_release);
    // The box, read whole between two equal even counts.
    for (;;) {
      const uint32_t count = c->boxCount.load(std::memory_order_acquire);
      if (count == c->boxTaken.load(std::memory_order_relaxed)) break;
      if (count & 1) {
        std::this_thread::yield();  // the writer is changing it
        continue;
      }
      const RECT box{c->box[0].load(kBoxOrder), c->box[1].load(kBoxOrder),
                     c->box[2].load(kBoxOrder), c->box[3].load(kBoxOrder)};
      BoxFence(std::memory_order_acquire);
      if (c->boxCount.load(kBoxOrder) != count) continue;
      w.update.Add(box);
      c->boxTaken.store(count, std::memory_order_release);
      break;
    }
  }
}

}  // namespace tesselo::platform
