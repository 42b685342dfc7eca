// The start-up of a program in a page: the program's WinMain runs as the
// first of the page's threads; when it returns the page is told that the
// program has ended, with its result.
#include <emscripten.h>
#include <process.h>
#include <windows.h>

#include "threads.h"

namespace {

// WinMain's result, for the page. Written once by the first thread.
int ExitCode = 0;

void RunWinMain(void*) { ExitCode = WinMain(nullptr, nullptr, const_cast<char*>(""), 1); }

EM_JS(void, TellPageProgramEnded, (int code), {
  if (Module['onProgramEnd']) Module['onProgramEnd'](code);
});

}  // namespace

int main(int argc, char** argv) {
  TesseloSetProgramArguments(argc, argv);
  tesselo::platform::web::RunUntilDone(RunWinMain, nullptr);
  TellPageProgramEnded(ExitCode);
  return ExitCode;
}
