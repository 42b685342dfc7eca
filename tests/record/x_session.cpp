/*
 * Keeps one X server for the test process and reaches its windows through shell tools and, for the
 * close request, through Xlib itself. StartXServer has to succeed first, since the other functions
 * take their display from ServerName.
 */
#include "x_session.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (Bool, None, ...) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "child.h"
#include "x_server.h"

namespace record_test {
namespace {

// The private server of this test process; owned by StartXServer and
// StopXServer.
std::unique_ptr<test_support::XServer> Server;
// ServerName returns a reference, so the empty name needs storage that outlives the call.
const std::string NoServer;

// The longest a command of a test may take.
constexpr int kShellMs = 60000;

using test_support::SleepMs;

}  // namespace

bool StartXServer() {
  Server = std::make_unique<test_support::XServer>();
  // A server that failed to start is dropped at once, which keeps ServerName empty.
  if (!Server->ok()) Server.reset();
  return Server != nullptr;
}

void StopXServer() { Server.reset(); }

const std::string& ServerName() { return Server ? Server->name() : NoServer; }

std::unique_ptr<test_support::Child> Start(const std::string& program) {
  return std::make_unique<test_support::Child>(std::vector<std::string>{program},
                                               std::vector<std::string>{"DISPLAY=" + ServerName()});
}

std::string Shell(const std::string& command, int* status) {
  std::string out;
  const int code = test_support::RunShell(command, {"DISPLAY=" + ServerName()}, kShellMs, &out);
  if (status) *status = code;
  return out;
}

unsigned long FindWindow(const std::string& name, int timeoutMs) {
  // Only the sleeps count towards the limit, so slow searches lengthen the wait; a timeout of 0
  // still searches once.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    const std::string out = Shell("xdotool search --name '" + name + "' 2>/dev/null");
    // With several matches, one id a line, strtoul stops at the first line's end.
    if (!out.empty()) return std::strtoul(out.c_str(), nullptr, 10);
    SleepMs(50);
  }
  return 0;
}

tesselo::image::Image Screenshot(unsigned long window) {
  // Process and window id keep the files of parallel test runs apart.
  const std::string png = testing::TempDir() + "record-screenshot-" + std::to_string(getpid()) +
                          "-" + std::to_string(window) + ".png";
  int status = 0;
  Shell("xwd -silent -id " + std::to_string(window) + " | convert xwd:- png:'" + png + "'",
        &status);
  tesselo::image::Image img;
  std::string error;
  // The PNG is read only after a status of 0, so a failed command is reported with an empty error
  // text.
  if (status != 0 || !tesselo::image::ReadPng(png, img, error))
    ADD_FAILURE() << "screenshot: " << error;
  std::remove(png.c_str());
  return img;
}

bool SendDeleteWindow(unsigned long window) {
  ::Display* display = XOpenDisplay(ServerName().c_str());
  if (!display) return false;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Atom* list = nullptr;
  int count = 0;
  bool takesPart = false;
  // Fails when the window has no protocol list, leaving takesPart false.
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
    // With an empty event mask, the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has processed the request; the program's reaction may come later.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return takesPart;
}

}  // namespace record_test
