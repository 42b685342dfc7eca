// tesselo-headless-frame FRAMES OUT: runs the demo on the headless back end
// with a virtual clock and writes what the window shows after frame FRAMES
// to OUT as a binary PPM; then Esc ends the demo.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tesselo_platform.h"

namespace {

// Set by main before the drawing thread starts; then the drawing thread's.
int Frames = 0;
int Frame = 0;
const char* OutPath = nullptr;

bool WriteShown(const char* path) {
  int width = 0, height = 0;
  if (!TesseloHeadlessClientSize(&width, &height)) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!TesseloHeadlessShownPixels(pixels.data(), width, height)) return false;
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  for (uint32_t p : pixels) {
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  return std::fclose(out) == 0;
}

void AtSleep(void*) {
  if (++Frame != Frames) return;
  if (!WriteShown(OutPath)) {
    std::fprintf(stderr, "tesselo-headless-frame: cannot write %s\n", OutPath);
    std::_Exit(2);
  }
  TesseloHeadlessKey(VK_ESCAPE, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: tesselo-headless-frame FRAMES OUT\n");
    return 2;
  }
  Frames = std::atoi(argv[1]);
  OutPath = argv[2];
  TesseloUseHeadless();
  TesseloUseVirtualClock(0);
  TesseloSetSleepHook(AtSleep, nullptr);
  return WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
}
