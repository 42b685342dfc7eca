// The window system's own records: window classes, windows, the message
// queue of each thread, and the handle table that names windows.
//
// Locking: every window belongs to the thread that made it. That thread's
// ThreadQueue::mutex guards the queue and the fields of its windows that
// other threads touch (marked below); the owner alone touches the rest.
#pragma once

#include <windows.h>

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend.h"
#include "keyboard.h"
#include "marks.h"
#include "pointer.h"
#include "region.h"
#include "view.h"

namespace tesselo::platform {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
};

// The class registered under a name (or an atom cast to a pointer), or null.
const WindowClass* FindClass(LPCSTR name);

// A message for a window of another thread, run by that thread inside
// GetMessageA. A sender that waits (SendMessageA) sleeps on `finished`
// with the queue's mutex until `done`.
struct SentMessage {
  MSG msg{};
  LRESULT result = 0;
  bool done = false;
  bool delivered = false;  // false: cancelled, the window went away
  std::condition_variable finished;
};

// A back end's connection that the waiting thread also listens to.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual int Fd() const = 0;
  // Turns what has arrived into messages without blocking.
  virtual void Drain() = 0;
  // Sends what is buffered; false when events already wait to be drained.
  virtual bool ReadyToWait() = 0;
};

struct Window;

// Input messages by what they tell. The kinds decide what a full queue does.
enum class InputKind {
  Press,    // a key going down (not held before), a button going down
  Release,  // a key or a button going up
  Repeat,   // a key-down of a key held already (auto-repeat)
  Focus,    // the focus coming or going (WM_SETFOCUS, WM_KILLFOCUS)
  Motion,   // the pointer moving (WM_MOUSEMOVE)
  Other,    // anything else a back end queues
};
InputKind KindOf(const MSG& message);

// Input waiting in a queue (ThreadQueue::input), at most kMaxQueuedInput
// messages but for releases. Below that bound every message is queued as it
// comes. At the bound:
// - a release is always queued, so no key or button stays down;
// - so is a focus change, but that a loss takes the place of a gain just
//   before it (the keys are let go all the same);
// - a press is refused, and with it its repeats and its release (the key or
//   button pairs them), so the program sees a key either pressed and
//   released or not at all;
// - a repeat adds one to the repeat count (the lParam's low 16 bits) of its
//   key's key-down still queued, or is dropped when none is (the program has
//   seen the key down);
// - a motion replaces a motion at the queue's end, or is queued after a
//   release (so the pointer's last position is kept);
// - leaving (WM_MOUSELEAVE, a release of every button) is queued, but that
//   after a leave and a motion at the queue's end (in and out again) the
//   motion goes and nothing is added;
// - anything else is dropped.
// So past the bound the queue holds at most one release a key and button,
// one focus change, one leave, and a motion after each of them; and what the keys, the
// buttons and the focus are once the queue has been read is what the input
// said last.
inline constexpr size_t kMaxQueuedInput = 10000;

struct ThreadQueue {
  ThreadQueue();
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  const std::thread::id owner;
  std::mutex mutex;
  // Guarded by mutex:
  std::deque<MSG> posted;
  std::deque<MSG> input;  // by the rule of kMaxQueuedInput
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Window*> windows;  // live windows of the thread, oldest first
  bool quit = false;
  int quitCode = 0;
  bool sleeping = false;   // the owner waits in GetMessageA, not yet woken
  bool ownerGone = false;  // the owning thread has ended
  // Paint requests of other threads, held (no paint) until they are due:
  // when the marking thread sleeps (marksDue) or the timer runs out.
  bool quietMarks = false;
  bool marksDue = false;
  bool timerArmed = false;  // the show timer runs
  uint64_t requested = 0;   // messages, input and paint requests made so far
  uint64_t handled = 0;     // `requested` when the queue last ran empty
  std::condition_variable idle;
  // The owner's only:
  EventSource* source = nullptr;

  int WakeFd() const { return wakeFd_; }
  int TimerFd() const { return timerFd_; }

 private:
  int wakeFd_ = -1;
  int timerFd_ = -1;  // the show timer: readable once quiet marks are due
};

// The calling thread's queue, made on first use; kept while the thread runs
// and while a window of the thread lives.
std::shared_ptr<ThreadQueue> CurrentQueue();
// With the queue's mutex held: one more request was queued; wakes the owner.
void NotifyLocked(ThreadQueue& queue);
// With the queue's mutex held: a paint request from another thread, which
// does not wake a sleeping owner at once (see AnnounceMarks in present.h).
void NotifyPaintLocked(const std::shared_ptr<ThreadQueue>& queue);
// With the queue's mutex held: wakes the owner for its quiet marks.
void AnnounceMarksLocked(ThreadQueue& queue);

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  const WindowClass* windowClass = nullptr;
  DWORD style = 0;
  POINT outer{};  // screen position of the outer corner
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<uint32_t> shown;  // what the window's device contexts draw on
  Backend* backend = nullptr;
  // The owner's only: the factor and full screen the program asked for.
  ViewRequest asked;
  // Set and cleared by the owner, cleared under queue->mutex after
  // `destroying`; other threads read it under the mutex while !destroying.
  std::unique_ptr<NativeWindow> native;

  // Guarded by queue->mutex:
  std::string caption;
  UpdateRegion update;
  // The rings of the threads that mark the window without the lock
  // (marks.h); the owner takes their rectangles into `update`.
  std::vector<std::shared_ptr<MarkChannel>> channels;
  bool erase = false;
  bool destroying = false;
  // Whether marks wait in the channels: set under the mutex by a marking
  // thread, cleared under it by the owner as it takes them; read by marking
  // threads without it.
  std::atomic<bool> marksWaiting{false};
  // Set with `destroying`, read by marking threads without the mutex.
  std::atomic<bool> gone{false};
  std::vector<HDC> dcs;  // from GetDC and BeginPaint, not yet released
  KeyboardState keys;    // as the keyboard reported them
  PointerState pointer;  // as the back end reported it
  // How the client shows on screen; set by the back end on the owner's thread.
  View view;
  // The keys (by code) and the buttons (256 on) whose press a full queue
  // refused, until their release comes.
  static constexpr size_t kInputPairs = 264;
  std::bitset<kInputPairs> refusedPresses;

  // The owner's only: the region that the BeginPaint in progress validated.
  const UpdateRegion* painting = nullptr;

  bool OnOwnerThread() const { return queue->owner == std::this_thread::get_id(); }
};

// The factor new windows ask for (TesseloSetWindowScale with no window).
int FactorAskedOfNewWindows();

// The handle table: a handle is a slot and a generation, so a stale or
// made-up handle finds nothing.
HWND AddWindow(std::shared_ptr<Window> window);
void RemoveWindow(HWND handle);
std::shared_ptr<Window> LookupWindow(HWND handle);

// Calls the window's procedure on the calling thread.
LRESULT CallProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to a window of any thread; `ok` false when it could not be delivered.
LRESULT SendToWindow(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                     LPARAM lParam, bool* ok);
// Input from the back end, in order with keys and focus changes, by the rule
// of kMaxQueuedInput.
void QueueInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// With the queue's mutex held: queues, merges or refuses the window's input
// message by that rule; true when it was added to the queue (the owner is
// then to be notified).
bool QueueInputLocked(ThreadQueue& queue, Window& window, const MSG& message);
// A key change as the keyboard reports it; becomes a key message.
void QueueKey(Window& window, int virtualKey, bool down);
// The window lost (false) or got the keyboard focus.
void QueueFocus(Window& window, bool focused);
// Characters typed, as the keyboard's layout or an input method gives them:
// one WM_UNICHAR each, in order with the keys.
void QueueText(Window& window, std::u32string_view text);
// With the queue's mutex held: queues an input message by the rule of
// kMaxQueuedInput and wakes the owner; false when it was not added.
bool AddInputLocked(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the message inside the owner's GetMessageA, ahead of posted ones; nobody waits.
void QueueNotify(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// With the queue's mutex held: releases the senders waiting on the window.
void CancelSentLocked(ThreadQueue& queue, HWND window);

// Marks a rectangle (null: the whole client area) for painting.
void Invalidate(Window& window, const RECT* rect, bool erase);
// Calls observer(user, window, ltrb) for every InvalidateRect, with the
// rectangle as passed (null for the whole client area); null removes it.
using InvalidateObserver = void (*)(void* user, void* window, const int32_t* ltrb);
void SetInvalidateObserver(InvalidateObserver observer, void* user);
// Fills the region being painted (or the whole client) with the class brush.
bool EraseBackground(Window& window, HDC dc);
// Device contexts on the window's shown pixels; a paint's keeps its copies to
// the rectangles `clip`.
HDC NewWindowDc(Window& window);
HDC NewWindowDc(Window& window, std::vector<RECT> clip);
bool ReleaseWindowDc(Window& window, HDC dc);
// Tears the window down without messages; it leaves the handle table.
void DiscardWindow(Window& window);

}  // namespace tesselo::platform
