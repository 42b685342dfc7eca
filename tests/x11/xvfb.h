// A private X server for one test, and programs run against it.
#pragma once

#include <string>
#include <vector>

#include "child.h"
#include "x_server.h"

namespace x11_test {

using Xvfb = test_support::XServer;
using XvfbOptions = test_support::XServerOptions;
using test_support::NowMs;
using test_support::SleepMs;

// A program running with DISPLAY set (unset when `display` is empty) and
// the variables `env` ("NAME=value") added, its standard error kept (the
// descriptors `closed` closed).
class Child : public test_support::Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& display,
        const std::vector<std::string>& env = {}, const std::vector<int>& closed = {});
};

// Runs a command line (through sh) with DISPLAY set; its exit code, -1 when
// it did not end within a minute. What it writes to standard output goes
// to `out` when given.
int RunWithDisplay(const std::string& display, const std::string& command,
                   std::string* out = nullptr);

}  // namespace x11_test
