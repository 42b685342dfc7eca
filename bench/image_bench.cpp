// Images: a sprite scaled up, and a PNG file read, through the platform's
// calls and the library's PNG reader.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "board.h"
#include "image_file.h"
#include "png_io.h"

namespace {

using bench::Board;

// A 32 x 32 bitmap of the given pixels in a context of its own.
struct Sprite {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  Sprite(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < w * h; ++i) static_cast<uint32_t*>(bits)[i] = uint32_t(i) * 0x010307u;
    old = SelectObject(dc, bitmap);
  }
  ~Sprite() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// A 32 x 32 sprite scaled to 128 x 128 (COLORONCOLOR), as a game draws one.
void BM_StretchSprite32To128(benchmark::State& state) {
  Board board;
  Sprite sprite(32, 32);
  SetStretchBltMode(board.dc, COLORONCOLOR);
  for (auto _ : state) {
    StretchBlt(board.dc, 100, 100, 128, 128, sprite.dc, 0, 0, 32, 32, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_StretchSprite32To128)->Unit(benchmark::kMicrosecond);

// The same sprite with its key colour left out.
void BM_TransparentSprite32To128(benchmark::State& state) {
  Board board;
  Sprite sprite(32, 32);
  for (auto _ : state) {
    TransparentBlt(board.dc, 100, 100, 128, 128, sprite.dc, 0, 0, 32, 32, 0x000000);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_TransparentSprite32To128)->Unit(benchmark::kMicrosecond);

// A 256 x 256 RGBA PNG file of a gradient with noise (compressed as a
// picture is) read with its alpha.
void BM_ReadPng256(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "tesselo-bench-256.png").string();
  tesselo::image::Image picture;
  picture.width = picture.height = 256;
  uint32_t noise = 1;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      noise = noise * 1103515245u + 12345u;
      picture.pixels.push_back(0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 |
                               ((noise >> 24) & 0x0F));
    }
  std::string error;
  if (!tesselo::image::WritePng(path, picture, error, true)) {
    state.SkipWithError(error.c_str());
    return;
  }
  tesselo::ImagePixels read;
  for (auto _ : state) {
    if (!tesselo::ReadImageFile(path.c_str(), read, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(read.pixels.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadPng256)->Unit(benchmark::kMicrosecond);

}  // namespace
