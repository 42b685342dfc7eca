/*
 * Starts Xvfb with the write end of a pipe and learns its display number from the line that comes
 * back. name_ is set only from a complete line, and a server that gives none in time is killed.
 * Kill reaps the server and sets pid_ to -1, after which Pause, Resume and another Kill do
 * nothing.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "child.h"

namespace test_support {

// Xvfb writes the display number it took to -displayfd once it listens.
XServer::XServer(const XServerOptions& options) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> argv = {"Xvfb",
                                   "-displayfd",
                                   std::to_string(fds[1]),
                                   options.tcp ? "-listen" : "-nolisten",
                                   "tcp",
                                   "-screen",
                                   "0",
                                   std::to_string(options.width) + "x" +
                                       std::to_string(options.height) + "x" +
                                       std::to_string(options.depth),
                                   "-noreset"};
  if (options.dpi > 0) argv.insert(argv.end(), {"-dpi", std::to_string(options.dpi)});
  if (!options.sharedMemory) argv.insert(argv.end(), {"-extension", "MIT-SHM"});
  if (!options.authFile.empty()) argv.insert(argv.end(), {"-auth", options.authFile});
  const int out = options.log.empty()
                      ? kDevNull
                      : open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // The display's descriptor stays open in the server.
  pid_ = Spawn(
      {.argv = argv, .env = EnvironmentWith({}), .out = out, .err = out, .closed = {fds[0]}});
  if (out >= 0) close(out);
  // With this copy closed, a server that dies early ends the pipe, and read returns at once
  // instead of the poll lasting until the deadline.
  close(fds[1]);
  std::string number;
  const long long deadline = NowMs() + options.startMs;
  while (pid_ > 0 && NowMs() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(deadline - NowMs())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    // Only the newline shows that the number is whole: "99" and a newline give ":99", while a lone
    // "9" would name another display.
    if (c == '\n') {
      if (!number.empty()) name_ = ":" + number;
      break;
    }
    number.push_back(c);
  }
  close(fds[0]);
  if (name_.empty()) Kill();  // not listening in time: not left running
}

XServer::~XServer() { EndChild(pid_, 3000); }

void XServer::Pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void XServer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void XServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace test_support
