/*
 * Adds DISPLAY to the environment of the programs a test starts and leaves the running to
 * test_support.
 */
#include "xvfb.h"

namespace x11_test {
namespace {

// The longest a command of a test may take.
constexpr int kCommandMs = 60000;

std::vector<std::string> WithDisplay(const std::string& display,
                                     const std::vector<std::string>& env) {
  std::vector<std::string> all;
  // An empty display adds no entry, rather than an empty DISPLAY.
  if (!display.empty()) all.push_back("DISPLAY=" + display);
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::string& display,
             const std::vector<std::string>& env, const std::vector<int>& closed)
    : test_support::Child(argv, WithDisplay(display, env), closed) {}

int RunWithDisplay(const std::string& display, const std::string& command, std::string* out) {
  // Here DISPLAY is passed even when empty, unlike in WithDisplay.
  return test_support::RunShell(command, {"DISPLAY=" + display}, kCommandMs, out);
}

}  // namespace x11_test
