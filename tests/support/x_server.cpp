#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "child.h"
#include "child_end.h"

namespace test_support {

// Xvfb writes the display number it took to -displayfd once it listens.
// Everything the child needs is made before fork.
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
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const std::string log = options.log.empty() ? "/dev/null" : options.log;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no server outlives a test that crashed
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null, STDIN_FILENO);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(out >= 0 ? out : null, STDERR_FILENO);
    execvp("Xvfb", args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  const long long deadline = NowMs() + options.startMs;
  while (pid_ > 0 && NowMs() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(deadline - NowMs())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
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
