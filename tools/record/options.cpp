/*
 * Turns the recorder's command line into an Options value and builds the help text that describes
 * it. Parsing works on a local copy, which reaches the caller only after the last check, so a
 * failed call changes nothing but the error message. Each option with a value takes the argument
 * after it, and a repeated option keeps its last value.
 */
#include "options.h"

#include <algorithm>
#include <climits>

namespace tesselo::record {
namespace {

// A decimal number of digits only, from lo to hi.
bool ParseNumber(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& value) {
  // Nineteen digits always fit in 64 bits, so stoull cannot overflow and throw; twenty might not
  // fit.
  if (s.empty() || s.size() > 19 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoull(s);
  return value >= lo && value <= hi;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, const std::string& defaultGif,
                  Options& options, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // What follows is not examined, so the program may have its own --frames. A "--" right after
    // an option that needs a value is taken as that value instead.
    if (arg == "--") {
      o.programArguments.assign(argv + i + 1, argv + argc);
      break;
    }
    // Parsing goes on after a help request, so a fault in a later argument still makes the call
    // fail.
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    // The last else of the chain below stores its value as the GIF path. An option added to this
    // list therefore needs a branch of its own there.
    if (arg != "--frames" && arg != "--seed" && arg != "--keys" && arg != "--png" &&
        arg != "--gif" && arg != "--every" && arg != "--scale" && arg != "--wav" &&
        arg != "--video") {
      error = "unknown argument '" + arg + "' (see --help)";
      return false;
    }
    // Empty values are refused, which lets an empty output path mean "not given" in the default
    // below.
    if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
      error = arg + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    uint64_t n = 0;
    if (arg == "--frames" || arg == "--every") {
      if (!ParseNumber(value, 1, INT_MAX, n)) {
        error = arg + " '" + value + "' is not a number from 1 to " + std::to_string(INT_MAX);
        return false;
      }
      (arg == "--frames" ? o.frames : o.every) = static_cast<int>(n);
    } else if (arg == "--scale") {
      if (!ParseNumber(value, 1, kMaxScale, n)) {
        error = "--scale '" + value + "' is not a factor from 1 to " + std::to_string(kMaxScale);
        return false;
      }
      o.scale = static_cast<int>(n);
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 0, UINT32_MAX, n)) {
        error = "--seed '" + value + "' is not a number from 0 to " + std::to_string(UINT32_MAX);
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (arg == "--keys") {
      o.keys = value;
    } else if (arg == "--png") {
      o.pngDir = value;
    } else if (arg == "--wav") {
      o.wav = value;
    } else if (arg == "--video") {
      o.video = value;
    } else {
      o.gif = value;
    }
  }
  // Compared after the loop because the two options may come in either order. With --frames 10,
  // --every 10 passes and --every 11 is refused.
  if (o.every > o.frames) {
    error = "--every " + std::to_string(o.every) + " keeps no frame of " + std::to_string(o.frames);
    return false;
  }
  // Any one output turns the default off: --wav alone makes no GIF.
  if (o.gif.empty() && o.pngDir.empty() && o.wav.empty() && o.video.empty()) o.gif = defaultGif;
  options = o;
  return true;
}

// The scale limit comes from the constant that ParseOptions checks, but defaults such as 300
// frames are plain text here and must be kept in step by hand.
std::string UsageText(const std::string& program, const std::string& defaultGif) {
  return "usage: " + program +
         " [--frames N] [--seed S] [--keys FILE] [--png DIR] [--gif FILE] [--every K]\n"
         "       [--wav FILE] [--video FILE] [--scale F] [-- ARGUMENT...]\n"
         "Runs the program on the headless window with a virtual clock and records it.\n"
         "  --frames N   record N frames (default 300); a frame ends where the program\n"
         "               calls Delay\n"
         "  --seed S     the clock starts at S seconds, so Randomize at the start seeds\n"
         "               with S (default: the current time)\n"
         "  --keys FILE  input, one event a line: 'FRAME down KEY', 'FRAME up KEY',\n"
         "               'FRAME move X Y', 'FRAME press BUTTON', 'FRAME release BUTTON',\n"
         "               'FRAME wheel STEPS', 'FRAME leave', 'FRAME type \"TEXT\"'\n"
         "  --png DIR    the picture of every K-th frame as DIR/frame-NNNNN.png\n"
         "  --gif FILE   an animated GIF of the same frames at the program's pace\n"
         "               (default " +
         defaultGif +
         " when no other output is given)\n"
         "  --every K    keep every K-th frame (default 1)\n"
         "  --wav FILE   the program's sound, 48000 Hz stereo, exactly as long as the\n"
         "               recording\n"
         "  --video FILE a video of the same frames with the sound, made by ffmpeg\n"
         "               (its format by the file's extension: .mp4, .mkv, .webm, ...)\n"
         "  --scale F    each pixel of the window an F x F block of the pictures, 1 to " +
         std::to_string(kMaxScale) +
         "\n"
         "               (default 1: the program's own pixels, whatever the window's scale)\n"
         "  -- ARGUMENT  what follows goes to the program as its command line\n";
}

}  // namespace tesselo::record
