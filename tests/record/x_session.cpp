#include "x_session.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (Bool, None, ...) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace record_test {
namespace {

// The private server of this test process; owned by StartXServer and
// StopXServer.
pid_t ServerPid = 0;
std::string ServerDisplay;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

bool StartXServer() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a crashed test
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDERR_FILENO);
    dup2(devnull, STDOUT_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (pid < 0 || number.empty()) {
    if (pid > 0) WaitForExit(pid, 0);
    return false;
  }
  ServerPid = pid;
  ServerDisplay = ":" + number;
  return true;
}

void StopXServer() {
  if (ServerPid > 0) {
    kill(ServerPid, SIGTERM);
    WaitForExit(ServerPid, 5000);
  }
  ServerPid = 0;
  ServerDisplay.clear();
}

const std::string& ServerName() { return ServerDisplay; }

pid_t Start(const std::string& program, const std::string& errorFile) {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("DISPLAY", ServerDisplay.c_str(), 1);
    unsetenv("TESSELO_HEADLESS");
    int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid, int timeoutMs) {
  for (int waited = 0;; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (waited >= timeoutMs) break;
    SleepMs(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string Shell(const std::string& command, int* status) {
  const std::string full = "DISPLAY=" + ServerDisplay + " " + command;
  std::string out;
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int code = pclose(pipe);
  if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

unsigned long FindWindow(const std::string& name, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    const std::string out = Shell("xdotool search --name '" + name + "' 2>/dev/null");
    if (!out.empty()) return std::strtoul(out.c_str(), nullptr, 10);
    SleepMs(50);
  }
  return 0;
}

image::Image Screenshot(unsigned long window) {
  const std::string png = testing::TempDir() + "record-screenshot-" + std::to_string(getpid()) +
                          "-" + std::to_string(window) + ".png";
  int status = 0;
  Shell("xwd -silent -id " + std::to_string(window) + " | convert xwd:- png:'" + png + "'",
        &status);
  image::Image img;
  std::string error;
  if (status != 0 || !image::ReadPng(png, img, error)) ADD_FAILURE() << "screenshot: " << error;
  std::remove(png.c_str());
  return img;
}

bool SendDeleteWindow(unsigned long window) {
  ::Display* display = XOpenDisplay(ServerDisplay.c_str());
  if (!display) return false;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Atom* list = nullptr;
  int count = 0;
  bool takesPart = false;
  if (XGetWMProtocols(display, window, &list, &count)) {
    for (int i = 0; i < count; ++i) takesPart = takesPart || list[i] == deleteWindow;
    XFree(list);
  }
  if (takesPart) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return takesPart;
}

}  // namespace record_test
