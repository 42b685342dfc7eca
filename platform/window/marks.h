// Marks that threads other than a window's owner make on it, handed over
// without a lock or a shared pointer copy per mark.
//
// Each marking thread keeps a channel to the window it marks: a ring of
// rectangles that it alone writes and the window's owner alone reads. The
// marking thread's first mark after the owner last took the channels'
// rectangles tells the owner, under the queue's lock, as any paint request
// does (Window::quietMarks waits then); the marks after it are only put in
// the ring. The owner takes them into the update region whenever it looks
// at the region, after a barrier on every thread of the process
// (FlushProcessWriteBuffers), so that the marking thread's side needs no
// locked instruction: either the owner sees a mark, or the marking thread
// sees that the owner has taken the channels and tells it again.
//
// A full ring does not stop the marks: those past it are kept as their
// bounding rectangle, which the owner takes as well. (By then the update
// region, which keeps at most 32 rectangles, is its bounding rectangle
// anyway.) The owner's own marks, and marks that ask for an erase, take the
// queue's lock as before.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace tesselo::platform {

struct Window;

struct MarkChannel {
  static constexpr uint32_t kSize = 64;
  explicit MarkChannel(std::thread::id w) : writer(w) {}
  const std::thread::id writer;  // the marking thread
  RECT rects[kSize] = {};
  std::atomic<uint32_t> head{0};  // rectangles written so far, by the writer
  std::atomic<uint32_t> tail{0};  // rectangles taken so far, by the owner
  // The bounding rectangle of the marks past a full ring, under a sequence
  // count that is odd while the writer changes it; the owner takes it when
  // the count differs from the one it took last.
  std::atomic<uint32_t> boxCount{0};
  std::atomic<LONG> box[4] = {};  // left, top, right, bottom
  std::atomic<uint32_t> boxTaken{0};
};

// Marks the rectangle (null: the whole client area) from a thread other than
// the window's owner; false, with nothing done, when the mark must take the
// locked way (the owner's own, an unknown window).
bool MarkQuietly(HWND window, const RECT* rect);

// With the queue's mutex held, on the owner: takes the channels' rectangles
// into the update region.
void TakeQuietMarksLocked(Window& window);

}  // namespace tesselo::platform
