/*
 * Starts programs with fork and exec, each in a process group of its own, and follows them by pid
 * until they end or a deadline on the monotonic clock passes. Start and RunBounded both go through
 * StartWithOutput; RunBounded then drains a pipe, collects the exit with WaitFor and turns to
 * EndGroup on a timeout. A pid is good only until WaitFor reports the exit, since the system may
 * then reuse it. ReadUsage and ProcessesWithEnvironment take what they report from /proc.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace wine_host {
namespace {

// In the forked child: own process group, environment, descriptors, exec.
[[noreturn]] void Exec(char* const* argv, char* const* envp, const char* log, int outFd) {
  setpgid(0, 0);
  int in = open("/dev/null", O_RDONLY);
  int err = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in >= 0) dup2(in, 0);
  if (err >= 0) dup2(err, 2);
  // Without a pipe, output shares the log's descriptor with the errors. dup2 clears close-on-exec
  // on the copy, so the pipe's write end survives exec as descriptor 1.
  dup2(outFd >= 0 ? outFd : err, 1);
  execvpe(argv[0], argv, envp);
  // Reached only when exec fails, so a missing program shows up as exit code 127 from WaitFor, not
  // as a failed start. _exit leaves the parent's copied stdio buffers unflushed.
  _exit(127);
}

Started StartWithOutput(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& log, int outFd) {
  Started started;
  if (argv.empty()) return started;
  // Everything the child needs is made before fork: it only calls what is
  // safe in a child of a threaded process.
  std::vector<std::string> environment = env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The '=' stays in the name, so an own PATH=/x replaces PATH=/bin but not PATHEXT=y.
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : env) replaced |= own.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(entry);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  started.startMs = NowMs();
  pid_t pid = fork();
  if (pid == 0) Exec(args.data(), envp.data(), log.c_str(), outFd);
  if (pid > 0) setpgid(pid, pid);  // also here, so a kill right away finds the group
  started.pid = pid;
  return started;
}

}  // namespace

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Started Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& log) {
  return StartWithOutput(argv, env, log, -1);
}

Ended WaitFor(pid_t pid, int timeoutMs) {
  Ended ended;
  double until = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    rusage usage{};
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      ended.exited = true;
      // A child killed by SIGKILL (9) gives 137.
      ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      ended.cpuMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                    usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
      ended.maxResidentKiB = usage.ru_maxrss;
      return ended;
    }
    // The clock is read after wait4, so a timeout of 0 still polls once. An error, as for a child
    // already reaped, returns exited false just like a timeout.
    if (done < 0 || NowMs() >= until) return ended;
    SleepMs(5);
  }
}

int RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeoutMs, std::string* out, const std::string& log) {
  int fds[2] = {-1, -1};
  if (out && pipe2(fds, O_CLOEXEC) != 0) return -1;
  Started s = StartWithOutput(argv, env, log, out ? fds[1] : -1);
  // While the parent held a write end, read would never see the end of the output.
  if (out) close(fds[1]);
  if (s.pid < 0) {
    if (out) close(fds[0]);
    return -1;
  }
  double until = NowMs() + timeoutMs;
  if (out) {
    out->clear();
    pollfd p{fds[0], POLLIN, 0};
    // poll wakes at least every 50 ms so that the deadline is checked even when the child is
    // silent.
    while (NowMs() < until && poll(&p, 1, 50) >= 0) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      out->append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
  }
  // Reading and waiting share one limit: after 3 s of output under a 10 s limit, 7 s remain here.
  Ended e = WaitFor(s.pid, static_cast<int>(std::max(0.0, until - NowMs())));
  if (!e.exited) {
    EndGroup(s.pid);
    return -1;
  }
  return e.code;
}

void EndGroup(pid_t pid) {
  // With pid -1 the second kill would signal every process it may, and with 0 the caller's own
  // group.
  if (pid <= 0) return;
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  WaitFor(pid, 5000);
}

bool ReadUsage(pid_t pid, Usage& usage) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command's name may itself hold spaces and parentheses, so the fields are counted from the
  // last one.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Fields after the command's name: state is field 3, utime 14, stime 15.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::atof(field.c_str());
  usage.cpuMs = ticks * 1000.0 / sysconf(_SC_CLK_TCK);
  // The scheduler's run time of each thread is in nanoseconds: finer than
  // the clock ticks above, which it replaces when it can be read.
  double nanoseconds = 0;
  bool fine = false;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double run = 0;
    if (schedstat >> run) {
      nanoseconds += run;
      fine = true;
    }
  }
  if (fine) usage.cpuMs = nanoseconds / 1e6;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) usage.residentKiB = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) usage.peakResidentKiB = std::atol(line.c_str() + 6);
  }
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  while (std::getline(rollup, line))
    if (line.rfind("Pss:", 0) == 0) usage.proportionalKiB = std::atol(line.c_str() + 4);
  return true;
}

std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& dir : std::filesystem::directory_iterator("/proc", error)) {
    // Names such as self or meminfo turn into 0 and are skipped.
    pid_t pid = std::atoi(dir.path().filename().c_str());
    if (pid <= 0) continue;
    std::ifstream file(dir.path() / "environ");
    std::string variable;
    // Entries in environ end in a zero byte, and show the environment as it was at exec.
    while (std::getline(file, variable, '\0'))
      if (variable == entry) {
        found.push_back(pid);
        break;
      }
  }
  return found;
}

std::string FindProgram(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    if (c.find('/') != std::string::npos) {
      if (access(c.c_str(), X_OK) == 0) return c;
      continue;
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    // An empty PATH element is passed over, not taken as the current directory.
    while (std::getline(dirs, dir, ':'))
      if (!dir.empty() && access((dir + "/" + c).c_str(), X_OK) == 0) return dir + "/" + c;
  }
  return "";
}

}  // namespace wine_host
