// A private wine prefix with a persistent wine server of our own, made once
// for a test run or a measurement and removed afterwards.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wine_host {

struct WinePrefix {
  std::string loader;     // the 64-bit loader
  std::string loader32;   // the 32-bit loader, "" when the 32-bit wine is not installed
  std::string directory;  // WINEPREFIX
  pid_t server = -1;      // our wine server, kept running between programs
  std::vector<std::string> env;
};

// The 64-bit and the 32-bit wine loader and the wine server found on this
// machine, or "".
std::string FindWineLoader();
std::string FindWine32Loader();
std::string FindWineServer();

// Makes a new prefix under `parent` for programs on `display`, with `extraEnv`
// ("NAME=value", a locale for instance) for all of them: starts its wine
// server and runs the first-start set-up (slow: up to a few minutes is
// allowed, then it fails). Both loaders run programs in it.
bool MakeWinePrefix(WinePrefix& prefix, const std::string& parent, const std::string& display,
                    const std::vector<std::string>& extraEnv, const std::string& log,
                    std::string& error);
// Ends the prefix's programs and server and removes the prefix.
void RemoveWinePrefix(WinePrefix& prefix, const std::string& log);

}  // namespace wine_host
