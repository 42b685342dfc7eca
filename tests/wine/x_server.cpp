/*
 * Starts Xvfb and learns its display number through a pipe, which also tells when the server is
 * ready. The caller keeps the XServer and hands it to StopXServer at the end.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "child_process.h"

namespace wine_host {

bool StartXServer(XServer& server, const std::string& log, std::string& error) {
  // Xvfb writes the number of the free display it took to -displayfd once
  // it accepts connections.
  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return false;
  }
  Started s = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-noreset"},
                    {}, log);
  // With our copy of the write end closed, read returns 0 once Xvfb has died, and the wait ends
  // early.
  close(fds[1]);
  std::string number;
  double until = NowMs() + 15000;
  pollfd p{fds[0], POLLIN, 0};
  while (NowMs() < until && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The newline marks the number as complete: "1" alone could be the start of "12".
  if (s.pid < 0 || number.find('\n') == std::string::npos) {
    EndGroup(s.pid);
    error = "Xvfb did not start within 15 s (see " + log + ")";
    return false;
  }
  server.pid = s.pid;
  char display[32];
  // atoi stops at the newline, so "99\n" becomes ":99".
  std::snprintf(display, sizeof display, ":%d", std::atoi(number.c_str()));
  server.display = display;
  return true;
}

void StopXServer(XServer& server) {
  EndGroup(server.pid);
  server.pid = -1;
}

}  // namespace wine_host
