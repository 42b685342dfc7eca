#include "wine_prefix.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "child.h"

namespace wine_host {

using test_support::EndGroup;
using test_support::FindProgram;
using test_support::NowMs;
using test_support::RunBounded;
using test_support::SleepMs;
using test_support::Start;
using test_support::WaitFor;
namespace {

// The wine server makes a folder of its own for its socket and works in it.
std::string ServerSocket(pid_t server) {
  std::error_code error;
  auto folder = std::filesystem::read_symlink("/proc/" + std::to_string(server) + "/cwd", error);
  if (error || folder.filename().string().rfind("server-", 0) != 0) return "";
  return (folder / "socket").string();
}

}  // namespace

std::string FindWineLoader() { return FindProgram({"/usr/lib/wine/wine64", "wine64"}); }

// wine32 has no name in PATH of its own: /usr/bin/wine is the wine package's
// chooser between the two.
std::string FindWine32Loader() { return FindProgram({"/usr/lib/wine/wine"}); }

std::string FindWineServer() {
  return FindProgram({"/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver", "wineserver"});
}

bool MakeWinePrefix(WinePrefix& prefix, const std::string& parent, const std::string& display,
                    const std::vector<std::string>& extraEnv, const std::string& log,
                    std::string& error) {
  prefix.loader = FindWineLoader();
  prefix.loader32 = FindWine32Loader();
  std::string server = FindWineServer();
  if (prefix.loader.empty() || server.empty()) {
    error = "wine64 is not installed";
    return false;
  }
  std::filesystem::create_directories(parent);
  std::string pattern = std::filesystem::absolute(parent).string() + "/wineprefix-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a prefix folder in " + parent;
    return false;
  }
  prefix.directory = pattern;
  prefix.env = {"WINEPREFIX=" + prefix.directory, "WINEDEBUG=-all",
                "WINEDLLOVERRIDES=mscoree,mshtml=", "WINESERVER=" + server, "DISPLAY=" + display};
  prefix.env.insert(prefix.env.end(), extraEnv.begin(), extraEnv.end());
  // Our own server, persistent and in the foreground, so its id is ours; the
  // programs of the prefix connect to it once its socket is there.
  prefix.server = Start({server, "-f", "-p"}, prefix.env, log).pid;
  auto ready = [&] {
    std::string socket = ServerSocket(prefix.server);
    return !socket.empty() && access(socket.c_str(), F_OK) == 0;
  };
  double until = NowMs() + 15000;
  while (!ready() && NowMs() < until) SleepMs(20);
  if (!ready()) {
    error = "the wine server did not start within 15 s (see " + log + ")";
    return false;
  }
  int code = RunBounded({prefix.loader, "wineboot", "-i"}, prefix.env, 240000, nullptr, log);
  if (code != 0) {
    error = code < 0 ? "wine's first start took more than 4 minutes (see " + log + ")"
                     : "wineboot failed with code " + std::to_string(code) + " (see " + log + ")";
    return false;
  }
  return true;
}

void RemoveWinePrefix(WinePrefix& prefix, const std::string& log) {
  if (prefix.directory.empty()) return;
  std::string server = FindWineServer();
  if (!server.empty()) RunBounded({server, "-k"}, prefix.env, 10000, nullptr, log);
  if (WaitFor(prefix.server, 5000).exited == false) EndGroup(prefix.server);
  prefix.server = -1;
  std::error_code ignored;
  std::filesystem::remove_all(prefix.directory, ignored);
  prefix.directory.clear();
}

}  // namespace wine_host
