// Threads of the run-time subset: detached POSIX threads.
#include "threads.h"

#include <limits.h>
#include <process.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <linux/membarrier.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <new>

#include "../common/callback.h"
#include "../common/faults.h"
#include "controls.h"

namespace {

// The routine run around each new thread's start (TesseloSetThreadAround).
tesselo::platform::SharedCallback<TesseloThreadAround>& TheAround() {
  return tesselo::platform::SharedCallback<TesseloThreadAround>::Of<struct AroundTag>();
}

// What a new thread runs, with the routine around it as it was when the
// thread was started.
struct Start {
  void (*start)(void*);
  void* arg;
  TesseloThreadAround around;
  void* user;
};

void* RunThread(void* record) {
  Start s = *static_cast<Start*>(record);
  delete static_cast<Start*>(record);
  if (s.around)
    s.around(s.start, s.arg, s.user);
  else
    s.start(s.arg);
  return nullptr;
}

Start StartOf(void (*start)(void*), void* arg) {
  const auto [around, user] = TheAround().Get();
  return {start, arg, around, user};
}

// A requested stack size made valid for pthreads: at least 64 KiB (the
// system's allocation granularity, which a requested stack is rounded to) and
// the pthreads minimum, a whole number of pages. The threads' static
// thread-local storage is carved from the same stack, so the bare pthreads
// minimum can leave a thread too little stack to start on.
size_t StackSizeFor(size_t requested) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const auto least = std::max<size_t>(PTHREAD_STACK_MIN, 64 * 1024);
  size_t size = requested < least ? least : requested;
  return (size + page - 1) / page * page;
}

// Starts a detached thread on `record`, which RunThread takes over; false
// (the record deleted) when it cannot start.
bool StartDetached(Start* record, size_t stackSize, pthread_t& thread) {
  pthread_attr_t attr;
  if (!record || pthread_attr_init(&attr) != 0) {
    delete record;
    return false;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize != 0) pthread_attr_setstacksize(&attr, StackSizeFor(stackSize));
  int rc = pthread_create(&thread, &attr, RunThread, record);
  pthread_attr_destroy(&attr);
  if (rc != 0) delete record;
  return rc == 0;
}

}  // namespace

extern "C" uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg) {
  if (!start || tesselo::platform::CallFails("_beginthread")) return static_cast<uintptr_t>(-1);
  pthread_t thread{};
  if (!StartDetached(new (std::nothrow) Start(StartOf(start, arg)), stackSize, thread))
    return static_cast<uintptr_t>(-1);
  return static_cast<uintptr_t>(thread);
}

bool tesselo::platform::StartPlainThread(void (*start)(void*), void* arg, size_t stackSize) {
  pthread_t thread{};
  return start &&
         StartDetached(new (std::nothrow) Start{start, arg, nullptr, nullptr}, stackSize, thread);
}

// Numbers from 1 up in the order threads first ask, never reused.
extern "C" DWORD WINAPI GetCurrentThreadId(void) {
  static std::atomic<DWORD> next{1};
  thread_local const DWORD id = next.fetch_add(1, std::memory_order_relaxed);
  return id;
}

namespace {

// Whether the kernel runs the expedited process-wide barrier for us, asked
// and registered for once.
bool ExpeditedBarrier() {
  static const bool registered = [] {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) &&
           syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  }();
  return registered;
}

// Registering costs the kernel a grace period of its read-copy-update (some
// 20 ms) once the process has a second thread, and nothing while it has
// one: so it is done as the program loads, not at the window's first paint.
[[maybe_unused]] const bool RegisteredAtLoad = ExpeditedBarrier();

}  // namespace

// The kernel's expedited barrier interrupts each processor that runs a thread
// of the process. Without it, a page's protection is changed and put back:
// the kernel then interrupts those processors to drop their copies of its
// mapping, which orders their memory accesses just the same.
extern "C" void WINAPI FlushProcessWriteBuffers(void) {
  if (ExpeditedBarrier() &&
      syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
    return;
  static std::mutex pageMutex;  // one change of the page at a time
  alignas(65536) static char page[65536];  // a whole page, whatever the page size
  const size_t size = std::min<size_t>(size_t(sysconf(_SC_PAGESIZE)), sizeof page);
  std::lock_guard lock(pageMutex);
  static_cast<volatile char*>(page)[0] = 1;  // mapped, so that there is a mapping to drop
  mprotect(page, size, PROT_READ);
  mprotect(page, size, PROT_READ | PROT_WRITE);
}

extern "C" void TesseloSetThreadAround(TesseloThreadAround around, void* user) {
  TheAround().Set(around, user);
}

// The thread stops for good where it stands: ending it by unwinding its stack
// (as pthread_exit does) would run the caller's destructors and catch
// clauses, and abort the process inside a destructor or a noexcept function.
// It keeps its stack and whatever it holds until the process ends; signals
// go to other threads.
extern "C" void _endthread(void) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) pause();
}

void tesselo::platform::SleepThisThread(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
