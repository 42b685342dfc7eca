// A page of the browser test's own (browser_test.py): a body that meets the
// window's close in the way the page's address asks (?body=...):
//   first    the README's first program
//   delay    inside Delay(5000) when the window closes
//   save     asks WindowClosed; after the close saves 20 lines 100 ms apart
//            (into window.savedLines), drawing as it goes, then returns
//   threads  checks that each of the page's threads has its own generator
//            and id, and reports (window.threadReport) before it ends
#include <emscripten.h>
#include <process.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "first_program.h"
#include "tesselo.h"

namespace {

EM_JS(void, QueryBody, (char* out, int size), {
  stringToUTF8(new URLSearchParams(location.search).get("body") || "", out, size);
});

EM_JS(void, SaveLine, (const char* line), {
  (window.savedLines = window.savedLines || []).push(UTF8ToString(line));
});

EM_JS(void, ReportThreads, (const char* report), { window.threadReport = UTF8ToString(report); });

constexpr char kCaption[] = "closing page";

void SaveWhenClosed() {
  SetTitle(kCaption, sizeof kCaption);
  for (int frame = 0; !WindowClosed(); ++frame) {
    DrawRectangle(frame % 100, 10, 200, 60);
    Delay(10);
  }
  for (int line = 0; line < 20; ++line) {
    SaveLine(("line " + std::to_string(line)).c_str());
    DrawEllipse(line, 100, 300, 200);
    Delay(100);
  }
  SaveLine("saved");
}

// Another thread's draws and id, written where the drawing thread reads them
// once it has ended.
struct OtherThread {
  int draws[3] = {};
  DWORD id = 0;
  bool done = false;
} Other;

void RunOther(void*) {
  for (int& draw : Other.draws) draw = Random(32768);
  Other.id = GetCurrentThreadId();
  Other.done = true;
}

void CheckThreads() {
  SetTitle(kCaption, sizeof kCaption);
  std::string report;
  int mine[3];
  mine[0] = Random(32768);
  if (_beginthread(RunOther, 0, nullptr) == static_cast<uintptr_t>(-1)) report += "no thread; ";
  for (int i = 0; i < 100 && !Other.done; ++i) Delay(5);
  mine[1] = Random(32768);
  mine[2] = Random(32768);
  // A new thread starts from seed 1, as the drawing thread did: the other
  // thread's draws are the drawing thread's first three, and its draws did
  // not move the drawing thread's sequence.
  Randomize();  // the drawing thread's own seeding changes only its own
  if (!Other.done) report += "the other thread did not run; ";
  for (int i = 0; i < 3; ++i)
    if (Other.draws[i] != mine[i]) report += "draw " + std::to_string(i) + " differs; ";
  if (Other.id == GetCurrentThreadId() || Other.id == 0) report += "the threads share an id; ";
  ReportThreads(report.empty() ? "ok" : report.c_str());
  while (!KeyPressed(KeyEsc)) Delay(30);
  RequestClose();
}

}  // namespace

extern "C" void RunDemo(void) {
  char body[32] = {};
  QueryBody(body, sizeof body);
  if (std::strcmp(body, "first") == 0) return RunFirstProgram(kCaption, sizeof kCaption);
  if (std::strcmp(body, "save") == 0) return SaveWhenClosed();
  if (std::strcmp(body, "threads") == 0) return CheckThreads();
  SetTitle(kCaption, sizeof kCaption);
  for (;;) Delay(5000);
}
