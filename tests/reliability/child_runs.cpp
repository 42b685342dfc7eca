#include "child_runs.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

struct Running {
  uint64_t seed;
  std::string path;  // where its standard error goes
  Clock::time_point deadline;
};

std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Starts one child; its standard error goes to a temporary file.
bool Start(uint64_t seed, int deadlineMs, const std::function<int(uint64_t)>& run,
           std::map<pid_t, Running>& running) {
  char path[] = "/tmp/tesselo-reliability-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fd);
    unlink(path);
    return false;
  }
  if (pid == 0) {
    dup2(fd, STDERR_FILENO);
    close(fd);
    std::exit(run(seed));
  }
  close(fd);
  running[pid] = {seed, path, Clock::now() + std::chrono::milliseconds(deadlineMs)};
  return true;
}

ChildEnd Finish(const Running& r, int status, bool hung) {
  ChildEnd end{r.seed, -1, 0, hung, ReadAll(r.path)};
  unlink(r.path.c_str());
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

int EnvironmentNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}

}  // namespace

std::vector<ChildEnd> RunChildren(uint64_t firstSeed, int runs, int parallel, int deadlineMs,
                                  const std::function<int(uint64_t)>& run) {
  std::vector<ChildEnd> ends;
  std::map<pid_t, Running> running;
  int started = 0;
  while (static_cast<int>(ends.size()) < runs) {
    while (started < runs && static_cast<int>(running.size()) < std::max(parallel, 1)) {
      if (!Start(firstSeed + started, deadlineMs, run, running)) {
        ends.push_back({firstSeed + started, -1, 0, false, "fork failed"});
      }
      ++started;
    }
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid > 0 && running.count(pid)) {
      ends.push_back(Finish(running[pid], status, false));
      running.erase(pid);
      continue;
    }
    for (auto it = running.begin(); it != running.end();) {
      if (Clock::now() < it->second.deadline) {
        ++it;
        continue;
      }
      kill(it->first, SIGKILL);
      waitpid(it->first, &status, 0);
      ends.push_back(Finish(it->second, status, true));
      it = running.erase(it);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ends;
}

bool EndedCleanly(const ChildEnd& end) {
  if (end.hung || end.exitCode != 0) return false;
  for (const char* mark : {"Sanitizer", "runtime error", "check failed"})
    if (end.error.find(mark) != std::string::npos) return false;
  return true;
}

std::string DescribeFailures(const std::vector<ChildEnd>& ends) {
  std::string text;
  for (const ChildEnd& end : ends) {
    if (EndedCleanly(end)) continue;
    text += "seed " + std::to_string(end.seed) + ": ";
    if (end.hung)
      text += "hung";
    else if (end.signal)
      text += "killed by signal " + std::to_string(end.signal);
    else
      text += "exit code " + std::to_string(end.exitCode);
    text += "\n" + end.error.substr(0, 1500) + "\n";
  }
  return text;
}

uint64_t BaseSeed() {
  if (const char* value = std::getenv("TESSELO_RELIABILITY_SEED"); value && *value)
    return std::strtoull(value, nullptr, 10);
  return std::random_device{}() & 0xFFFFFFu;
}

int Parallelism() {
  // The cores this process may run on, which a CI runner or taskset limits.
  cpu_set_t set;
  int cores = sched_getaffinity(0, sizeof set, &set) == 0
                  ? CPU_COUNT(&set)
                  : static_cast<int>(std::thread::hardware_concurrency());
  return EnvironmentNumber("TESSELO_RELIABILITY_JOBS", std::clamp(cores, 1, 8));
}

#ifndef __has_feature
#define __has_feature(x) 0
#endif

Sanitizer ActiveSanitizer() {
#if defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
  return Sanitizer::Thread;
#elif defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  return Sanitizer::Address;
#else
  return Sanitizer::None;
#endif
}

}  // namespace reliability
