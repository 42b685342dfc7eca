// A private X server (Xvfb) on a display number it picks itself, for one
// test run or one measurement.
#pragma once

#include <sys/types.h>

#include <string>

namespace wine_host {

struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};

// Starts Xvfb (24-bit, 1024 x 768) and waits up to 15 s until it is ready.
bool StartXServer(XServer& server, const std::string& log, std::string& error);
void StopXServer(XServer& server);

}  // namespace wine_host
