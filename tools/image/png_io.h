// Images of surface pixels and their PNG files (8-bit RGB).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselo::image {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB
};

// Writes the image as an 8-bit RGB PNG, or with `alpha` as RGBA (alpha the
// pixels' top byte). Returns false with a message on failure.
bool WritePng(const std::string& path, const Image& image, std::string& error,
              bool alpha = false);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped).
bool ReadPng(const std::string& path, Image& image, std::string& error);

// Reads any PNG file libpng reads (every colour type and bit depth,
// interlaced or not, a palette's or a colour key's transparency as alpha)
// as pixels 0xAARRGGBB of straight alpha. Refuses, before decoding, an
// image wider or higher than maxSide or of more than maxPixels pixels.
// False with a message naming the cause: not a PNG file, too large,
// truncated or damaged data.
bool ReadPngWithAlpha(const std::string& path, Image& image, std::string& error, int maxSide,
                      int64_t maxPixels);

}  // namespace tesselo::image
