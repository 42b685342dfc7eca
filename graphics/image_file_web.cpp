// PNG files in a page: read through the browser's own image decoder, which
// decodes a page's files when it loads them (a program's PNG files are
// preloaded with --use-preload-plugins, see docs/guide.md); written through
// a canvas's PNG encoder into the page's file system, beside the target and
// renamed over it.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image_file.h"

namespace {

// Writes w x h pixels, bytes R, G, B, A, as a PNG file at `path`: 0 on
// success, else -1 (the file could not be written) or -2 (no encoder).
EM_JS(int, WritePngInPage, (const char* path, const unsigned char* rgba, int w, int h), {
  try {
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var context = canvas.getContext('2d');
    var data = context.createImageData(w, h);
    data.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    context.putImageData(data, 0, 0);
    var url = canvas.toDataURL('image/png');
    var base64 = url.substring(url.indexOf(',') + 1);
    var text = atob(base64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    var target = UTF8ToString(path);
    var partial = target + '.part';
    try {
      FS.writeFile(partial, bytes);
      FS.rename(partial, target);
    } catch (e) {
      try { FS.unlink(partial); } catch (ignored) {}
      return -1;
    }
    return 0;
  } catch (e) {
    return -2;
  }
});

}  // namespace

namespace tesselo {

bool ReadImageFile(const char* path, ImagePixels& out, std::string& error) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    error = std::string(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  unsigned char signature[8] = {};
  const size_t got = std::fread(signature, 1, sizeof signature, file);
  std::fclose(file);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got < sizeof signature || std::memcmp(signature, kPng, sizeof kPng) != 0) {
    error = std::string(path) + ": not a PNG file";
    return false;
  }
  int w = 0, h = 0;
  unsigned char* rgba =
      reinterpret_cast<unsigned char*>(emscripten_get_preloaded_image_data(path, &w, &h));
  if (!rgba) {
    error = std::string(path) +
            ": damaged PNG file, or not decoded by the page (preload it with "
            "--use-preload-plugins)";
    return false;
  }
  if (w > kImageMaxSide || h > kImageMaxSide || int64_t{w} * h > kImageMaxPixels) {
    std::free(rgba);
    error = std::string(path) + ": the image is too large (" + std::to_string(w) + " x " +
            std::to_string(h) + " pixels; at most " + std::to_string(kImageMaxSide) +
            " each way and " + std::to_string(kImageMaxPixels) + " in all)";
    return false;
  }
  out.width = w, out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const unsigned char* p = rgba + 4 * i;
    out.pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  std::free(rgba);
  return true;
}

bool WriteImageFile(const char* path, int width, int height, const uint32_t* pixels, bool alpha,
                    std::string& error) {
  std::string bytes(size_t(width) * size_t(height) * 4, '\0');
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    const uint32_t p = pixels[i];
    bytes[4 * i] = char(p >> 16), bytes[4 * i + 1] = char(p >> 8), bytes[4 * i + 2] = char(p);
    bytes[4 * i + 3] = char(alpha ? p >> 24 : 0xFF);
  }
  const int result = WritePngInPage(path, reinterpret_cast<const unsigned char*>(bytes.data()),
                                    width, height);
  if (result == 0) return true;
  error = std::string(path) +
          (result == -1 ? ": cannot write the file" : ": the page cannot encode PNG files");
  return false;
}

}  // namespace tesselo
