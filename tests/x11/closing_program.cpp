// A program on the library whose body meets the window's closing in one of
// the ways a program's body may, for the closing tests. The environment
// chooses:
//   TESSELO_CLOSING_BODY  save, slow-save, destructor, catch, noexcept, exit,
//                         or, for the time from the close to the exit:
//                         first (the README's first program), delay (inside
//                         Delay(5000)) or busy (no library call at all)
//   TESSELO_CLOSING_LOG   the file the body (or its exit) writes
//   TESSELO_CLOSING_HEADLESS_US  when set: run headless, and press the close
//                         button that many microseconds after the body has
//                         set its caption, writing the steady clock's time of
//                         the press (nanoseconds) to TESSELO_CLOSING_STAMP
// The bodies set the caption "closing program" once they run (those that
// watch the close, once they have asked WindowClosed).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "first_program.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A frame of a few figures, so that the close often comes inside a call.
void DrawFrame(int frame) {
  SetPenColor(static_cast<TesseloColor>(frame * 2654435761u >> 8));
  DrawLine(0, frame % 300, 500, 300 - frame % 300);
  DrawEllipse(frame % 50, 10, 100, 60);
  DrawRectangle(200, 100, 260 + frame % 40, 150);
}

void DrawFrameNoexcept(int frame) noexcept { DrawFrame(frame); }

// Puts the pen back as it found it, as a program's guard object would.
struct SavedPen {
  TesseloColor color;
  ~SavedPen() { SetPenColor(color); }
};

// Draws in its destructor, after WinMain has returned.
struct DrawsAtExit {
  std::FILE* log = nullptr;
  ~DrawsAtExit() {
    if (!log) return;
    std::fprintf(log, "before the last drawing\n");
    DrawLine(0, 0, 10, 10);
    std::fprintf(log, "after the last drawing\n");
    std::fclose(log);
  }
} AtExit;

void SaveWhenClosed(const std::string& path) {
  std::ofstream log(path);
  int frame = 0;
  for (; !WindowClosed(); ++frame) {
    DrawFrame(frame);
    log << "frame " << frame << '\n';
    Delay(1);
  }
  log << "saved " << frame << '\n';
}

// A save that takes three seconds after the close, a line every 100 ms.
void SaveSlowlyWhenClosed(const std::string& path) {
  std::ofstream log(path);
  for (int frame = 0; !WindowClosed(); ++frame) {
    DrawFrame(frame);
    Delay(1);
  }
  for (int line = 0; line < 30; ++line) {
    log << "line " << line << std::endl;
    DrawFrame(line);
    Delay(100);
  }
  log << "saved 30" << std::endl;
}

constexpr char kCaption[] = "closing program";

// The headless close button, pressed from a thread of the program's own.
struct HeadlessClose {
  HeadlessClose() {
    const std::string us = Env("TESSELO_CLOSING_HEADLESS_US");
    if (us.empty()) return;
    TesseloUseHeadless();
    const long delay = std::strtol(us.c_str(), nullptr, 10);
    std::thread([delay] {
      char caption[64] = {};
      for (int i = 0; i < 10000 && std::strcmp(caption, kCaption) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TesseloHeadlessCaption(caption, sizeof caption);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      const std::string stamp = Env("TESSELO_CLOSING_STAMP");
      if (std::FILE* f = stamp.empty() ? nullptr : std::fopen(stamp.c_str(), "w")) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(f, "%lld\n", static_cast<long long>(
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(f);
      }
      TesseloHeadlessClose();
    }).detach();
  }
} Closer;

}  // namespace

extern "C" void RunDemo(void) {
  const std::string body = Env("TESSELO_CLOSING_BODY");
  const std::string log = Env("TESSELO_CLOSING_LOG");
  if (body == "first") return RunFirstProgram(kCaption, sizeof kCaption);
  // The bodies that watch the close have asked before the caption tells the
  // test that they run: a close that comes before a body's first
  // WindowClosed finds a body that never asked, which ends with the window.
  if (body == "save" || body == "slow-save" || body == "exit") (void)WindowClosed();
  SetTitle(kCaption, sizeof kCaption);
  if (body == "delay")
    for (;;) Delay(5000);
  if (body == "busy") {
    volatile unsigned long spins = 0;
    for (;;) spins = spins + 1;
  }
  if (body == "save") return SaveWhenClosed(log);
  if (body == "slow-save") return SaveSlowlyWhenClosed(log);
  if (body == "exit") {
    AtExit.log = std::fopen(log.c_str(), "w");
    for (int frame = 0; !WindowClosed(); ++frame) DrawFrame(frame);
    return;
  }
  for (int frame = 0;; ++frame) {
    if (body == "destructor") {
      SavedPen guard{0xFFFFFF};
      DrawFrame(frame);
    } else if (body == "catch") {
      try {
        DrawFrame(frame);
      } catch (...) {
        DrawPixel(0, 0, 0);
      }
    } else if (body == "noexcept") {
      DrawFrameNoexcept(frame);
    } else {
      std::fprintf(stderr, "unknown body %s\n", body.c_str());
      RequestClose();
      return;
    }
    Delay(1);
  }
}
