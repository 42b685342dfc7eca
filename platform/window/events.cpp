// Event objects: a flag that one thread sets and another waits for, with
// the waiting thread's message queue woken as GetMessageA's would be.
#include "events.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "../common/faults.h"
#include "../crt/kernel_wait.h"

namespace tesselo::platform {
namespace {

struct Event {
  bool manualReset = false;
  bool set = false;  // guarded by the table's mutex, as is waiters
  std::vector<std::shared_ptr<ThreadQueue>> waiters;
};

// The live events by handle. Owned by this file; every access holds
// `mutex`. Never destroyed, so a thread that sets an event while the
// process exits still finds it. Handles count up and are never reused, so
// a closed handle names nothing.
struct EventTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Event> events;
  uintptr_t next = 1;
};

EventTable& TheEvents() {
  static EventTable* table = new EventTable;
  return *table;
}

Event* Find(EventTable& t, HANDLE handle) {
  auto it = t.events.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.events.end() ? nullptr : &it->second;
}

}  // namespace

HANDLE NewEvent(bool manualReset, bool initialState) {
  EventTable& t = TheEvents();
  std::lock_guard lock(t.mutex);
  const uintptr_t handle = t.next++;
  Event& e = t.events[handle];
  e.manualReset = manualReset;
  e.set = initialState;
  return reinterpret_cast<HANDLE>(handle);
}

bool IsEvent(HANDLE event) {
  EventTable& t = TheEvents();
  std::lock_guard lock(t.mutex);
  return Find(t, event) != nullptr;
}

bool TakeEvent(HANDLE event) {
  EventTable& t = TheEvents();
  std::lock_guard lock(t.mutex);
  Event* e = Find(t, event);
  if (!e || !e->set) return false;
  if (!e->manualReset) e->set = false;
  return true;
}

void ListWaiter(HANDLE event, const std::shared_ptr<ThreadQueue>& queue) {
  EventTable& t = TheEvents();
  std::lock_guard lock(t.mutex);
  if (Event* e = Find(t, event)) e->waiters.push_back(queue);
}

void UnlistWaiter(HANDLE event, const std::shared_ptr<ThreadQueue>& queue) {
  EventTable& t = TheEvents();
  std::lock_guard lock(t.mutex);
  Event* e = Find(t, event);
  if (!e) return;
  auto it = std::find(e->waiters.begin(), e->waiters.end(), queue);
  if (it != e->waiters.end()) e->waiters.erase(it);
}

}  // namespace tesselo::platform

namespace platform = tesselo::platform;

extern "C" {

HANDLE WINAPI CreateEventA(LPVOID, BOOL manualReset, BOOL initialState, LPCSTR name) {
  // Named events are not part of the subset.
  if (name || platform::CallFails("CreateEventA")) return nullptr;
  return platform::NewEvent(manualReset != FALSE, initialState != FALSE);
}

BOOL WINAPI SetEvent(HANDLE event) {
  std::vector<std::shared_ptr<platform::ThreadQueue>> waiters;
  {
    platform::EventTable& t = platform::TheEvents();
    std::lock_guard lock(t.mutex);
    platform::Event* e = platform::Find(t, event);
    if (!e) return FALSE;
    e->set = true;
    waiters = e->waiters;
  }
  for (const auto& q : waiters) {
    std::lock_guard lock(q->mutex);
    platform::NotifyLocked(*q);
  }
  platform::NotifyKernelChange();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
  platform::EventTable& t = platform::TheEvents();
  std::lock_guard lock(t.mutex);
  platform::Event* e = platform::Find(t, event);
  if (!e) return FALSE;
  e->set = false;
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
  platform::EventTable& t = platform::TheEvents();
  std::lock_guard lock(t.mutex);
  return t.events.erase(reinterpret_cast<uintptr_t>(object)) ? TRUE : FALSE;
}

}  // extern "C"
