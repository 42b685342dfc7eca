// The recorder: runs a program body (RunDemo) on the headless window with a
// virtual clock and writes the pictures of its frames. A recording program
// is the body's objects, this library and a main that calls RecordMain; the
// recorder runs around the drawing thread (TesseloSetThreadAround), so that
// keys of frame 1 are down before the body starts.
#pragma once

#include <string>

namespace tesselo::record {

// The whole program: parses the command line, records, and returns the exit
// code (0 done, 1 a failure while recording or at start-up, 2 bad arguments
// or a bad key script). defaultGif is the GIF written when no output is named.
int RecordMain(int argc, const char* const* argv, const std::string& defaultGif);

}  // namespace tesselo::record
