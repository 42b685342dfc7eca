// A private X server (Xvfb) for one test or one measurement, on a display
// number it picks itself among the free ones, so parallel runs never meet.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// How a test's server differs from the usual one (24-bit, 1024 x 768 at the
// server's 100 dpi, shared memory, anyone may connect, its output dropped).
struct XServerOptions {
  int depth = 24;
  int width = 1024, height = 768;
  int dpi = 0;  // the screen's resolution as it reports it; 0: the server's own
  bool sharedMemory = true;
  bool tcp = false;      // listens on TCP as well (TcpName), where it refuses shared memory
  std::string authFile;  // when set, only clients with its cookie connect
  std::string log;       // when set, the server's output is appended here
  int startMs = 10000;   // how long it may take to listen
};

// The usual server, its output appended to `log`, given `startMs` to listen.
inline XServerOptions LoggedTo(const std::string& log, int startMs) {
  XServerOptions options;
  options.log = log;
  options.startMs = startMs;
  return options;
}

// Started by the constructor, which waits (bounded) until the server
// listens; stopped when the object goes.
class XServer {
 public:
  explicit XServer(const XServerOptions& options = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !name_.empty(); }
  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }
  // "127.0.0.1:N": the same server through TCP (with the tcp option).
  std::string TcpName() const { return "127.0.0.1" + name_; }
  pid_t pid() const { return pid_; }
  // Ends the server at once (SIGKILL) and reaps it.
  void Kill();
  // Stops the server (SIGSTOP): it keeps its connections and answers none.
  void Pause();
  void Resume();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace test_support
