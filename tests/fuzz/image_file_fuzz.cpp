// Image files of any bytes through the library's PNG reader: reading never
// crashes, hangs or takes memory past the size limit, and a refused file
// gets a null image and one short line naming the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "error_line.h"
#include "image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/tesselo-image-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  tesselo::ImagePixels image;
  std::string error;
  if (tesselo::ReadImageFile(path.c_str(), image, error)) {
    if (image.width < 1 || image.height < 1 || image.width > tesselo::kImageMaxSide ||
        image.height > tesselo::kImageMaxSide ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
      std::abort();
  } else if (!IsShortErrorLine(error, path)) {
    std::abort();
  }
  return 0;
}
