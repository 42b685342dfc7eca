// Windows: creation and destruction, the client area, device contexts and
// the caption.
#include "window.h"

#include <algorithm>
#include <cstring>

#include "../common/faults.h"
#include "../gdi/dc.h"
#include "messages.h"
#include "metrics.h"
#include "present.h"

namespace gdi = tesselo::gdi;
namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

constexpr int kDefaultX = 0;
constexpr int kDefaultY = 0;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Subtracts in 64 bits because `outer` may be as low as INT_MIN, where an int would overflow. A
// side smaller than its frame becomes 0, so the casts to size_t in NewWindow never see a negative
// number.
int ClientSide(int outer, int frame) {
  int64_t side = int64_t{outer} - frame;
  return static_cast<int>(std::clamp<int64_t>(side, 0, kMaxClientSide));
}

// A window record, not yet in the handle table.
std::shared_ptr<Window> NewWindow(const WindowClass* c, DWORD style, int x, int y, int width,
                                  int height) {
  auto w = std::make_shared<Window>();
  w->queue = CurrentQueue();
  w->windowClass = c;
  w->style = style;
  // The first value of each pair decides for both: when x is CW_USEDEFAULT the y passed in is
  // ignored, and likewise the height when the width is CW_USEDEFAULT.
  if (x == CW_USEDEFAULT) x = kDefaultX, y = kDefaultY;
  if (width == CW_USEDEFAULT) width = kDefaultWidth, height = kDefaultHeight;
  w->outer = {x, y};
  w->clientWidth = ClientSide(width, 2 * kFrameWidth);
  w->clientHeight = ClientSide(height, 2 * kFrameWidth + kCaptionHeight);
  // One 32-bit pixel for each client pixel, all zero. Both sides are widened before the
  // multiplication so that the product is not formed in int.
  w->shown.assign(static_cast<size_t>(w->clientWidth) * static_cast<size_t>(w->clientHeight), 0);
  w->asked.factor = FactorAskedOfNewWindows();
  // The view starts at 1 whatever factor was asked for; `asked` carries the wish until the back
  // end sets the view.
  w->view = WindowView(w->clientWidth, w->clientHeight, 1);
  return w;
}

// The queue keeps a bare pointer, so DiscardWindow has to take it out again before the record can
// be freed.
void Enlist(Window& w) {
  std::lock_guard lock(w.queue->mutex);
  w.queue->windows.push_back(&w);
}

// The creation messages; false when the procedure refuses the window.
bool SendCreation(Window& w, CreateRecord& record) {
  auto param = reinterpret_cast<LPARAM>(&record);
  // Zero from the first message or -1 from WM_CREATE refuses the window, and the size and move
  // messages are then not sent.
  if (!CallProc(w, kNcCreateMessage, 0, param)) return false;
  if (CallProc(w, WM_CREATE, 0, param) == -1) return false;
  CallProc(w, kSizeMessage, 0, MakeSizeParam(w.clientWidth, w.clientHeight));
  // The move message gives the corner of the client area, so the frame and the caption are added
  // to the outer corner.
  CallProc(w, kMoveMessage, 0,
           MakeSizeParam(w.outer.x + kFrameWidth, w.outer.y + kFrameWidth + kCaptionHeight));
  return true;
}

// The surface points into `shown` and does not own it; reallocating that vector would invalidate
// the pointer.
gdi::Surface ShownOf(Window& w) { return {w.shown.data(), w.clientWidth, w.clientHeight}; }

// Lists a new device context of the window; a window being destroyed takes none.
HDC AddWindowDc(Window& window, HDC dc) {
  if (!dc) return nullptr;
  std::lock_guard lock(window.queue->mutex);
  // Tested under the mutex that DiscardWindow holds while it takes the list. A context is
  // therefore either listed in time to be deleted there, or deleted here and never handed out.
  if (window.destroying) {
    gdi::DeleteWindowDc(dc);
    return nullptr;
  }
  window.dcs.push_back(dc);
  return dc;
}

// The procedure hears of the showing before the back end acts on it. The whole client is then
// marked with erase, so that it gets painted.
void Show(Window& w) {
  CallProc(w, kShowWindowMessage, TRUE, 0);
  w.backend->Show(w);
  Invalidate(w, nullptr, true);
}

}  // namespace

HDC NewWindowDc(Window& window) {
  return AddWindowDc(window, gdi::CreateWindowDc(window.handle, PresentWindow, ShownOf(window)));
}

HDC NewWindowDc(Window& window, std::vector<RECT> clip) {
  return AddWindowDc(window, gdi::CreateWindowDc(window.handle, PresentWindow, ShownOf(window),
                                                 std::move(clip), true));
}

// Taking the context off the list is what gives the right to delete it. A second release, or a
// context of another window, finds no entry and returns false without deleting anything.
bool ReleaseWindowDc(Window& window, HDC dc) {
  {
    std::lock_guard lock(window.queue->mutex);
    auto it = std::find(window.dcs.begin(), window.dcs.end(), dc);
    if (it == window.dcs.end()) return false;
    window.dcs.erase(it);
  }
  gdi::DeleteWindowDc(dc);
  return true;
}

// Runs on the owner's thread, either after DestroyWindow's messages or without any. The caller
// must hold its own shared_ptr to the window, because RemoveWindow at the end may drop the last
// other reference.
void DiscardWindow(Window& w) {
  std::vector<HDC> dcs;
  ThreadQueue& q = *w.queue;
  {
    std::lock_guard lock(q.mutex);
    w.destroying = true;
    w.gone.store(true, std::memory_order_release);
    // Senders still waiting on this window are released here; otherwise they would sleep on a
    // message that no one will run.
    CancelSentLocked(q, w.handle);
    std::erase(q.windows, &w);
    auto mine = [&](const MSG& m) { return m.hwnd == w.handle; };
    // Queued messages naming the window go too, so that the owner does not later fetch one for a
    // dead handle.
    std::erase_if(q.posted, mine);
    std::erase_if(q.input, mine);
    w.update.Clear();
    w.channels.clear();
    // The contexts are moved out under the lock and deleted after it, when AddWindowDc can list no
    // more.
    dcs.swap(w.dcs);
    q.idle.notify_all();
  }
  for (HDC dc : dcs) gdi::DeleteWindowDc(dc);
  if (w.native) w.backend->Destroy(w);
  std::unique_ptr<NativeWindow> native;
  {
    // Other threads read `native` only under the lock, and only before `destroying`.
    std::lock_guard lock(q.mutex);
    // Only the move needs the lock; the native window's destructor runs after it is released, so
    // it cannot block threads that want the queue.
    native = std::move(w.native);
  }
  native.reset();
  RemoveWindow(w.handle);
}

}  // namespace tesselo::platform

using platform::Window;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  if (platform::CallFails("CreateWindowExA")) return nullptr;
  const platform::WindowClass* c = platform::FindClass(className);
  // Only top-level windows are made: any parent makes the call fail.
  if (!c || parent) return nullptr;
  platform::Backend* backend = platform::BackendForNewWindow();
  if (!backend) return nullptr;
  std::shared_ptr<Window> w = platform::NewWindow(c, style, x, y, width, height);
  w->backend = backend;
  // The handle is given out before the back end creates its part, so `w->handle` is already valid
  // there. If Create fails, the window is not yet enlisted and has received no message, so
  // removing the handle is all the undoing needed.
  if (!platform::AddWindow(w)) return nullptr;
  w->native = backend->Create(*w);
  if (!w->native) {
    platform::RemoveWindow(w->handle);
    return nullptr;
  }
  platform::Enlist(*w);
  platform::CreateRecord record{param,      instance,   menu,
                                parent,     height,     width,
                                w->outer.y, w->outer.x, static_cast<LONG>(style),
                                caption,    className,  exStyle};
  if (!platform::SendCreation(*w, record)) {
    // A procedure that refuses creation still gets WM_DESTROY and WM_NCDESTROY, through the
    // ordinary path.
    DestroyWindow(w->handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) platform::Show(*w);
  return w->handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w || !w->OnOwnerThread()) return FALSE;
  {
    std::lock_guard lock(w->queue->mutex);
    // Test and set happen under one lock, so a nested DestroyWindow from the WM_DESTROY handler
    // returns FALSE instead of tearing down twice.
    if (w->destroying) return FALSE;
    w->destroying = true;
    w->gone.store(true, std::memory_order_release);
    platform::CancelSentLocked(*w->queue, window);
  }
  // The messages run without the mutex, which is not recursive: a handler may call functions that
  // lock it, such as GetWindowTextA.
  platform::CallProc(*w, WM_DESTROY, 0, 0);
  platform::CallProc(*w, WM_NCDESTROY, 0, 0);
  platform::DiscardWindow(*w);
  return TRUE;
}

// Stays TRUE while WM_DESTROY and WM_NCDESTROY run, as the handle leaves the table last.
BOOL WINAPI IsWindow(HWND window) { return platform::LookupWindow(window) ? TRUE : FALSE; }

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (platform::CallFails("GetClientRect")) return FALSE;
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->clientWidth, w->clientHeight};
  return TRUE;
}

HDC WINAPI GetDC(HWND window) {
  if (platform::CallFails("GetDC")) return nullptr;
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  return w ? platform::NewWindowDc(*w) : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  return w && platform::ReleaseWindowDc(*w, dc) ? 1 : 0;
}

// Across threads the caption goes as WM_SETTEXT, which the window's thread
// takes inside GetMessageA; a window being destroyed refuses it at once.
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w) return FALSE;
  bool ok = false;
  LRESULT result =
      platform::SendToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""), &ok);
  // Two things must hold: the message was delivered, and the procedure answered with something
  // other than 0.
  return ok && result ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
  std::shared_ptr<Window> w = platform::LookupWindow(window);
  if (!w || !text || size <= 0) return 0;
  std::lock_guard lock(w->queue->mutex);
  // Leaves room for the terminator: with size 5 and the caption "Tesselo", n is min(7, 4) = 4, the
  // buffer gets "Tess" and a zero, and 4 is returned. The test for size <= 0 above keeps the
  // subtraction from wrapping.
  size_t n = std::min(w->caption.size(), static_cast<size_t>(size) - 1);
  std::memcpy(text, w->caption.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
  // The address of a static serves as a non-null handle, the same one for every name.
  static int icon;
  return name ? reinterpret_cast<HICON>(&icon) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) {
  static int cursor;
  return name ? reinterpret_cast<HCURSOR>(&cursor) : nullptr;
}

}  // extern "C"
