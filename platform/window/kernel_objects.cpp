// Threads with a handle (CreateThread) and the wait for one object
// (WaitForSingleObject). A thread's handle is an event of the window
// system's table (window/events.h), set when the thread ends; so every
// handle is refused once closed, never followed.
#include <windows.h>

#include <memory>

#include "../crt/kernel_wait.h"
#include "../crt/threads.h"
#include "events.h"

namespace tesselo::platform {
namespace {

struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  HANDLE ended;
};

void RunThread(void* record) {
  std::unique_ptr<ThreadStart> s(static_cast<ThreadStart*>(record));
  s->start(s->parameter);
  // A handle closed meanwhile names nothing: the set is refused.
  SetEvent(s->ended);
}

}  // namespace
}  // namespace tesselo::platform

using namespace tesselo::platform;

extern "C" {

HANDLE WINAPI CreateThread(LPVOID, size_t stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD, DWORD* threadId) {
  if (!start) return nullptr;
  HANDLE ended = NewEvent(true, false);
  auto* record = new ThreadStart{start, parameter, ended};
  if (!StartPlainThread(RunThread, record, stackSize)) {
    delete record;
    CloseHandle(ended);
    return nullptr;
  }
  // The thread's own number comes from GetCurrentThreadId on that thread.
  if (threadId) *threadId = 0;
  return ended;
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  const int64_t deadline = milliseconds == INFINITE ? -1 : KernelNowMs() + milliseconds;
  for (;;) {
    const uint64_t seen = KernelChanges();
    if (TakeEvent(object)) return WAIT_OBJECT_0;
    if (!IsEvent(object)) return WAIT_FAILED;
    if (deadline >= 0 && KernelNowMs() >= deadline) return WAIT_TIMEOUT;
    AwaitKernelChange(seen, deadline);
  }
}

}  // extern "C"
