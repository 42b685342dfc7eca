#include "child.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" char** environ;

namespace test_support {
namespace {

bool Names(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
  static const char* const kChoices[] = {"DISPLAY",  "WAYLAND_DISPLAY",  "XDG_RUNTIME_DIR",
                                         "SWAYSOCK", "TESSELO_HEADLESS", "TESSELO_BACKEND"};
  std::vector<std::string> env;
  std::string tsan = "TSAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool left = false;
    for (const char* name : kChoices) left = left || Names(entry, name);
    for (const std::string& own : added) left = left || Names(entry, NameOf(own));
    if (left) continue;
    if (Names(entry, "TSAN_OPTIONS")) {
      tsan = entry + ":";
      continue;
    }
    env.push_back(entry);
  }
  env.push_back(tsan + "atexit_sleep_ms=0");
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int Child::OpenStderr() {
  char path[] = "/tmp/tesselo-test-stderr-XXXXXX";
  const int err = mkstemp(path);
  if (err >= 0) errPath_ = path;
  return err;
}

// Everything the child needs is made before fork: after it, only
// async-signal-safe calls and the exec.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::vector<int>& closed) {
  if (argv.empty()) return;
  const int err = OpenStderr();
  if (err < 0) return;
  std::vector<std::string> environment = ChildEnvironment(env);
  std::vector<char*> args = Pointers(argv), envp = Pointers(environment);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no program outlives a test that crashed
    dup2(err, STDERR_FILENO);
    close(err);
    for (int fd : closed) close(fd);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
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
  if (pid_ <= 0 || code_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_)
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A descriptor of the child wakes the wait the moment the child ends, so
// tests that time an end see it as it happens; without one (an older
// kernel) the wait looks every 5 ms.
std::optional<int> Child::Wait(int timeoutMs) {
  if (code_ || pid_ <= 0) return code_;
  const long long deadline = NowMs() + timeoutMs;
  const int ends = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    const long long left = deadline - NowMs();
    if (left <= 0) break;
    if (ends < 0) {
      SleepMs(5);
      continue;
    }
    pollfd ended{ends, POLLIN, 0};
    poll(&ended, 1, static_cast<int>(left));
  }
  if (ends >= 0) close(ends);
  return code_;
}

std::string Child::Stderr() const {
  std::ifstream in(errPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test_support
