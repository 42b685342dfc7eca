// The queue's wait on hosts with POSIX threads: the owner sleeps in poll() on
// the queue's eventfd and the back end's connection; posting threads write
// the eventfd.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "wait.h"

namespace platform {

int NewWakeFd() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void CloseWakeFd(int fd) {
  if (fd >= 0) close(fd);
}

void SleepUntilWoken(ThreadQueue& q, EventSource* source) {
  if (source && !source->ReadyToWait()) return;
  pollfd fds[2] = {{q.WakeFd(), POLLIN, 0}, {source ? source->Fd() : -1, POLLIN, 0}};
  poll(fds, source ? 2 : 1, -1);
  uint64_t count;
  if (read(q.WakeFd(), &count, sizeof count) < 0) {
    // Nothing to read: the connection woke us.
  }
}

void WakeSleepingOwner(ThreadQueue& q) {
  uint64_t one = 1;
  if (write(q.WakeFd(), &one, sizeof one) < 0) {
    // The counter is already non-zero: the owner wakes anyway.
  }
}

}  // namespace platform
