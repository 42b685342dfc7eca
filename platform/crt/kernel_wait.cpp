// Waits for kernel objects on POSIX threads: one condition variable for all.
#include "kernel_wait.h"

#include <chrono>
#include <condition_variable>

namespace tesselo::platform {
namespace {

// Never destroyed: a thread may still wait while the process exits.
std::condition_variable& KernelChanged() {
  static auto* changed = new std::condition_variable;
  return *changed;
}

}  // namespace

void WaitForKernelChange(std::unique_lock<std::mutex>& lock, int64_t deadlineMs) {
  if (deadlineMs < 0) {
    KernelChanged().wait(lock);
    return;
  }
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs));
  KernelChanged().wait_until(lock, deadline);
}

void NotifyKernelChange() { KernelChanged().notify_all(); }

int64_t KernelNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace tesselo::platform
