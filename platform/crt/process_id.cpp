// GetCurrentProcessId without a system call each time: the number is read
// once and read again in each child of fork (a handler the first call sets).
#include <pthread.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

// The process's number; owned by this file, set by the first call and in
// each child of fork.
std::atomic<DWORD> ProcessId{0};

void InChild() { ProcessId.store(static_cast<DWORD>(getpid()), std::memory_order_relaxed); }

}  // namespace

extern "C" DWORD WINAPI GetCurrentProcessId(void) {
  // Set once the first call is done: every later call is one load (drawing
  // calls ask it each time).
  if (const DWORD id = ProcessId.load(std::memory_order_acquire)) return id;
  static std::once_flag once;
  std::call_once(once, [] {
#ifndef __EMSCRIPTEN__  // a page has no fork
    pthread_atfork(nullptr, nullptr, InChild);
#endif
    InChild();
  });
  return ProcessId.load(std::memory_order_relaxed);
}
