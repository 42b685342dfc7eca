// How a queue's owner sleeps when it has nothing to do, and how other
// threads wake it, at once or a little later. Hosts with POSIX threads wait
// in poll() on an eventfd and a timerfd (wait_poll.cpp); other hosts bring
// their own.
#pragma once

#include "window.h"

namespace tesselo::platform {

// The queue's wake handle, made with the queue; -1 when the host has none.
int NewWakeFd();
void CloseWakeFd(int fd);
// The queue's show timer, made with the queue; -1 when the host has none.
int NewTimerFd();
void CloseTimerFd(int fd);
// On the owner's thread, without the queue's mutex: sleeps until
// WakeSleepingOwner, the time WakeSleepingOwnerAfter set or, when there is a
// source that is ready to wait, until its connection has events.
void SleepUntilWoken(ThreadQueue& queue, EventSource* source);
// With the queue's mutex held, the owner sleeping: wakes it.
void WakeSleepingOwner(ThreadQueue& queue);
// With the queue's mutex held: wakes the owner `nanoseconds` (under a
// second) from now, in place of a time set before.
void WakeSleepingOwnerAfter(ThreadQueue& queue, long nanoseconds);
// On the owner's thread with the queue's mutex held: the time set, come or
// not, wakes it no more.
void CancelTimedWake(ThreadQueue& queue);
// Whether the time WakeSleepingOwnerAfter set has come (and takes that).
bool TimedWakeDue(ThreadQueue& queue);

}  // namespace tesselo::platform
