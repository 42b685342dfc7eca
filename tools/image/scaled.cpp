/*
 * Enlarges a picture by a whole factor: each source row is widened once into the first of its
 * output rows, and that finished row is then copied to the factor - 1 rows below it.
 */
#include "scaled.h"

#include <algorithm>

namespace tesselo::image {

Image Scaled(const Image& image, int factor) {
  if (factor <= 1) return image;
  Image out{image.width * factor, image.height * factor, {}};
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = out.pixels.data() + static_cast<size_t>(y) * factor * out.width;
    for (int x = 0; x < image.width; ++x)
      std::fill_n(row + static_cast<size_t>(x) * factor, factor,
                  image.pixels[static_cast<size_t>(y) * image.width + x]);
    for (int i = 1; i < factor; ++i)
      std::copy_n(row, out.width, row + static_cast<size_t>(i) * out.width);
  }
  return out;
}

}  // namespace tesselo::image
