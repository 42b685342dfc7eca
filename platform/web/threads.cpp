// Threads in a page: cooperative threads on one browser thread. Each thread
// of the program is a fiber with its own stacks; a thread runs until it
// waits (Sleep, an empty message queue, MsgWaitForMultipleObjects, its end),
// and then the scheduler runs the next ready one. When none is ready the
// scheduler sleeps, which hands the browser its turn: its events run, the
// canvas shows what was drawn, and key events and set events wake the
// threads that wait for them. Every wait goes through the scheduler: none
// spins, and none blocks the others.
//
// A page has no preemption: a thread never gives up its turn inside a call
// of the layer, so the layer's mutexes are never contended, and state that
// lives only for one call (the rasterizer's scratch) may be shared. State
// that a thread keeps from call to call is its own (per_thread.h): each
// thread here has its values, its generator, its message queue. A send to a
// window of another thread is called in place, since every thread here runs
// on the window owner's browser thread; no thread waits on a condition
// variable, which would spin here.
#include "threads.h"

#include <emscripten.h>
#include <emscripten/fiber.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../common/faults.h"
#include "../crt/kernel_wait.h"
#include "../crt/per_thread.h"
#include "../crt/threads.h"
#include "../window/wait.h"

namespace platform = tesselo::platform;

namespace tesselo::platform::web {

enum class State { Ready, Sleeping, Waiting, Done };

// One value a thread keeps for itself (per_thread.h).
struct ThreadValue {
  const void* key;
  void* value;
  void (*destroy)(void*);
};

struct Thread {
  void (*start)(void*) = nullptr;
  void* arg = nullptr;
  DWORD id = 0;
  State state = State::Ready;
  double wakeAt = 0;  // while Sleeping, or Waiting with a time limit, on emscripten_get_now's clock
  bool waitLimited = false;  // while Waiting: whether wakeAt ends the wait
  std::vector<char> stack, suspended;
  emscripten_fiber_t fiber{};
  std::vector<ThreadValue> values;
};

// Ends the values in the reverse order of their making, as a native
// thread's thread_locals end.
void EndValues(std::vector<ThreadValue>& values) {
  while (!values.empty()) {
    ThreadValue v = values.back();
    values.pop_back();
    v.destroy(v.value);
  }
}

namespace {

// The C stack of a thread when _beginthread asks for none or less; the
// stack that Asyncify saves a suspended thread's frames in.
constexpr size_t kStackBytes = 1 << 20;
constexpr size_t kSuspendedBytes = 256 << 10;
// The browser gets its turn at least this often while threads are ready.
constexpr double kTurnEveryMs = 16;
// A scheduler with nothing ready looks again after at most this long, even
// when no thread is due and no event wakes it.
constexpr int kIdleLookMs = 100;

// The scheduler's record of the program's threads. Owned by this file; used
// only on the browser's thread.
struct Scheduler {
  emscripten_fiber_t own{};
  std::vector<char> ownSuspended = std::vector<char>(kSuspendedBytes);
  std::vector<std::unique_ptr<Thread>> threads;
  Thread* current = nullptr;  // null while the scheduler itself runs
  std::vector<ThreadValue> ownValues;  // the values of code outside the threads
  DWORD nextId = 2;  // 1 is the page's own code outside the threads
};

Scheduler& TheScheduler() {
  static Scheduler* scheduler = new Scheduler;
  return *scheduler;
}

// Gives control back to the scheduler until the calling thread is picked again.
void Suspend(State state) {
  Scheduler& s = TheScheduler();
  Thread* t = s.current;
  t->state = state;
  emscripten_fiber_swap(&t->fiber, &s.own);
}

void RunThread(void* record) {
  auto* t = static_cast<Thread*>(record);
  t->start(t->arg);
  EndValues(t->values);
  Suspend(State::Done);
}

// Hands the browser its turn for up to `ms`; WakePage ends the turn early
// (from an event handler: the scheduler goes on once the handler is done).
EM_JS(void, SleepInPage, (int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var finished = false;
    var timer = 0;
    var done = function() {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (Module['tesseloWake'] === wake) Module['tesseloWake'] = null;
      wakeUp();
    };
    var wake = function() { setTimeout(done, 0); };
    Module['tesseloWake'] = wake;
    timer = setTimeout(done, ms);
  });
});

EM_JS(void, WakePage, (), {
  if (Module['tesseloWake']) Module['tesseloWake']();
});

// Makes every waiting thread ready to look again.
void WakeWaitingThreads() {
  Scheduler& s = TheScheduler();
  for (auto& t : s.threads)
    if (t->state == State::Waiting) t->state = State::Ready;
  // From a page event: the scheduler sleeps and should look now.
  if (!s.current) WakePage();
}

bool IsTimed(const Thread& t) {
  return t.state == State::Sleeping || (t.state == State::Waiting && t.waitLimited);
}

bool IsDue(const Thread& t, double now) {
  return t.state == State::Ready || (IsTimed(t) && now >= t.wakeAt);
}

// Runs every due thread once; false when none was due.
bool RunDueThreads(Scheduler& s) {
  bool ran = false;
  for (size_t i = 0; i < s.threads.size(); ++i) {
    Thread* t = s.threads[i].get();
    if (!IsDue(*t, emscripten_get_now())) continue;
    t->state = State::Ready;
    s.current = t;
    emscripten_fiber_swap(&s.own, &t->fiber);
    s.current = nullptr;
    ran = true;
  }
  std::erase_if(s.threads, [](const std::unique_ptr<Thread>& t) { return t->state == State::Done; });
  return ran;
}

// How long the scheduler may sleep before a thread is due.
int IdleMs(const Scheduler& s) {
  double now = emscripten_get_now();
  double until = now + kIdleLookMs;
  for (const auto& t : s.threads)
    if (IsTimed(*t)) until = std::min(until, t->wakeAt);
  return std::max(0, static_cast<int>(std::ceil(until - now)));
}

}  // namespace

Thread* StartThread(void (*start)(void*), size_t stackBytes, void* arg) {
  auto t = std::make_unique<Thread>();
  t->start = start;
  t->arg = arg;
  t->id = TheScheduler().nextId++;
  t->stack.resize(std::max(stackBytes, kStackBytes));
  t->suspended.resize(kSuspendedBytes);
  emscripten_fiber_init(&t->fiber, RunThread, t.get(), t->stack.data(), t->stack.size(),
                        t->suspended.data(), t->suspended.size());
  Thread* raw = t.get();
  TheScheduler().threads.push_back(std::move(t));
  return raw;
}

int RunUntilDone(void (*start)(void*), void* arg) {
  Scheduler& s = TheScheduler();
  emscripten_fiber_init_from_current_context(&s.own, s.ownSuspended.data(), s.ownSuspended.size());
  Thread* first = StartThread(start, 0, arg);
  double lastTurn = emscripten_get_now();
  for (;;) {
    bool ran = RunDueThreads(s);
    if (std::none_of(s.threads.begin(), s.threads.end(),
                     [&](const std::unique_ptr<Thread>& t) { return t.get() == first; }))
      return 0;
    double now = emscripten_get_now();
    if (!ran || now - lastTurn >= kTurnEveryMs) {
      SleepInPage(ran ? 0 : IdleMs(s));
      lastTurn = emscripten_get_now();
    }
  }
}

// The thread stops where it stands, as a native _endthread: its values are
// not ended (the record that lists them goes, the values stay).
void EndThisThread() {
  for (;;) Suspend(State::Done);
}

bool OnAThread() { return TheScheduler().current != nullptr; }

}  // namespace tesselo::platform::web

namespace tesselo::platform {

void* CooperativeThreadValue(const void* key, void* (*make)(), void (*destroy)(void*)) {
  web::Scheduler& s = web::TheScheduler();
  std::vector<web::ThreadValue>& values = s.current ? s.current->values : s.ownValues;
  for (const web::ThreadValue& v : values)
    if (v.key == key) return v.value;
  void* value = make();
  values.push_back({key, value, destroy});
  return value;
}

void SleepThisThread(DWORD ms) {
  web::Scheduler& s = web::TheScheduler();
  if (!s.current) {
    emscripten_sleep(ms);
    return;
  }
  s.current->wakeAt = emscripten_get_now() + ms;
  web::Suspend(web::State::Sleeping);
}

int NewWakeFd() { return -1; }
void CloseWakeFd(int) {}
// No show timer: paint requests wake the queue's owner at once.
int NewTimerFd() { return -1; }
void CloseTimerFd(int) {}

// Back ends in a page have no connection to listen to: their events come
// while the scheduler sleeps and wake the queue's owner themselves.
void SleepUntilWoken(ThreadQueue&, EventSource*) {
  web::Scheduler& s = web::TheScheduler();
  if (!s.current) {
    emscripten_sleep(web::kIdleLookMs);
    return;
  }
  s.current->waitLimited = false;
  web::Suspend(web::State::Waiting);
}

// Every thread shares one queue owner here, so a wake goes to each thread
// that waits for its queue; each looks again and waits again if it has
// nothing to do.
void WakeSleepingOwner(ThreadQueue&) { web::WakeWaitingThreads(); }

void WakeSleepingOwnerAfter(ThreadQueue& q, long) { WakeSleepingOwner(q); }

// Kernel objects: a waiting thread waits as a queue's owner does, with a
// time limit or without; any change wakes every waiting thread, and each
// looks again.
namespace {
// Changes counted so far; used on the browser's thread only.
uint64_t KernelChangeCount = 0;
}  // namespace

uint64_t KernelChanges() { return KernelChangeCount; }

void AwaitKernelChange(uint64_t seen, int64_t deadlineMs) {
  web::Scheduler& s = web::TheScheduler();
  if (KernelChangeCount != seen) return;
  if (!s.current) {
    const int64_t left = deadlineMs < 0 ? web::kIdleLookMs : deadlineMs - KernelNowMs();
    emscripten_sleep(static_cast<unsigned>(std::clamp<int64_t>(left, 0, web::kIdleLookMs)));
    return;
  }
  s.current->waitLimited = deadlineMs >= 0;
  s.current->wakeAt = static_cast<double>(deadlineMs);
  web::Suspend(web::State::Waiting);
}

void NotifyKernelChange() {
  ++KernelChangeCount;
  web::WakeWaitingThreads();
}

int64_t KernelNowMs() { return static_cast<int64_t>(emscripten_get_now()); }

bool StartPlainThread(void (*start)(void*), void* arg, size_t stackSize) {
  return start && web::StartThread(start, stackSize, arg);
}

void CancelTimedWake(ThreadQueue&) {}
bool TimedWakeDue(ThreadQueue&) { return true; }

}  // namespace tesselo::platform

extern "C" uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg) {
  if (!start || platform::CallFails("_beginthread")) return static_cast<uintptr_t>(-1);
  return reinterpret_cast<uintptr_t>(platform::web::StartThread(start, stackSize, arg));
}

extern "C" DWORD WINAPI GetCurrentThreadId(void) {
  platform::web::Scheduler& s = platform::web::TheScheduler();
  return s.current ? s.current->id : 1;
}

// The threads take turns on the page's one thread: their memory is in order.
extern "C" void WINAPI FlushProcessWriteBuffers(void) {}

extern "C" void _endthread(void) {
  if (platform::web::OnAThread()) platform::web::EndThisThread();
  emscripten_force_exit(0);
}
