// Pictures as a screen of denser pixels shows them.
#pragma once

#include "png_io.h"

namespace tesselo::image {

// The image with each pixel a factor x factor block of its colour (the
// image itself for a factor of 1 or less).
Image Scaled(const Image& image, int factor);

}  // namespace tesselo::image
