/*
 * Polls waitpid every 10 ms after the SIGTERM, so a child that ends early is reaped without using
 * up the grace time.
 */
#include "child_end.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace test_support {

void EndChild(pid_t pid, int graceMs) {
  // kill would take 0 or a negative pid as whole groups of processes.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace test_support
