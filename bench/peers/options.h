// The command line both peer programs take, and their run loop's end.
#pragma once

#include <csignal>

namespace peer {

// Parses [--seconds S] [--help]; S 0 (the default) runs until SIGTERM or
// SIGINT. Prints usage or a one-line error and exits on bad input.
double ParseOptions(int argc, char** argv, const char* name, const char* what);

// Set by SIGTERM and SIGINT once the handlers are in place.
extern volatile std::sig_atomic_t Stop;
void CatchStop();

}  // namespace peer
