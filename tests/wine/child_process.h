// Child processes of the tests and the measurement: started in a process
// group of their own, waited for with a time limit, ended by their id.
// Apart from test_support::Child, since wine's programs need what a test's
// child does not: a search of PATH, a group whose end takes the wineserver
// and the program's own children with it, one appended log, and their CPU
// time and memory for the comparison.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wine_host {

struct Started {
  pid_t pid = -1;
  double startMs = 0;  // monotonic clock when it was started
};

// Starts argv[0] (searched in PATH) with `env` added to this process's
// environment ("NAME=value"), output to `log` (appended), in a new process
// group. pid is -1 when it cannot start.
Started Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& log);

struct Ended {
  bool exited = false;  // false: still running when the time ran out
  int code = -1;        // exit code, or 128 + signal
  double cpuMs = 0;     // user + system time of the process and its waited children
  long maxResidentKiB = 0;
};

// Waits up to timeoutMs for the child to end.
Ended WaitFor(pid_t pid, int timeoutMs);

// Runs a command to its end within timeoutMs (killing it after that);
// returns its exit code, or -1 when it did not end in time. Its standard
// output is put in `out` when given.
int RunBounded(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeoutMs, std::string* out = nullptr, const std::string& log = "/dev/null");

// Ends the child's process group (SIGKILL) and reaps the child.
void EndGroup(pid_t pid);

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

// Milliseconds on the monotonic clock.
double NowMs();
void SleepMs(int ms);

// The first of the candidate programs that exists (absolute paths as they
// are, bare names searched in PATH), or "".
std::string FindProgram(const std::vector<std::string>& candidates);

}  // namespace wine_host
