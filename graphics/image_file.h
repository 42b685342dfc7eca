// PNG files of images: read with their alpha, written whole or not at all.
// Each platform has its own codec behind these calls (image_file_*.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselo {

// The largest image: this many pixels each way, and in all.
constexpr int kImageMaxSide = 16384;
constexpr int64_t kImageMaxPixels = int64_t{1} << 24;

// Pixels 0xAARRGGBB with straight (not premultiplied) alpha, rows from the top.
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Reads a PNG file of any colour type and depth; false with a message that
// names the file and the cause (missing, not a PNG file, too large, damaged).
bool ReadImageFile(const char* path, ImagePixels& out, std::string& error);
// Writes pixels as a PNG file, RGB or with `alpha` RGBA. The file is whole
// when this returns true; on a failure (a full disk, say) no partial file
// is left and the message names the cause.
bool WriteImageFile(const char* path, int width, int height, const uint32_t* pixels, bool alpha,
                    std::string& error);

}  // namespace tesselo
