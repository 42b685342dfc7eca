// The message queue of each thread: posting, sending across threads, and
// GetMessageA's order and wait.
//
// GetMessageA runs sent messages first (inside the call), then returns
// posted messages, then input, then WM_QUIT once it was asked for, then
// WM_PAINT for a window whose update region is not empty. With nothing to
// return it sleeps (wait.h) until a posting thread, its show timer or the
// back end's connection wakes it. Paint requests from other threads only
// set the show timer: it runs out just after the marking thread has gone to
// sleep, or after a short bound. PeekMessageA looks the same way without
// sleeping; MsgWaitForMultipleObjects sleeps the same way until an event is
// set or a message of the kinds it names arrives.
#include <algorithm>

#include "../crt/clock.h"
#include "../crt/per_thread.h"
#include "events.h"
#include "present.h"
#include "wait.h"
#include "window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

// A queue holds at most this many posted messages; posting to a full queue
// fails. (Input has a rule of its own: kMaxQueuedInput.)
constexpr size_t kMaxQueued = 10000;

// Keeps the thread's queue while the thread runs; at the thread's end its
// windows are torn down and waiting senders released.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder();
};

QueueHolder& Holder() { return ThisThreads<QueueHolder, QueueHolder>(); }

// The queues of other threads that this thread marked without waking them.
// The thread's own; AnnounceMarks empties it.
struct MarkedQueues {
  std::vector<std::shared_ptr<ThreadQueue>> queues;
};
std::vector<std::shared_ptr<ThreadQueue>>& QuietlyMarked() {
  return ThisThreads<MarkedQueues, MarkedQueues>().queues;
}

// With the queue's mutex held: wakes the sleeping owner.
void WakeLocked(ThreadQueue& q) {
  WakeSleepingOwner(q);
  q.sleeping = false;  // woken: more requests before it looks need no second wake
}

// Quiet marks announced by a thread that goes to sleep wake the owner this
// long after: by then the marking thread sleeps, so the owner does not take
// the processor from it first.
constexpr long kAnnouncedNs = 50 * 1000;

QueueHolder::~QueueHolder() {
  if (!queue) return;
  std::vector<Window*> windows;
  {
    std::lock_guard lock(queue->mutex);
    windows = queue->windows;
  }
  for (Window* w : windows) DiscardWindow(*w);
  std::lock_guard lock(queue->mutex);
  queue->ownerGone = true;
  CancelSentLocked(*queue, nullptr);
  queue->idle.notify_all();
}

MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  return m;
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter) return false;
  return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

bool TakeMatching(std::deque<MSG>& from, HWND filter, UINT lo, UINT hi, MSG* out,
                  bool remove = true) {
  auto it = std::find_if(from.begin(), from.end(),
                         [&](const MSG& m) { return Matches(m, filter, lo, hi); });
  if (it == from.end()) return false;
  *out = *it;
  if (remove) from.erase(it);
  return true;
}

Window* WindowToPaint(ThreadQueue& q, HWND filter, UINT lo, UINT hi) {
  if (!((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi))) return nullptr;
  if (q.quietMarks) return nullptr;  // not due yet
  for (Window* w : q.windows) {
    TakeQuietMarksLocked(*w);
    if (!w->update.Empty() && (!filter || w->handle == filter)) return w;
  }
  return nullptr;
}

// Runs the oldest sent message; called and returns with the lock held.
void DeliverSent(ThreadQueue& q, std::unique_lock<std::mutex>& lock) {
  std::shared_ptr<SentMessage> s = std::move(q.sent.front());
  q.sent.pop_front();
  lock.unlock();
  LRESULT result = 0;
  bool delivered = false;
  std::shared_ptr<Window> w = LookupWindow(s->msg.hwnd);
  if (w && w->queue.get() == &q) {
    result = CallProc(*w, s->msg.message, s->msg.wParam, s->msg.lParam);
    delivered = true;
  }
  lock.lock();
  s->result = result;
  s->delivered = delivered;
  s->done = true;
  s->finished.notify_all();
}

// Sleeps until something is queued, quiet marks are due or the connection
// has events.
void WaitForWork(ThreadQueue& q, std::unique_lock<std::mutex>& lock) {
  EventSource* source = q.source;
  q.sleeping = true;
  lock.unlock();
  SleepUntilWoken(q, source);
  lock.lock();
  q.sleeping = false;
  // Quiet marks are held until they are due: the marking thread has slept,
  // or the show timer has run out. Input that wakes the owner meanwhile
  // does not show a frame half drawn.
  if (q.quietMarks) {
    const bool expired = q.timerArmed && TimedWakeDue(q);
    if (!expired && !q.marksDue) return;
    if (!expired) CancelTimedWake(q);
    q.quietMarks = false;
    q.marksDue = false;
  } else if (q.timerArmed) {
    CancelTimedWake(q);
  }
  q.timerArmed = false;
}

// What GetMessageA and PeekMessageA look for, with the lock held: runs the
// sent messages, takes in the connection's events, then finds the next
// message to return; false when there is none. `remove` takes it off the
// queue (WM_PAINT stays until the window is painted).
bool FindNext(ThreadQueue& q, std::unique_lock<std::mutex>& lock, HWND filter, UINT lo, UINT hi,
              MSG* msg, bool remove) {
  for (;;) {
    if (!q.sent.empty()) {
      DeliverSent(q, lock);
      continue;
    }
    if (q.source) {
      lock.unlock();
      q.source->Drain();
      lock.lock();
      if (!q.sent.empty()) continue;
    }
    break;
  }
  if (TakeMatching(q.posted, filter, lo, hi, msg, remove)) return true;
  if (TakeMatching(q.input, filter, lo, hi, msg, remove)) return true;
  if (TakePendingMove(q, filter, lo, hi, remove, msg)) return true;
  if (q.quit && Matches(MakeMsg(nullptr, WM_QUIT, 0, 0), nullptr, lo, hi)) {
    if (remove) q.quit = false;
    *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    return true;
  }
  if (Window* w = WindowToPaint(q, filter, lo, hi)) {
    *msg = MakeMsg(w->handle, WM_PAINT, 0, 0);
    return true;
  }
  return false;
}

// Whether the queue holds a message of the kinds in `mask` (QS_ flags).
bool HoldsKinds(ThreadQueue& q, DWORD mask) {
  if ((mask & QS_SENDMESSAGE) && !q.sent.empty()) return true;
  if ((mask & QS_POSTMESSAGE) && (!q.posted.empty() || q.quit)) return true;
  if ((mask & QS_KEY) && !q.input.empty()) return true;
  return (mask & QS_PAINT) && WindowToPaint(q, nullptr, 0, 0);
}

bool PostLocked(ThreadQueue& q, const MSG& m) {
  if (q.posted.size() >= kMaxQueued) return false;
  q.posted.push_back(m);
  NotifyLocked(q);
  return true;
}

}  // namespace

ThreadQueue::ThreadQueue()
    : owner(std::this_thread::get_id()), wakeFd_(NewWakeFd()), timerFd_(NewTimerFd()) {}

ThreadQueue::~ThreadQueue() {
  CloseWakeFd(wakeFd_);
  CloseTimerFd(timerFd_);
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  QueueHolder& holder = Holder();
  if (!holder.queue) holder.queue = std::make_shared<ThreadQueue>();
  return holder.queue;
}

void NotifyLocked(ThreadQueue& q) {
  ++q.requested;
  if (q.sleeping) WakeLocked(q);
}

// The marks are held, awake or asleep as the owner is, until the marking
// thread sleeps too or the show timer runs out.
void NotifyPaintLocked(const std::shared_ptr<ThreadQueue>& queue) {
  ThreadQueue& q = *queue;
  ++q.requested;
  if (q.quietMarks) return;
  // Without a timer (the host has none) the owner is woken at once, and an
  // owner that is awake looks at its update regions before it sleeps.
  if (q.TimerFd() < 0) {
    if (q.sleeping) WakeLocked(q);
    return;
  }
  q.quietMarks = true;
  q.marksDue = false;
  if (!q.timerArmed) WakeSleepingOwnerAfter(q, long{kShowWithinMs} * 1000000L);
  q.timerArmed = true;
  // The marks are announced when this thread sleeps.
  static const bool announcedOnSleep = (SetBeforeSleep(AnnounceMarks), true);
  (void)announcedOnSleep;
  std::vector<std::shared_ptr<ThreadQueue>>& marked = QuietlyMarked();
  if (std::find(marked.begin(), marked.end(), queue) == marked.end()) marked.push_back(queue);
}

// The marks stay quiet (due) until the owner wakes, so that later ones do
// not put the timer back.
void AnnounceMarksLocked(ThreadQueue& q) {
  if (!q.quietMarks || q.marksDue) return;
  q.marksDue = true;
  WakeSleepingOwnerAfter(q, kAnnouncedNs);
  q.timerArmed = true;
}

void AnnounceMarks() {
  if (QuietlyMarked().empty()) return;
  std::vector<std::shared_ptr<ThreadQueue>> marked;
  marked.swap(QuietlyMarked());
  for (const std::shared_ptr<ThreadQueue>& q : marked) {
    std::lock_guard lock(q->mutex);
    AnnounceMarksLocked(*q);
  }
}

void CancelSentLocked(ThreadQueue& q, HWND window) {
  auto cancel = [&](const std::shared_ptr<SentMessage>& s) {
    if (window && s->msg.hwnd != window) return false;
    s->done = true;
    s->delivered = false;
    s->finished.notify_all();
    return true;
  };
  std::erase_if(q.sent, cancel);
}

LRESULT CallProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window.windowClass->proc(window.handle, message, wParam, lParam);
}

LRESULT SendToWindow(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                     LPARAM lParam, bool* ok) {
  if (window->OnOwnerThread()) {
    *ok = true;
    return CallProc(*window, message, wParam, lParam);
  }
  ThreadQueue& q = *window->queue;
  auto s = std::make_shared<SentMessage>();
  s->msg = MakeMsg(window->handle, message, wParam, lParam);
  std::unique_lock lock(q.mutex);
  if (window->destroying || q.ownerGone) {
    *ok = false;
    return 0;
  }
  q.sent.push_back(s);
  NotifyLocked(q);
  s->finished.wait(lock, [&] { return s->done; });
  *ok = s->delivered;
  return s->result;
}

bool AddInputLocked(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& q = *window.queue;
  if (window.destroying) return false;
  if (!QueueInputLocked(q, window, MakeMsg(window.handle, message, wParam, lParam))) return false;
  NotifyLocked(q);
  return true;
}

void QueueInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(window.queue->mutex);
  AddInputLocked(window, message, wParam, lParam);
}

void QueueText(Window& window, std::u32string_view text) {
  std::lock_guard lock(window.queue->mutex);
  for (char32_t c : text) AddInputLocked(window, WM_UNICHAR, static_cast<WPARAM>(c), 1);
}

void QueueKey(Window& window, int virtualKey, bool down) {
  ThreadQueue& q = *window.queue;
  std::lock_guard lock(q.mutex);
  KeyMessage k;
  // A move that waits keeps the Shift and Ctrl it was made with.
  const int generic = GenericKey(virtualKey);
  if (generic == VK_SHIFT || generic == VK_CONTROL) KeysChangedLocked(window);
  if (window.destroying || !window.keys.Translate(virtualKey, down, &k)) return;
  if (QueueInputLocked(q, window, MakeMsg(window.handle, k.message, k.key, k.lParam)))
    NotifyLocked(q);
}

void QueueFocus(Window& window, bool focused) {
  ThreadQueue& q = *window.queue;
  std::lock_guard lock(q.mutex);
  if (window.destroying) return;
  if (!focused) window.keys.Clear();
  if (QueueInputLocked(q, window,
                       MakeMsg(window.handle, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0)))
    NotifyLocked(q);
}

void QueueNotify(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& q = *window.queue;
  auto s = std::make_shared<SentMessage>();
  s->msg = MakeMsg(window.handle, message, wParam, lParam);
  std::lock_guard lock(q.mutex);
  if (window.destroying || q.ownerGone || q.sent.size() >= kMaxQueued) return;
  q.sent.push_back(std::move(s));
  NotifyLocked(q);
}

}  // namespace tesselo::platform

using platform::ThreadQueue;

extern "C" {

BOOL WINAPI GetMessageA(LPMSG msg, HWND filter, UINT lo, UINT hi) {
  if (!msg || (filter && !platform::LookupWindow(filter))) return -1;
  std::shared_ptr<ThreadQueue> queue = platform::CurrentQueue();
  ThreadQueue& q = *queue;
  std::unique_lock lock(q.mutex);
  for (;;) {
    if (platform::FindNext(q, lock, filter, lo, hi, msg, true)) return msg->message != WM_QUIT;
    // Held marks are still to be painted.
    if (!q.quietMarks) {
      q.handled = q.requested;
      q.idle.notify_all();
    }
    platform::WaitForWork(q, lock);
  }
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND filter, UINT lo, UINT hi, UINT remove) {
  if (!msg || (filter && !platform::LookupWindow(filter))) return FALSE;
  std::shared_ptr<ThreadQueue> queue = platform::CurrentQueue();
  ThreadQueue& q = *queue;
  std::unique_lock lock(q.mutex);
  return platform::FindNext(q, lock, filter, lo, hi, msg, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                      : FALSE;
}

// Waits for any one of the events (waitAll is not part of the subset), or
// for a message of the kinds in wakeMask; sent messages are not run here
// (PeekMessageA runs them). The time-out is INFINITE or 0.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                       DWORD milliseconds, DWORD wakeMask) {
  if (waitAll || (count && !handles) || (milliseconds != 0 && milliseconds != INFINITE))
    return WAIT_FAILED;
  for (DWORD i = 0; i < count; ++i)
    if (!platform::IsEvent(handles[i])) return WAIT_FAILED;
  std::shared_ptr<ThreadQueue> queue = platform::CurrentQueue();
  ThreadQueue& q = *queue;
  for (DWORD i = 0; i < count; ++i) platform::ListWaiter(handles[i], queue);
  DWORD result = WAIT_TIMEOUT;
  std::unique_lock lock(q.mutex);
  for (;;) {
    if (q.source) {
      lock.unlock();
      q.source->Drain();
      lock.lock();
    }
    // From here to the sleep the lock is held: an event set after this look
    // wakes the queue (SetEvent takes the lock), so none is missed.
    for (DWORD i = 0; i < count && result == WAIT_TIMEOUT; ++i)
      if (platform::TakeEvent(handles[i])) result = WAIT_OBJECT_0 + i;
    if (result != WAIT_TIMEOUT) break;
    if (platform::HoldsKinds(q, wakeMask)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    if (milliseconds == 0) break;
    platform::WaitForWork(q, lock);
  }
  lock.unlock();
  for (DWORD i = 0; i < count; ++i) platform::UnlistWaiter(handles[i], queue);
  return result;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) {
    std::shared_ptr<ThreadQueue> q = platform::CurrentQueue();
    std::lock_guard lock(q->mutex);
    return platform::PostLocked(*q, platform::MakeMsg(nullptr, message, wParam, lParam));
  }
  std::shared_ptr<platform::Window> w = platform::LookupWindow(window);
  if (!w) return FALSE;
  ThreadQueue& q = *w->queue;
  std::lock_guard lock(q.mutex);
  if (w->destroying) return FALSE;
  return platform::PostLocked(q, platform::MakeMsg(window, message, wParam, lParam));
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<platform::Window> w = platform::LookupWindow(window);
  if (!w) return 0;
  bool ok = false;
  return platform::SendToWindow(w, message, wParam, lParam, &ok);
}

void WINAPI PostQuitMessage(int exitCode) {
  std::shared_ptr<ThreadQueue> q = platform::CurrentQueue();
  std::lock_guard lock(q->mutex);
  q->quit = true;
  q->quitCode = exitCode;
  platform::NotifyLocked(*q);
}

// The back ends queue the characters a key types (WM_UNICHAR) with the key
// itself, as the keyboard's layout gives them: there is nothing to translate.
BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
  }
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  std::shared_ptr<platform::Window> w = platform::LookupWindow(msg->hwnd);
  if (!w || !w->OnOwnerThread()) return 0;
  return platform::CallProc(*w, msg->message, msg->wParam, msg->lParam);
}

}  // extern "C"
