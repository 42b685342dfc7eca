// Host state shared by the library's operations, and the closing check.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform.h"

namespace tesselo {

// Host state, one instance per process, zero at start. Written by the
// window's thread in WinMain before the drawing thread starts; afterwards only
// read, except as noted.
extern HWND MainWindow;
extern HDC WindowDC;   // used by the window's thread alone
extern HDC SurfaceDC;  // the off-screen surface
extern RECT ClientRect;

// Entry k is 1 while key k is down. Written by the window's thread
// (WindowProc), read by the drawing thread without a lock.
extern std::atomic<uint8_t> KeyDownTable[256];
// 0 until the message loop has ended, then 1 for good. Written once by the
// window's thread, read by the closing check.
extern std::atomic<uint8_t> Closing;

// Guards the surface: every drawing operation holds it from its closing check
// to its end, the paint copy around its BitBlt, and the window's thread from
// raising Closing through the teardown. So the two threads never use the
// surface at one moment, and it is never released under a drawing call.
//
// The drawing thread takes it for every operation, many thousands a frame,
// so its side costs no locked instruction: it marks the surface in use and
// looks whether another thread wants it. Any other thread takes the guard's
// mutex, says it wants the surface, runs a barrier on every thread
// (FlushProcessWriteBuffers) and waits until the drawing thread's operation,
// if one was under way, has ended: after the barrier either the drawing
// thread sees the wish, or the other thread sees the surface in use. A
// drawing thread that finds the wish waits on the mutex until the other
// thread is done. Calls of drawing operations from another thread take the
// other side, whole.
class SurfaceGuard {
 public:
  // The drawing thread's side, around one drawing operation.
  void EnterDrawing();
  void LeaveDrawing() { drawing_.store(false, std::memory_order_release); }
  // Any other thread's side (a BasicLockable, for std::lock_guard).
  void lock();
  void unlock();

 private:
  std::mutex mutex_;                 // held by another thread while it has the surface
  std::atomic<bool> wanted_{false};  // another thread has or wants the surface
  std::atomic<bool> drawing_{false};  // the drawing thread is in an operation
};
extern SurfaceGuard TheSurface;

// Ends the calling thread when the window has closed: the first step of every
// operation that touches the window. The thread is stopped where it stands,
// its stack not unwound, and never runs again.
void CloseCheck();

// Ends the drawing thread once the window has closed, when its body never
// asked WindowClosed: such a body ends with the window, so KeyPressed,
// Delay, Random and Randomize run this check first (and Delay again after
// its sleep), and nothing more of the body runs. Other threads go on.
void EndWithTheWindow();

// The same for drawing operations: takes the surface guard first, and lets
// go of it before ending the thread. Hold the returned pass to the end.
class DrawingPass {
 public:
  explicit DrawingPass(bool drawingThread) : drawingThread_(drawingThread) {}
  DrawingPass(const DrawingPass&) = delete;
  DrawingPass& operator=(const DrawingPass&) = delete;
  ~DrawingPass() {
    if (drawingThread_)
      TheSurface.LeaveDrawing();
    else
      TheSurface.unlock();
  }

 private:
  bool drawingThread_;
};
[[nodiscard]] DrawingPass EnterSurface();

// Whether the drawing thread has ended: RunDemo returned, or a closing check
// stopped it.
bool DrawingThreadEnded();

}  // namespace tesselo
