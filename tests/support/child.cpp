/*
 * Starts, times and ends child processes, and reads what running ones use from /proc. Programs go
 * through Spawn, which is handed a finished Launch, while Child::Fork forks by itself because it
 * runs a function and no exec. WaitFor does the timed reaping for Child, EndChild, EndGroup and
 * RunBounded. A process can be reaped just once, so Child keeps the result in code_ and leaves the
 * pid alone from then on. A Child's standard error goes to a temporary file that is removed with
 * the object.
 */
#include "child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" char** environ;

namespace test_support {
namespace {

// The '=' must follow the name directly: "DISPLAY=:0" is named by "DISPLAY", "DISPLAY_X=1" is not.
// The strict size test keeps entry[name.size()] inside the string.
bool Names(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's environment less the entries `leave` says, with `added`.
std::vector<std::string> Environment(const std::vector<std::string>& added,
                                     const std::function<bool(const std::string&)>& leave) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& own : added) replaced = replaced || Names(entry, NameOf(own));
    // An entry that `added` replaces is not shown to `leave`.
    if (!replaced && !leave(entry)) env.push_back(entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// What a program under test sees: no display but the test's, and no wait of
// ThreadSanitizer at exit.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& added) {
  static const char* const kChoices[] = {"DISPLAY",  "WAYLAND_DISPLAY",  "XDG_RUNTIME_DIR",
                                         "SWAYSOCK", "TESSELO_HEADLESS", "TESSELO_BACKEND"};
  std::string tsan = "TSAN_OPTIONS=";
  std::vector<std::string> env = Environment(added, [&](const std::string& entry) {
    for (const char* name : kChoices)
      if (Names(entry, name)) return true;
    if (!Names(entry, "TSAN_OPTIONS")) return false;
    // Options already set are kept in front: "TSAN_OPTIONS=a=1" becomes
    // "TSAN_OPTIONS=a=1:atexit_sleep_ms=0". The inherited entry itself is left out, since the
    // joined one is pushed below.
    tsan = entry + ":";
    return true;
  });
  env.push_back(tsan + "atexit_sleep_ms=0");
  return env;
}

// The pointers borrow the strings' own buffers, so `strings` must outlive them unchanged. The null
// at the end is what exec needs to find the end of the list.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The shell's convention: a child killed by SIGKILL (9) gives 137.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Appends to the log (null: /dev/null) for writing; -1 when it cannot open.
int OpenLog(const std::string& log) {
  return open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
              0644);
}

}  // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added) {
  return Environment(added, [](const std::string&) { return false; });
}

pid_t Spawn(const Launch& launch) {
  if (launch.argv.empty()) return -1;
  std::vector<char*> args = Pointers(launch.argv), envp = Pointers(launch.env);
  const bool searched = launch.argv[0].find('/') == std::string::npos;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid == 0) {
    if (launch.ownGroup) setpgid(0, 0);
    // Groups first, then the group id, and the user last: once setuid has given up root, the other
    // two calls would be refused.
    if (launch.user && (setgroups(0, nullptr) != 0 || setgid(launch.user->second) != 0 ||
                        setuid(launch.user->first) != 0))
      _exit(126);
    // After the change of user, which clears it.
    if (launch.endsWithTest) prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int streams[3] = {launch.in, launch.out, launch.err};
    for (int fd = 0; fd < 3; ++fd) {
      // kInherit leaves the stream as it is. A descriptor made by dup2 does not carry
      // close-on-exec, so the stream survives the exec although its source is closed there.
      const int from = streams[fd] == kDevNull ? null : streams[fd];
      if (from != kInherit && from >= 0) dup2(from, fd);
    }
    // After the streams are in place, so that a standard descriptor listed here ends up closed.
    for (int fd : launch.closed) close(fd);
    // execvpe searches the PATH of this process, not the one in launch.env.
    if (searched)
      execvpe(args[0], args.data(), envp.data());
    else
      execve(args[0], args.data(), envp.data());
    // Not exit(), which would run the test process's exit handlers and flush its stdio in the
    // child.
    _exit(127);
  }
  if (null >= 0) close(null);
  // Also here, so that a kill right away finds the group.
  if (pid > 0 && launch.ownGroup) setpgid(pid, pid);
  return pid;
}

Ended WaitFor(pid_t pid, int timeoutMs) {
  Ended ended;
  // wait4 would take -1 as any child and reap one that belongs to another caller.
  if (pid <= 0) return ended;
  const long long deadline = NowMs() + timeoutMs;
  const int ends = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    rusage usage{};
    // Looked at before the deadline, so a child that has already ended is reaped even with a
    // timeout of 0.
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      ended.exited = true;
      ended.code = ExitCode(status);
      ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      ended.cpuMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                    usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
      ended.maxResidentKiB = usage.ru_maxrss;
      break;
    }
    const long long left = deadline - NowMs();
    // A negative result means there is no such child to wait for, as when it was reaped before;
    // `exited` then stays false.
    if (done < 0 || left <= 0) break;
    // Without the descriptor (an older kernel) the wait looks every 5 ms.
    if (ends < 0) {
      SleepMs(5);
      continue;
    }
    pollfd ending{ends, POLLIN, 0};
    // The result is not needed: after an end, a timeout or an interrupting signal, the loop looks
    // at the child and the clock again.
    poll(&ending, 1, static_cast<int>(left));
  }
  if (ends >= 0) close(ends);
  return ended;
}

void EndChild(pid_t pid, int graceMs) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, graceMs).exited) return;
  kill(pid, SIGKILL);
  // No time limit is needed here, as SIGKILL cannot be caught or ignored.
  waitpid(pid, nullptr, 0);
}

void EndGroup(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGKILL);
  // Reaches the child itself also when it leads no group and the call above finds nothing.
  kill(pid, SIGKILL);
  WaitFor(pid, 5000);
}

int Child::OpenStderr() {
  char path[] = "/tmp/tesselo-test-stderr-XXXXXX";
  const int err = mkstemp(path);
  // Set only when the file exists, which is how the destructor knows whether there is one to
  // remove.
  if (err >= 0) errPath_ = path;
  return err;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::vector<int>& closed) {
  const int err = OpenStderr();
  // pid_ stays -1, so Wait gives nullopt at once and Kill does nothing.
  if (err < 0) return;
  const Launch launch{.argv = argv, .env = ProgramEnvironment(env), .in = kInherit,
                      .out = kInherit, .err = err, .closed = closed};
  pid_ = Spawn(launch);
  close(err);
}

std::unique_ptr<Child> Child::Fork(const std::function<int()>& body) {
  std::unique_ptr<Child> child(new Child);
  const int err = child->OpenStderr();
  if (err < 0) return nullptr;
  std::fflush(nullptr);  // nothing buffered is written twice
  child->pid_ = fork();
  if (child->pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(err, STDERR_FILENO);
    close(err);
    // std::exit does not unwind this stack, so the child's copy of `child` is not destroyed and
    // the file stays for the parent to read.
    std::exit(body());
  }
  close(err);
  if (child->pid_ < 0) return nullptr;
  return child;
}

Child::~Child() {
  Kill();
  if (!errPath_.empty()) unlink(errPath_.c_str());
}

void Child::Kill() {
  // Once code_ is set the pid has been reaped and may belong to another process, so it gets no
  // signal.
  if (pid_ <= 0 || code_) return;
  kill(pid_, SIGKILL);
  Wait(5000);
}

// May be called again after a timeout; once the end is known, the stored code is returned without
// waiting. A death by SIGKILL gives -9 here, not the 137 of Ended::code.
std::optional<int> Child::Wait(int timeoutMs) {
  if (code_ || pid_ <= 0) return code_;
  const Ended ended = WaitFor(pid_, timeoutMs);
  if (ended.exited) code_ = ended.signal ? -ended.signal : ended.code;
  return code_;
}

std::string Child::Stderr() const {
  std::ifstream in(errPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Started Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& log) {
  Started started;
  // A failed open gives -1, which is kDevNull, so the program then runs with its output discarded.
  const int out = OpenLog(log);
  // It outlives the test process unless it is ended, so the caller has to end it, with EndGroup
  // for its children too.
  const Launch launch{.argv = argv, .env = EnvironmentWith(env), .out = out, .err = out,
                      .ownGroup = true, .endsWithTest = false};
  started.startMs = NowMs();
  started.pid = Spawn(launch);
  if (out >= 0) close(out);
  return started;
}

int RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeoutMs, std::string* out, const std::string& log) {
  int fds[2] = {-1, -1};
  if (out && pipe2(fds, O_CLOEXEC) != 0) return -1;
  const int err = log.empty() ? kInherit : OpenLog(log);
  const int output = out ? fds[1] : log.empty() ? kDevNull : err;
  const Launch launch{.argv = argv, .env = EnvironmentWith(env), .out = output, .err = err,
                      .ownGroup = true, .endsWithTest = false};
  const pid_t pid = Spawn(launch);
  if (err >= 0) close(err);
  // With this copy of the write end left open, read would not see the end of the output.
  if (out) close(fds[1]);
  if (pid < 0) {
    if (out) close(fds[0]);
    return -1;
  }
  const long long until = NowMs() + timeoutMs;
  if (out) {
    out->clear();
    pollfd p{fds[0], POLLIN, 0};
    // Waking every 50 ms keeps the time limit in force while the command writes nothing.
    while (NowMs() < until && poll(&p, 1, 50) >= 0) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      // 0 comes when the last holder of the write end is gone. A background process that inherited
      // it keeps the loop reading after the command's own end, up to the time limit.
      if (n <= 0) break;
      out->append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
  }
  // Reading used up part of the time, so only the rest is left for the end; with 0 left, a command
  // that has ended still gives its code.
  const Ended e = WaitFor(pid, static_cast<int>(std::max(0LL, until - NowMs())));
  if (!e.exited) {
    EndGroup(pid);
    return -1;
  }
  return e.code;
}

int RunShell(const std::string& line, const std::vector<std::string>& env, int timeoutMs,
             std::string* out) {
  return RunBounded({"/bin/sh", "-c", line}, env, timeoutMs, out, "");
}

bool ReadUsage(pid_t pid, Usage& usage) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command's name stands in parentheses and may itself hold spaces or ')', so the fields are
  // counted from the last one.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Fields after the command's name: state is field 3, utime 14, stime 15.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::atof(field.c_str());
  // With 100 ticks a second, 250 ticks are 2500 ms.
  usage.cpuMs = ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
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
    // atol skips the blanks after the 6 characters of the label and stops at the unit. A value
    // whose line is not found keeps what the caller had in it.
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
    // Names in /proc that are not numbers give 0 and are passed over.
    const pid_t pid = std::atoi(dir.path().filename().c_str());
    if (pid <= 0) continue;
    std::ifstream file(dir.path() / "environ");
    std::string variable;
    // Entries in environ end with a null byte, not a newline. A file that cannot be read gives
    // none, so that process is not found.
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
      // A candidate with a '/' is not searched in PATH; the next candidate has its turn.
      continue;
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
      if (!dir.empty() && access((dir + "/" + c).c_str(), X_OK) == 0) return dir + "/" + c;
  }
  return "";
}

}  // namespace test_support
