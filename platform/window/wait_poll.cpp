// The queue's wait on hosts with POSIX threads: the owner sleeps in poll() on
// the queue's eventfd, its timerfd and the back end's connection; posting
// threads write the eventfd, marking threads set the timer.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

#include "wait.h"

namespace tesselo::platform {

int NewWakeFd() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void CloseWakeFd(int fd) {
  if (fd >= 0) close(fd);
}

int NewTimerFd() { return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC); }

void CloseTimerFd(int fd) {
  if (fd >= 0) close(fd);
}

void SleepUntilWoken(ThreadQueue& q, EventSource* source) {
  if (source && !source->ReadyToWait()) return;
  pollfd fds[3] = {
      {q.WakeFd(), POLLIN, 0}, {q.TimerFd(), POLLIN, 0}, {source ? source->Fd() : -1, POLLIN, 0}};
  poll(fds, source ? 3 : 2, -1);
  uint64_t count;
  if ((fds[0].revents & POLLIN) && read(q.WakeFd(), &count, sizeof count) < 0) {
    // Another thread took it first: nothing is lost, we are awake.
  }
}

void WakeSleepingOwnerAfter(ThreadQueue& q, long nanoseconds) {
  itimerspec due{};
  due.it_value.tv_nsec = nanoseconds;
  timerfd_settime(q.TimerFd(), 0, &due, nullptr);
}

void CancelTimedWake(ThreadQueue& q) {
  uint64_t expirations;
  if (read(q.TimerFd(), &expirations, sizeof expirations) == sizeof expirations) return;
  itimerspec off{};
  timerfd_settime(q.TimerFd(), 0, &off, nullptr);
}

bool TimedWakeDue(ThreadQueue& q) {
  uint64_t expirations = 0;
  return read(q.TimerFd(), &expirations, sizeof expirations) == sizeof expirations &&
         expirations > 0;
}

void WakeSleepingOwner(ThreadQueue& q) {
  uint64_t one = 1;
  if (write(q.WakeFd(), &one, sizeof one) < 0) {
    // The counter is already non-zero: the owner wakes anyway.
  }
}

}  // namespace tesselo::platform
