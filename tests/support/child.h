// Child processes of the tests and the measurements, one way for all: a
// program a test runs against its display, compositor or files, the
// servers and window managers the tests start, commands run to their end
// with a time limit, and wine's programs with their process groups.
// Every child is started by Spawn: whatever it needs is made before the
// fork, and after it the child makes only async-signal-safe calls before
// its exec.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wait.h"

namespace test_support {

// ---- Starting ----------------------------------------------------------

// The environment of this process with `added` ("NAME=value") in the place
// of the variables it names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added);

// Descriptors for a child's standard streams.
inline constexpr int kInherit = -2;  // this process's own
inline constexpr int kDevNull = -1;  // /dev/null

struct Launch {
  std::vector<std::string> argv = {};  // argv[0] searched in PATH unless it holds a '/'
  std::vector<std::string> env = {};   // the child's whole environment
  int in = kDevNull, out = kDevNull, err = kDevNull;
  std::vector<int> closed = {};  // descriptors closed in the child
  // A process group of its own (EndGroup ends it with its own children).
  bool ownGroup = false;
  // Killed when the test process ends, so that none outlives a test that
  // crashed.
  bool endsWithTest = true;
  // The user and group it runs as (as root: sway refuses to run as root).
  std::optional<std::pair<uid_t, gid_t>> user = std::nullopt;
};

// Starts the child; its id, or -1 when it cannot fork. A program that
// cannot be run ends with 127 (126 when the user cannot be taken).
pid_t Spawn(const Launch& launch);

// ---- Waiting and ending ------------------------------------------------

struct Ended {
  bool exited = false;  // false: still running when the time ran out
  int code = -1;        // exit code, or 128 + signal
  int signal = 0;       // the signal that ended it; 0 when it exited
  double cpuMs = 0;     // user + system time of the process and its waited children
  long maxResidentKiB = 0;
};

// Waits up to timeoutMs for the child to end, and reaps it. A descriptor of
// the child wakes the wait the moment it ends, so that tests that time an
// end see it as it happens.
Ended WaitFor(pid_t pid, int timeoutMs);

// Asks the child to end (SIGTERM) and reaps it; if it has not ended within
// graceMs, ends it at once (SIGKILL).
void EndChild(pid_t pid, int graceMs);
// Ends the child's process group (SIGKILL) and reaps the child.
void EndGroup(pid_t pid);

// ---- Programs under test -----------------------------------------------

// A program a test runs: started with this process's environment less the
// display and back-end choices, waited for with a time limit, its standard
// error kept. Or a function run in a child process of its own, as a program
// would be.
class Child {
 public:
  // `env` ("NAME=value") is added to the environment, replacing what it
  // names. Left out of the environment: DISPLAY, WAYLAND_DISPLAY,
  // XDG_RUNTIME_DIR, SWAYSOCK, TESSELO_HEADLESS and TESSELO_BACKEND (so the
  // child sees only the display the test gives it), and ThreadSanitizer's
  // wait of a second at exit, since tests time the end. The descriptors
  // `closed` (standard output, say) are closed in it; with standard error
  // among them, Stderr() stays empty.
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 const std::vector<int>& closed = {});
  // This process forked to run body(), which then ends the child as a
  // program's start-up would (std::exit with its result), in this process's
  // environment as it is. Null when it cannot fork.
  static std::unique_ptr<Child> Fork(const std::function<int()>& body);
  // Killed (SIGKILL) if it still runs.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or nullopt when the program has not ended within
  // timeoutMs (or died of a signal: then -signal).
  std::optional<int> Wait(int timeoutMs);
  // Ends it at once (SIGKILL) if it still runs, and reaps it; Wait then
  // gives what it died of.
  void Kill();
  // What it wrote to standard error so far.
  std::string Stderr() const;

 private:
  Child() = default;
  // A file for its standard error, open for writing; -1 when none can be made.
  int OpenStderr();

  pid_t pid_ = -1;
  std::string errPath_;
  std::optional<int> code_;
};

// ---- Commands and measured programs ------------------------------------

struct Started {
  pid_t pid = -1;
  long long startMs = 0;  // NowMs() when it was started
};

// Starts argv[0] (searched in PATH) with `env` added to this process's
// environment, in a process group of its own, standard output and error
// appended to `log`. pid is -1 when it cannot start.
Started Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& log);

// Runs a command to its end within timeoutMs (killing its group after
// that), `env` added to this process's environment, standard error appended
// to `log`; its exit code, or -1 when it did not end in time. Its standard
// output is put in `out` when given, else it goes to the log too. With no
// log, standard error is this process's and standard output /dev/null.
int RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeoutMs, std::string* out = nullptr, const std::string& log = "/dev/null");

// A command line run through sh the same way, with no log.
int RunShell(const std::string& line, const std::vector<std::string>& env, int timeoutMs,
             std::string* out = nullptr);

// CPU time (user + system, all threads) and resident memory of a running
// process, from /proc.
struct Usage {
  double cpuMs = 0;
  long residentKiB = 0;      // now
  long peakResidentKiB = 0;  // high-water mark
  long proportionalKiB = 0;  // now, pages shared with n processes counted 1/n
};
bool ReadUsage(pid_t pid, Usage& usage);

// The processes whose environment holds `entry` ("NAME=value") exactly.
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry);

// The first of the candidate programs that exists (absolute paths as they
// are, bare names searched in PATH), or "".
std::string FindProgram(const std::vector<std::string>& candidates);

}  // namespace test_support
