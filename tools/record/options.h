// The recorder's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselo::record {

// The largest --scale: the window's largest factor.
inline constexpr int kMaxScale = 8;

struct Options {
  int frames = 300;
  std::optional<uint32_t> seed;  // none: from the clock, as the program does
  std::string keys;              // key script; empty: no key is pressed
  std::string pngDir;            // empty: no PNG files
  std::string gif;               // empty: no GIF
  std::string wav;               // empty: no WAV file of the sound
  std::string video;             // empty: no video
  int every = 1;
  int scale = 1;  // each window pixel a scale x scale block of the pictures
  bool help = false;
  std::vector<std::string> programArguments;  // after "--": the program's own
};

// Parses argv[1..argc-1]. The GIF goes to defaultGif unless --gif, --png,
// --wav or --video names an output. Returns false with a one-line reason on a bad argument.
bool ParseOptions(int argc, const char* const* argv, const std::string& defaultGif,
                  Options& options, std::string& error);

// The usage text for --help, with the program's name.
std::string UsageText(const std::string& program, const std::string& defaultGif);

}  // namespace tesselo::record
