// Waits for kernel objects on POSIX threads: one condition variable for all.
#include "kernel_wait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tesselo::platform {
namespace {

// The count of changes and its waiters. Never destroyed: a thread may still
// wait while the process exits.
struct Changes {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t count = 0;  // guarded by mutex
};

Changes& TheChanges() {
  static auto* changes = new Changes;
  return *changes;
}

}  // namespace

uint64_t KernelChanges() {
  Changes& c = TheChanges();
  std::lock_guard lock(c.mutex);
  return c.count;
}

void AwaitKernelChange(uint64_t seen, int64_t deadlineMs) {
  Changes& c = TheChanges();
  std::unique_lock lock(c.mutex);
  auto past = [&] { return c.count != seen; };
  if (deadlineMs < 0) {
    c.changed.wait(lock, past);
    return;
  }
  c.changed.wait_until(
      lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs)), past);
}

void NotifyKernelChange() {
  Changes& c = TheChanges();
  {
    std::lock_guard lock(c.mutex);
    ++c.count;
  }
  c.changed.notify_all();
}

int64_t KernelNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace tesselo::platform
