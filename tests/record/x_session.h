// A private X server (Xvfb) for tests of the real window, and the programs
// that the tests start on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "png_io.h"

namespace record_test {

// Starts Xvfb on a free display; ServerName() is ":N", or empty on failure.
bool StartXServer();
void StopXServer();
const std::string& ServerName();

// Starts a program with DISPLAY set to the private server.
std::unique_ptr<test_support::Child> Start(const std::string& program);

// Runs a shell command with DISPLAY set; returns its standard output, and
// its exit status in status.
std::string Shell(const std::string& command, int* status = nullptr);

// The first window whose name contains `name` (xdotool search), waiting up
// to timeoutMs; 0 when there is none.
unsigned long FindWindow(const std::string& name, int timeoutMs);

// A screenshot of the window (xwd), or an empty image.
tesselo::image::Image Screenshot(unsigned long window);

// Sends WM_DELETE_WINDOW as the window manager does; false when the window
// does not take part in that protocol.
bool SendDeleteWindow(unsigned long window);

}  // namespace record_test
