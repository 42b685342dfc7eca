// A program on the library for the tests of hostile displays and streams.
// TESSELO_PROGRAM_BODY chooses what its body does:
//   idle    draws a picture once, then waits until the file
//           TESSELO_PROGRAM_FILE exists and closes the window
//   print   writes a line to standard output and one to standard error each
//           frame (flushed), for 40 frames, then closes the window
//   titles  sets a caption of TESSELO_PROGRAM_TITLE_BYTES bytes (Cyrillic
//           letters in code page 1251 after "Long "), waits for
//           TESSELO_PROGRAM_FILE, sets 20,000 captions back to back and then
//           "Last caption", waits for TESSELO_PROGRAM_FILE".2" and closes
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tesselo.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void SetCaption(const std::string& text) { SetTitle(text.c_str(), int32_t(text.size() + 1)); }

void DrawPicture() {
  SetBrushColor(0x800000);
  DrawRectangle(0, 0, SurfaceWidth, SurfaceHeight);
  SetBrushColor(0x00A000);
  DrawEllipse(100, 50, 300, 250);
}

void AwaitFile(const std::string& path) {
  while (access(path.c_str(), F_OK) != 0) Delay(10);
}

void Idle() {
  SetCaption("Idle program");
  DrawPicture();
  AwaitFile(Env("TESSELO_PROGRAM_FILE"));
}

void Print() {
  SetCaption("Printing program");
  for (int frame = 1; frame <= 40; ++frame) {
    std::printf("frame %d on standard output\n", frame);
    std::fflush(stdout);
    std::fprintf(stderr, "frame %d on standard error\n", frame);
    DrawLine(0, frame, 200, frame);
    Delay(10);
  }
}

void Titles() {
  const long bytes = std::strtol(Env("TESSELO_PROGRAM_TITLE_BYTES").c_str(), nullptr, 10);
  std::string caption = "Long ";
  for (long i = 0; long(caption.size()) < bytes; ++i) caption += char(0xC0 + i % 32);
  SetCaption(caption);
  DrawPicture();
  const std::string file = Env("TESSELO_PROGRAM_FILE");
  AwaitFile(file);
  for (int i = 0; i < 20000; ++i) SetCaption("Caption " + std::to_string(i));
  SetCaption("Last caption");
  AwaitFile(file + ".2");
}

}  // namespace

void RunDemo() {
  const std::string body = Env("TESSELO_PROGRAM_BODY");
  if (body == "idle") Idle();
  if (body == "print") Print();
  if (body == "titles") Titles();
  RequestClose();
}
