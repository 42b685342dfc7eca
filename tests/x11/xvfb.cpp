#include "xvfb.h"

#include <sys/wait.h>

#include <cstdlib>

namespace x11_test {
namespace {

std::vector<std::string> WithDisplay(const std::string& display,
                                     const std::vector<std::string>& env) {
  std::vector<std::string> all;
  if (!display.empty()) all.push_back("DISPLAY=" + display);
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::string& display,
             const std::vector<std::string>& env, const std::vector<int>& closed)
    : test_support::Child(argv, WithDisplay(display, env), closed) {}

int RunWithDisplay(const std::string& display, const std::string& command) {
  std::string line = "DISPLAY=" + display + " " + command;
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace x11_test
