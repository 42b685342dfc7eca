// tesselo-demo-frame [--on-display] FRAMES OUT: runs the demo with a virtual
// clock and writes a picture of frame FRAMES to OUT as a binary PPM.
//
// Without the option the demo runs on the headless back end, the picture is
// what its window shows after frame FRAMES, and then Esc ends the demo. With
// --on-display the demo's window is on the X display named by DISPLAY, the
// picture is the surface after frame FRAMES, and then the demo draws nothing
// more: the window keeps that picture until it is closed.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host.h"
#include "tesselo_testing.h"

namespace {

// Set by main before the drawing thread starts; then the drawing thread's.
int Frames = 0;
int Frame = 0;
bool OnDisplay = false;
std::string OutPath;

bool WritePpm(const std::string& path, const uint32_t* pixels, int width, int height) {
  // Written whole under another name first, so that a reader never sees part.
  const std::string partial = path + ".partial";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const uint32_t p = pixels[i];
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  return std::fclose(out) == 0 && std::rename(partial.c_str(), path.c_str()) == 0;
}

bool WriteShown(const std::string& path) {
  int width = 0, height = 0;
  if (!TesseloHeadlessClientSize(&width, &height)) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!TesseloHeadlessShownPixels(pixels.data(), width, height)) return false;
  return WritePpm(path, pixels.data(), width, height);
}

// A copy of the surface, taken on the drawing thread between two of its
// operations.
bool WriteSurface(const std::string& path) {
  const int width = tesselo::ClientRect.right, height = tesselo::ClientRect.bottom;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ first = SelectObject(dc, bitmap);
  {
    std::lock_guard lock(tesselo::TheSurface);
    BitBlt(dc, 0, 0, width, height, tesselo::SurfaceDC, 0, 0, SRCCOPY);
  }
  int w = 0, h = 0;
  const uint32_t* pixels = TesseloBitmapPixels(bitmap, &w, &h);
  const bool written = pixels && WritePpm(path, pixels, w, h);
  SelectObject(dc, first);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return written;
}

void AtSleep(void*) {
  if (++Frame != Frames) return;
  if (!(OnDisplay ? WriteSurface(OutPath) : WriteShown(OutPath))) {
    std::fprintf(stderr, "tesselo-demo-frame: cannot write %s\n", OutPath.c_str());
    std::_Exit(2);
  }
  if (!OnDisplay) {
    TesseloHeadlessKey(VK_ESCAPE, 1);
    return;
  }
  // The drawing thread stays here, drawing nothing, until the process ends
  // with the window.
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: tesselo-demo-frame [--on-display] FRAMES OUT\n"
        "Writes a picture of the demo's frame FRAMES to OUT as a binary PPM.\n");
    return 0;
  }
  OnDisplay = argc == 4 && std::strcmp(argv[1], "--on-display") == 0;
  const int first = OnDisplay ? 2 : 1;
  if (argc != first + 2 || std::atoi(argv[first]) < 1) {
    std::fprintf(stderr, "usage: tesselo-demo-frame [--on-display] FRAMES OUT\n");
    return 2;
  }
  Frames = std::atoi(argv[first]);
  OutPath = argv[first + 1];
  if (!OnDisplay) TesseloUseHeadless();
  TesseloUseVirtualClock(0);
  TesseloSetSleepHook(AtSleep, nullptr);
  return WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
}
