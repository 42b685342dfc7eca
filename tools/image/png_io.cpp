#include "png_io.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lines.h"
#include "output_file.h"

namespace tesselo::image {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng's errors end the encoding through longjmp; the first message is kept.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
  if (kept->empty()) *kept = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Encodes the image into the open file; false with libpng's message on failure.
bool Encode(FILE* file, const Image& img, std::string& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(img.width) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (message.empty()) message = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) {
    const uint32_t* src = img.pixels.data() + static_cast<size_t>(y) * img.width;
    for (int x = 0; x < img.width; ++x) {
      row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The file counts as written once its close succeeds (OutputFile says what
// becomes of the file before and of one that could not be written whole).
bool WritePng(const std::string& path, const Image& img, std::string& error) {
  const std::string shown = text::ShownPath(path);
  OutputFile output;
  const int fd = output.Open(path);
  File file(fd >= 0 ? fdopen(fd, "wb") : nullptr);
  if (!file) {
    error = shown + ": cannot write: " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  std::string message;
  errno = 0;
  bool encoded = Encode(file.get(), img, message);
  int writeErrno = errno;
  bool flushed = encoded && std::fflush(file.get()) == 0 && !std::ferror(file.get());
  if (encoded && !flushed) writeErrno = errno;
  bool closed = std::fclose(file.release()) == 0;
  if (flushed && !closed) writeErrno = errno;
  if (encoded && flushed && closed) {
    if (output.Commit()) return true;
    writeErrno = errno;
  }
  output.Abandon();
  if (writeErrno) {
    error = shown + ": cannot write: " + std::strerror(writeErrno);
  } else {
    error = shown + ": PNG encoding failed: " + message;
  }
  return false;
}

bool ReadPng(const std::string& path, Image& img, std::string& error) {
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) {
    error = text::ShownPath(path) + ": " + p.message;
    return false;
  }
  p.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(p.width) * p.height);
  if (!png_image_finish_read(&p, nullptr, pixels.data(), 0, nullptr)) {
    error = text::ShownPath(path) + ": " + p.message;
    png_image_free(&p);
    return false;
  }
  for (uint32_t& px : pixels) px &= 0x00FFFFFF;
  img.width = static_cast<int>(p.width);
  img.height = static_cast<int>(p.height);
  img.pixels = std::move(pixels);
  return true;
}

}  // namespace tesselo::image
