// How a queue's owner sleeps when it has nothing to do, and how other
// threads wake it. Hosts with POSIX threads wait in poll() on an eventfd
// (wait_poll.cpp); other hosts bring their own.
#pragma once

#include "window.h"

namespace platform {

// The queue's wake handle, made with the queue; -1 when the host has none.
int NewWakeFd();
void CloseWakeFd(int fd);
// On the owner's thread, without the queue's mutex: sleeps until
// WakeSleepingOwner or, when there is a source that is ready to wait, until
// its connection has events.
void SleepUntilWoken(ThreadQueue& queue, EventSource* source);
// With the queue's mutex held, the owner sleeping: wakes it.
void WakeSleepingOwner(ThreadQueue& queue);

}  // namespace platform
