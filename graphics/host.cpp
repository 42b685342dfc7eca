// The window host: the entry point, the window procedure, start-up and
// teardown, and the two threads' hand-over at closing.
#include "host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "draw_state.h"
#include "sound_output.h"
#include "tesselo.h"

namespace tesselo {

HWND MainWindow;
HDC WindowDC;
HDC SurfaceDC;
RECT ClientRect;
std::atomic<uint8_t> KeyDownTable[256];
std::atomic<uint8_t> Closing;
std::mutex SurfaceMutex;

namespace {

// How long the window's thread waits at closing for the drawing thread.
constexpr auto kDrawingEndWait = std::chrono::seconds(1);

// The drawing thread's end, which the window's thread awaits at closing.
// Never destroyed: a drawing thread may still end while the process exits.
struct DrawingEnd {
  std::mutex mutex;
  std::condition_variable signal;
  bool ended = false;  // guarded by mutex
};
DrawingEnd& TheDrawingEnd() {
  static DrawingEnd* end = new DrawingEnd;
  return *end;
}

// Set by WinMain before the drawing thread starts, then only read.
std::thread::id WindowThread;
// 1 once the message loop has ended: what WindowClosed says. Written once by
// the window's thread.
std::atomic<uint8_t> Closed;
// 1 once the body has asked WindowClosed: the window's thread then lets it
// return before raising Closing. Written by the drawing thread.
std::atomic<uint8_t> BodyWatchesClosing;
// 1 once WinMain is about to return, with its result in ExitCode. Written by
// the window's thread.
std::atomic<uint8_t> HostEnded;
std::atomic<int> ExitCode;
// Whether the calling thread is the drawing thread.
thread_local bool OnDrawingThread = false;

void MarkDrawingThreadEnded() {
  DrawingEnd& e = TheDrawingEnd();
  std::lock_guard lock(e.mutex);
  e.ended = true;
  e.signal.notify_all();
}

// Waits until the drawing thread has ended or the deadline has passed.
void AwaitDrawingThread(std::chrono::steady_clock::time_point deadline) {
  DrawingEnd& e = TheDrawingEnd();
  std::unique_lock lock(e.mutex);
  e.signal.wait_until(lock, deadline, [&] { return e.ended; });
}

// Ends the calling thread without unwinding its stack, so that no destructor,
// noexcept function or catch clause of the body runs or sees it. On the
// window's thread after WinMain has returned (a global destructor or an exit
// handler of the program) the thread is the process's last: the process ends
// there with WinMain's exit code, its C streams flushed.
void EndCallingThread() {
  if (OnDrawingThread) MarkDrawingThreadEnded();
  if (HostEnded.load(std::memory_order_acquire) && std::this_thread::get_id() == WindowThread) {
    std::fflush(nullptr);
    std::_Exit(ExitCode.load(std::memory_order_relaxed));
  }
  _endthread();
}

}  // namespace

void CloseCheck() {
  if (Closing.load(std::memory_order_acquire)) EndCallingThread();
}

std::unique_lock<std::mutex> EnterSurface() {
  std::unique_lock lock(SurfaceMutex);
  if (Closing.load(std::memory_order_acquire)) {
    lock.unlock();
    EndCallingThread();
  }
  return lock;
}

bool DrawingThreadEnded() {
  DrawingEnd& e = TheDrawingEnd();
  std::lock_guard lock(e.mutex);
  return e.ended;
}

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
  const RECT& v = paint.rcPaint;
  {
    std::lock_guard lock(SurfaceMutex);
    BitBlt(dc, v.left, v.top, v.right - v.left, v.bottom - v.top, SurfaceDC, v.left, v.top,
           SRCCOPY);
  }
  EndPaint(window, &paint);
  return true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT:
      if (PaintCopy(window)) return 0;
      break;
    case WM_KEYDOWN: RecordKey(wParam, 1); return 0;
    case WM_KEYUP: RecordKey(wParam, 0); return 0;
    case WM_SYSKEYUP:
      // A key pressed before Alt and released while it is held comes up as a
      // system key; a system key-down still changes nothing.
      RecordKey(wParam, 0);
      break;
    case WM_KILLFOCUS:
      // A key released while another window has the focus sends us no key-up.
      for (auto& entry : KeyDownTable) entry.store(0, std::memory_order_relaxed);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void __cdecl DrawingThread(void*) {
  OnDrawingThread = true;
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

void Teardown(const FirstObjects& first) {
  std::lock_guard lock(SurfaceMutex);
  DeleteObject(SelectObject(SurfaceDC, first.brush));
  DeleteObject(SelectObject(SurfaceDC, first.pen));
  DeleteObject(SelectObject(SurfaceDC, first.bitmap));
  DeleteDC(SurfaceDC);
  ReleaseDC(MainWindow, WindowDC);
  DestroyWindow(MainWindow);
}

}  // namespace
}  // namespace tesselo

using namespace tesselo;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
  CurrentX = 0;
  CurrentY = 0;

  WindowThread = std::this_thread::get_id();
  const bool drawing = _beginthread(DrawingThread, 0, nullptr) != static_cast<uintptr_t>(-1);

  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Closed.store(1, std::memory_order_release);
  // A body that watches WindowClosed may finish and return before its
  // drawing calls end; any other is ended at its next closing check. Either
  // way the process ends only once the drawing thread has, or after a second.
  const auto deadline = std::chrono::steady_clock::now() + kDrawingEndWait;
  if (drawing && BodyWatchesClosing.load(std::memory_order_acquire)) AwaitDrawingThread(deadline);
  Closing.store(1, std::memory_order_release);
  Teardown(first);
  if (drawing) AwaitDrawingThread(deadline);
  CloseSoundOutput();
  ExitCode.store(static_cast<int>(msg.wParam), std::memory_order_relaxed);
  HostEnded.store(1, std::memory_order_release);
  return static_cast<int>(msg.wParam);
}

void SetTitle(const char* text, int32_t) {
  CloseCheck();
  SetWindowTextA(MainWindow, text);
}

bool WindowClosed(void) {
  BodyWatchesClosing.store(1, std::memory_order_release);
  return Closed.load(std::memory_order_acquire) != 0;
}

void RequestClose(void) {
  CloseCheck();
  PostMessageA(MainWindow, WM_DESTROY, 0, 0);
}
