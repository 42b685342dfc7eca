// How a thread waits for a kernel object (an event, a thread's end) to be
// signalled: hosts with POSIX threads on a condition variable
// (kernel_wait.cpp), a page on its cooperative scheduler (web/threads.cpp).
// Each signal counts one change; a waiter notes the count before it looks
// at its object, and waits only while no change came after.
#pragma once

#include <cstdint>

namespace tesselo::platform {

// The changes so far.
uint64_t KernelChanges();
// Waits until the count of changes is past `seen` or, unless `deadlineMs`
// is negative, the clock of KernelNowMs reaches it.
void AwaitKernelChange(uint64_t seen, int64_t deadlineMs);
// An object was signalled: counts a change and wakes every waiter.
void NotifyKernelChange();
// Milliseconds of a real-time clock that never goes back.
int64_t KernelNowMs();

}  // namespace tesselo::platform
