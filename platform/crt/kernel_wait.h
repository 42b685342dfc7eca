// How a thread waits for a kernel object (an event, a thread's end) to be
// signalled: hosts with POSIX threads on a condition variable
// (kernel_wait.cpp), a page on its cooperative scheduler (web/threads.cpp).
#pragma once

#include <cstdint>
#include <mutex>

namespace tesselo::platform {

// With `lock` (the kernel objects' mutex) held: lets go of it and waits
// until NotifyKernelChange or, unless `deadlineMs` is negative, until the
// real-time clock of KernelNowMs reaches it; holds it again on return. May
// return early: the caller looks again.
void WaitForKernelChange(std::unique_lock<std::mutex>& lock, int64_t deadlineMs);
// With the kernel objects' mutex held: an object was signalled; wakes the
// threads that wait.
void NotifyKernelChange();
// Milliseconds of a real-time clock that never goes back.
int64_t KernelNowMs();

}  // namespace tesselo::platform
