// The window host: the entry point, the window procedure, start-up and
// teardown, and the two threads' hand-over at closing.
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "draw_state.h"
#include "draw_target.h"
#include "sound_output.h"
#include "frames.h"
#include "input_record.h"
#include "tesselo.h"
#include "view.h"

namespace tesselo {

HWND MainWindow;
HDC WindowDC;
HDC SurfaceDC;
RECT ClientRect;
std::atomic<uint8_t> KeyDownTable[256];
std::atomic<uint8_t> Closing;
SurfaceGuard TheSurface;

namespace {

// What the close means for the body. The body's first WindowClosed moves
// Open to Watched; at the close the window's thread moves Open to Left or
// Watched to Awaited. Nothing moves back. Written by both threads with
// compare-and-swap, so the body and the close agree on the order.
enum BodyState : uint8_t {
  kOpen,     // the window is open; the body has not asked WindowClosed
  kWatched,  // open, and the body has asked
  kAwaited,  // closed; the body had asked: the host waits until it returns
  kLeft,     // closed; the body had not asked: it ends with the window
};
std::atomic<uint8_t> Body{kOpen};

// Set when the drawing thread ends (RunDemo returned, or a check ended it).
// The event is made before the drawing thread starts, never closed; the
// flag says the same to the tests.
HANDLE DrawingEnded;
std::atomic<uint8_t> DrawingEndedFlag;
// The two threads' ids: the window's set by WinMain before the drawing
// thread starts, the drawing thread's by itself as it starts.
std::atomic<DWORD> WindowThreadId;
std::atomic<DWORD> DrawingThreadId;
// The process whose window it is; set by WinMain before the drawing thread
// starts, then only read.
DWORD HostProcess;
// 1 once WinMain is about to return, with its result in ExitCode. Written by
// the window's thread.
std::atomic<uint8_t> HostEnded;
std::atomic<int> ExitCode;

bool OnDrawingThread() {
  return DrawingThreadId.load(std::memory_order_acquire) == GetCurrentThreadId();
}

void MarkDrawingThreadEnded() {
  DrawingEndedFlag.store(1, std::memory_order_release);
  SetEvent(DrawingEnded);
}

// Waits, with no deadline, until the drawing thread has ended. Messages
// sent to the window's thread meanwhile are answered, so that a drawing
// call which reached the window just before it closed (SetTitle waits for
// the window's thread) returns.
void AwaitDrawingThread() {
  for (;;) {
    const DWORD woke =
        MsgWaitForMultipleObjects(1, &DrawingEnded, FALSE, INFINITE, QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) return;  // ended, or nothing to wait with
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
}

// At the close: whether the body asked WindowClosed, and so is awaited.
bool DecideAtClose() {
  uint8_t state = Body.load(std::memory_order_acquire);
  while (!Body.compare_exchange_weak(state, state == kWatched ? kAwaited : kLeft,
                                     std::memory_order_acq_rel)) {
  }
  return state == kWatched;
}

// Whether the window has closed, as the body sees it.
bool WindowHasClosed() { return Body.load(std::memory_order_acquire) >= kAwaited; }

// A child of fork has the parent's memory but none of its other threads: the
// window and its thread stay the parent's, and the surface's guard may be
// held for good by a thread the child does not have. A call that would use
// them ends the child there, as one after the program's end does, with its
// C streams flushed and exit code 0.
void EndIfChildOfFork() {
  if (HostProcess != 0 && GetCurrentProcessId() != HostProcess) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

// Ends the calling thread without unwinding its stack, so that no destructor,
// noexcept function or catch clause of the body runs or sees it. On the
// window's thread after WinMain has returned (a global destructor or an exit
// handler of the program) the thread is the process's last: the process ends
// there with WinMain's exit code, its C streams flushed.
void EndCallingThread() {
  EndIfChildOfFork();  // its thread has no window to wait for
  if (OnDrawingThread()) MarkDrawingThreadEnded();
  if (HostEnded.load(std::memory_order_acquire) &&
      GetCurrentThreadId() == WindowThreadId.load(std::memory_order_acquire)) {
    std::fflush(nullptr);
    std::_Exit(ExitCode.load(std::memory_order_relaxed));
  }
  _endthread();
}

}  // namespace

void CloseCheck() {
  EndIfChildOfFork();
  if (Closing.load(std::memory_order_acquire)) EndCallingThread();
}

void EndWithTheWindow() {
  if (Body.load(std::memory_order_acquire) == kLeft && OnDrawingThread()) EndCallingThread();
}

void SurfaceGuard::EnterDrawing() {
  for (;;) {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer knows nothing of the other side's barrier.
    drawing_.exchange(true, std::memory_order_seq_cst);
#else
    drawing_.store(true, std::memory_order_relaxed);
    // The other side's barrier orders the store before the load below.
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
    if (!wanted_.load(std::memory_order_acquire)) return;
    drawing_.store(false, std::memory_order_release);
    std::lock_guard wait(mutex_);  // until the other thread is done with the surface
  }
}

void SurfaceGuard::lock() {
  mutex_.lock();
  wanted_.store(true, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
  FlushProcessWriteBuffers();
  // A drawing operation under way ends within its own bounded work.
  while (drawing_.load(std::memory_order_acquire)) std::this_thread::yield();
#endif
  // In a page the threads take turns at their waits, which no drawing
  // operation has: the surface is never in use by two at one moment, and a
  // wait here would never end.
}

void SurfaceGuard::unlock() {
  wanted_.store(false, std::memory_order_release);
  mutex_.unlock();
}

DrawingPass EnterSurface() {
  EndIfChildOfFork();
  // Whether this is the drawing thread, known for good once it is: the
  // drawing thread says who it is before its body draws anything.
  thread_local bool known = false, drawing = false;
  if (!known) {
    drawing = OnDrawingThread();
    known = drawing;
  }
  const bool drawingThread = drawing;
  if (drawingThread)
    TheSurface.EnterDrawing();
  else
    TheSurface.lock();
  if (Closing.load(std::memory_order_acquire)) {
    if (drawingThread)
      TheSurface.LeaveDrawing();
    else
      TheSurface.unlock();
    EndCallingThread();
  }
  return DrawingPass(drawingThread);
}

bool DrawingThreadEnded() { return DrawingEndedFlag.load(std::memory_order_acquire) != 0; }

namespace {

void ReportError(const char* text) { MessageBoxA(nullptr, text, "Error", MB_ICONERROR); }

void RecordKey(WPARAM wParam, uint8_t down) {
  // The code is compared as a signed 32-bit integer.
  auto key = static_cast<int32_t>(static_cast<uint32_t>(wParam));
  if (key >= 1 && key <= 255) KeyDownTable[key].store(down, std::memory_order_relaxed);
}

// Copies the update region from the surface through the paint's device
// context, which keeps the copy to the region's own rectangles.
bool PaintCopy(HWND window) {
  RECT r;
  if (!GetUpdateRect(window, &r, FALSE)) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return false;
  // The drawing thread may mark more between the two calls; BeginPaint
  // validates that too, and its bounds cover all it validated.
  {
    std::lock_guard lock(TheSurface);
    PaintSurface(dc, paint.rcPaint, ShownSurface());
  }
  EndPaint(window, &paint);
  return true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleViewMessage(window, message, wParam, lParam, &result)) return result;
  if (RecordMouse(window, message, wParam, lParam)) return 0;
  if (RecordCharacter(message, wParam, &result)) return result;
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT:
      if (PaintCopy(window)) return 0;
      break;
    case WM_KEYDOWN:
      RecordKey(wParam, 1);
      CountKeyPress(wParam, lParam);
      return 0;
    case WM_KEYUP: RecordKey(wParam, 0); return 0;
    case WM_SYSKEYUP:
      // A key pressed before Alt and released while it is held comes up as a
      // system key; a system key-down still changes nothing.
      RecordKey(wParam, 0);
      break;
    case WM_KILLFOCUS:
      // A key released while another window has the focus sends us no key-up.
      for (auto& entry : KeyDownTable) entry.store(0, std::memory_order_relaxed);
      ReleaseMouseButtons();
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void __cdecl DrawingThread(void*) {
  DrawingThreadId.store(GetCurrentThreadId(), std::memory_order_release);
  RunDemo();
  MarkDrawingThreadEnded();
}

// The objects the surface held before the host put its own in their place.
struct FirstObjects {
  HGDIOBJ bitmap, pen, brush;
};

int StartFailure(const char* text) {
  ReportError(text);
  return 1;
}

void ReleaseWindow() {
  ReleaseDC(MainWindow, WindowDC);
  DestroyWindow(MainWindow);
}

// The surface and its objects go, and then the window unless it went
// before.
void Teardown(const FirstObjects& first, bool windowToo) {
  std::lock_guard lock(TheSurface);
  RestoreSurfaceTarget();
  ReleaseFrames();
  DeleteObject(SelectObject(SurfaceDC, first.brush));
  DeleteObject(SelectObject(SurfaceDC, first.pen));
  DeleteObject(SelectObject(SurfaceDC, first.bitmap));
  DeleteDC(SurfaceDC);
  if (windowToo) ReleaseWindow();
}

}  // namespace
}  // namespace tesselo

using namespace tesselo;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int factor = 0;
  std::string scaleError;
  if (!ReadScaleSetting(&factor, &scaleError)) return StartFailure(scaleError.c_str());
  PrepareView(factor);
  StartClock();
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS | CS_PARENTDC;
  wc.lpfnWndProc = WindowProc;
  wc.hIcon = LoadIconA(nullptr, IDI_INFORMATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(0);
  wc.lpszClassName = "WinAppClass";
  if (!RegisterClassA(&wc)) return StartFailure("RegisterClass failed");

  MainWindow = CreateWindowExA(0, "WinAppClass", "Ravex Application",
                               WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100, 600, 400,
                               nullptr, nullptr, nullptr, nullptr);
  if (!MainWindow) return StartFailure("CreateWindow failed");
  if (!GetClientRect(MainWindow, &ClientRect)) return StartFailure("GetClientRect failed");
  ClientRect = SurfaceRectOf(MainWindow, ClientRect);
  WindowDC = GetDC(MainWindow);
  if (!WindowDC) return StartFailure("GetDC failed");
  SurfaceDC = CreateCompatibleDC(WindowDC);
  if (!SurfaceDC) return StartFailure("CreateCompatibleDC failed");
  HBITMAP surface = CreateCompatibleBitmap(WindowDC, ClientRect.right, ClientRect.bottom);
  if (!surface) return StartFailure("CreateCompatibleBitmap failed");
  FirstObjects first{};
  first.bitmap = SelectObject(SurfaceDC, surface);
  if (!first.bitmap) return StartFailure("Bitmap Selection failed");

  PenRecord = {PS_SOLID, {0, 0}, 0xFFFFFF};
  HPEN pen = CreatePenIndirect(&PenRecord);
  if (!pen) return StartFailure("CreatePenIndirect failed");
  first.pen = SelectObject(SurfaceDC, pen);
  if (!first.pen) return StartFailure("Pen Selection failed");
  BrushRecord = {BS_SOLID, 0, HS_CROSS};
  HBRUSH brush = CreateBrushIndirect(&BrushRecord);
  if (!brush) return StartFailure("CreateBrushIndirect failed");
  first.brush = SelectObject(SurfaceDC, brush);
  if (!first.brush) return StartFailure("Brush Selection failed");

  SetBkColor(SurfaceDC, 0);
  MoveToEx(SurfaceDC, 0, 0, nullptr);
  PrepareSurface(SurfaceDC);
  CurrentX = 0;
  CurrentY = 0;

  DrawingEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!DrawingEnded) return StartFailure("CreateEvent failed");
  WindowThreadId.store(GetCurrentThreadId(), std::memory_order_release);
  HostProcess = GetCurrentProcessId();
  if (_beginthread(DrawingThread, 0, nullptr) == static_cast<uintptr_t>(-1))
    return StartFailure("_beginthread failed");

  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The window has closed, and the sound ends with it. A body that never
  // asked WindowClosed ends with it too: the process ends now, and the
  // drawing thread with it, at its next library call if it gets that far.
  // A body that asked runs until it returns, on the hidden surface: the
  // window goes at once, and the calls that would reach it return at once.
  CloseSoundOutput();
  const bool awaited = DecideAtClose();
  if (awaited) {
    ReleaseWindow();
    AwaitDrawingThread();
  }
  Closing.store(1, std::memory_order_release);
  Teardown(first, !awaited);
  ExitCode.store(static_cast<int>(msg.wParam), std::memory_order_relaxed);
  HostEnded.store(1, std::memory_order_release);
  return static_cast<int>(msg.wParam);
}

void SetTitle(const char* text, int32_t size) {
  CloseCheck();
  if (WindowHasClosed()) return;
  // The caption is the text up to its first zero, read no further than
  // size bytes: an array without a zero ends with the array.
  const size_t length = text && size > 0 ? strnlen(text, static_cast<size_t>(size)) : 0;
  std::string caption;
  try {
    caption.assign(text ? text : "", length);
  } catch (const std::bad_alloc&) {
    return;
  }
  SetWindowTextA(MainWindow, caption.c_str());
}

bool WindowClosed(void) {
  uint8_t state = kOpen;
  if (Body.compare_exchange_strong(state, kWatched, std::memory_order_acq_rel) ||
      state == kWatched)
    return false;
  // Asked first after the close: the body did not watch it, and ends with
  // the window.
  if (state == kLeft && OnDrawingThread()) EndCallingThread();
  return true;
}

void RequestClose(void) {
  CloseCheck();
  if (WindowHasClosed()) return;
  PostMessageA(MainWindow, WM_DESTROY, 0, 0);
}
