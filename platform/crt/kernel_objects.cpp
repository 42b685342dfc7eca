// Threads and events of KERNEL32: handles in a table of the layer's own, so
// that a handle that is not (or no longer) an object is refused, never
// followed.
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>

#include "kernel_wait.h"
#include "threads.h"

namespace tesselo::platform {
namespace {

struct KernelObject {
  bool manualReset = true;  // a thread's handle stays signalled once it has ended
  bool signalled = false;
};

// The live objects by handle. Process-wide and never destroyed; every field
// of every object is guarded by mutex.
struct KernelObjects {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<KernelObject>> live;
  uintptr_t nextHandle = 0x4000;
  DWORD nextThreadId = 1;
};

KernelObjects& Objects() {
  static auto* objects = new KernelObjects;
  return *objects;
}

HANDLE Add(std::shared_ptr<KernelObject> object) {
  KernelObjects& k = Objects();
  std::lock_guard lock(k.mutex);
  // Handles are multiples of 4, as the native platform's are.
  auto handle = reinterpret_cast<HANDLE>(k.nextHandle += 4);
  k.live.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<KernelObject> Find(HANDLE handle) {
  auto it = Objects().live.find(handle);
  return it == Objects().live.end() ? nullptr : it->second;
}

void Signal(KernelObject& object) {
  object.signalled = true;
  NotifyKernelChange();
}

struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  std::shared_ptr<KernelObject> object;
};

void RunThread(void* record) {
  std::unique_ptr<ThreadStart> s(static_cast<ThreadStart*>(record));
  s->start(s->parameter);
  std::lock_guard lock(Objects().mutex);
  Signal(*s->object);
}

}  // namespace
}  // namespace tesselo::platform

using namespace tesselo::platform;

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD, DWORD* threadId) {
  if (!start) return nullptr;
  auto object = std::make_shared<KernelObject>();
  auto* record = new ThreadStart{start, parameter, object};
  HANDLE handle = Add(object);
  if (!StartPlainThread(RunThread, record, stackSize)) {
    delete record;
    CloseHandle(handle);
    return nullptr;
  }
  if (threadId) {
    std::lock_guard lock(Objects().mutex);
    *threadId = Objects().nextThreadId++;
  }
  return handle;
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
  auto object = std::make_shared<KernelObject>();
  object->manualReset = manualReset != FALSE;
  object->signalled = initialState != FALSE;
  return Add(std::move(object));
}

BOOL WINAPI SetEvent(HANDLE event) {
  std::lock_guard lock(Objects().mutex);
  auto object = Find(event);
  if (!object) return FALSE;
  Signal(*object);
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
  std::lock_guard lock(Objects().mutex);
  auto object = Find(event);
  if (!object) return FALSE;
  object->signalled = false;
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  std::unique_lock lock(Objects().mutex);
  // Held here, the object outlives a CloseHandle while this thread waits.
  auto object = Find(handle);
  if (!object) return WAIT_FAILED;
  const int64_t deadline = milliseconds == INFINITE ? -1 : KernelNowMs() + milliseconds;
  for (;;) {
    if (object->signalled) {
      if (!object->manualReset) object->signalled = false;
      return WAIT_OBJECT_0;
    }
    if (deadline >= 0 && KernelNowMs() >= deadline) return WAIT_TIMEOUT;
    WaitForKernelChange(lock, deadline);
  }
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  std::lock_guard lock(Objects().mutex);
  return Objects().live.erase(handle) ? TRUE : FALSE;
}

}  // extern "C"
