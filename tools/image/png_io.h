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

// Writes the image as an 8-bit RGB PNG. Returns false with a message on failure.
bool WritePng(const std::string& path, const Image& image, std::string& error);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped).
bool ReadPng(const std::string& path, Image& image, std::string& error);

}  // namespace tesselo::image
