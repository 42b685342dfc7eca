// The run-time start-up of a program on the platform layer: it calls the
// program's WinMain, as the native start-up does, and ends with its result.
#include <malloc.h>
#include <process.h>
#include <windows.h>

#include "../crt/standard_streams.h"

// Programs' links ask for this name (-u TesseloEntryPoint), which brings in
// this main even when the program has one: the link then fails on the two,
// where a program's own main would otherwise run without the library.
extern "C" const char TesseloEntryPoint[] = "the start-up of a program on Tesselo";

int main(int argc, char** argv) {
  tesselo::platform::KeepStandardStreamsOpen();
  TesseloSetProgramArguments(argc, argv);
  // A program here has a window thread and a few more; they share one
  // allocation arena instead of each reserving and touching its own.
  mallopt(M_ARENA_MAX, 1);
  return WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
}
