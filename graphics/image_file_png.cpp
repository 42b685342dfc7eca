// PNG files through libpng, by the project's PNG module (tools/image), which
// the tools and the recorder write their pictures with too.
#include "image_file.h"
#include "png_io.h"

namespace tesselo {

bool ReadImageFile(const char* path, ImagePixels& out, std::string& error) {
  image::Image img;
  if (!image::ReadPngWithAlpha(path, img, error, kImageMaxSide, kImageMaxPixels)) return false;
  out.width = img.width;
  out.height = img.height;
  out.pixels = std::move(img.pixels);
  return true;
}

bool WriteImageFile(const char* path, int width, int height, const uint32_t* pixels, bool alpha,
                    std::string& error) {
  image::Image img;
  img.width = width;
  img.height = height;
  img.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  return image::WritePng(path, img, error, alpha);
}

}  // namespace tesselo
