/*
 * Encodes images to PNG row by row with libpng, and decodes them through its simplified png_image
 * calls. Pixels are 32-bit values with red, green and blue below a top byte that holds alpha or is
 * ignored. Writing goes through an OutputFile: open, encode, flush, close, then commit, and the
 * first step to fail supplies the message. The readers fill the caller's image only after a
 * complete decode, so a failed read leaves it as it was.
 */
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

// Closes on the early returns. WritePng releases its file instead, because it needs the result of
// the close.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng's errors end the encoding through longjmp; the first message is kept.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  // The string is the one Encode passed when it made the write structure. This handler must not
  // return to libpng, so it jumps to the setjmp in Encode.
  auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
  if (kept->empty()) *kept = message;
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Encodes the image into the open file; false with libpng's message on failure.
bool Encode(FILE* file, const Image& img, bool alpha, std::string& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const int channels = alpha ? 4 : 3;
  // Made before setjmp, since a longjmp runs no destructors: an object with a destructor created
  // further down would be skipped by an error.
  std::vector<png_byte> row(static_cast<size_t>(img.width) * channels);
  // setjmp gives 0 when first called and nonzero when OnPngError jumps back, so this branch serves
  // both a failed set-up and any later encoding error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (message.empty()) message = "out of memory";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height),
               8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) {
    const uint32_t* src = img.pixels.data() + static_cast<size_t>(y) * img.width;
    for (int x = 0; x < img.width; ++x) {
      png_byte* out = row.data() + static_cast<size_t>(x) * channels;
      // A pixel of 0x80FF4010 becomes the bytes FF 40 10, followed by 80 when alpha is written.
      out[0] = static_cast<png_byte>(src[x] >> 16);
      out[1] = static_cast<png_byte>(src[x] >> 8);
      out[2] = static_cast<png_byte>(src[x]);
      if (alpha) out[3] = static_cast<png_byte>(src[x] >> 24);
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
bool WritePng(const std::string& path, const Image& img, std::string& error, bool alpha) {
  const std::string shown = text::ShownPath(path);
  OutputFile output;
  const int fd = output.Open(path);
  File file(fd >= 0 ? fdopen(fd, "wb") : nullptr);
  if (!file) {
    error = shown + ": cannot write: " + std::strerror(errno);
    // fdopen failed, so no FILE owns the descriptor and it must be closed here.
    if (fd >= 0) close(fd);
    return false;
  }
  std::string message;
  // Cleared so that a nonzero value after encoding can be taken as a system error, such as a full
  // disk; with zero, libpng's message is reported.
  errno = 0;
  bool encoded = Encode(file.get(), img, alpha, message);
  int writeErrno = errno;
  bool flushed = encoded && std::fflush(file.get()) == 0 && !std::ferror(file.get());
  if (encoded && !flushed) writeErrno = errno;
  // release keeps the unique_ptr from closing a second time. The close must come before Commit,
  // which expects a finished file.
  bool closed = std::fclose(file.release()) == 0;
  if (flushed && !closed) writeErrno = errno;
  if (encoded && flushed && closed) {
    if (output.Commit()) return true;
    writeErrno = errno;
  }
  // Removes the partial file. After a failed Commit there is nothing left to remove and this does
  // nothing.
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
  // Alpha is dropped, not blended: 0x80FF0000 becomes plain red, 0x00FF0000.
  for (uint32_t& px : pixels) px &= 0x00FFFFFF;
  img.width = static_cast<int>(p.width);
  img.height = static_cast<int>(p.height);
  img.pixels = std::move(pixels);
  return true;
}

bool ReadPngWithAlpha(const std::string& path, Image& img, std::string& error, int maxSide,
                      int64_t maxPixels) {
  const std::string shown = text::ShownPath(path);
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = text::ShownPath(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  errno = 0;
  const size_t got = std::fread(signature, 1, sizeof signature, file.get());
  // Tells a read error from a file that is merely short; the latter is reported as not being a
  // PNG.
  if (got < sizeof signature && std::ferror(file.get())) {
    error = shown + ": cannot read: " + std::strerror(errno);
    return false;
  }
  if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    error = shown + ": not a PNG file";
    return false;
  }
  // libpng reads the signature itself, so it must start from the first byte again.
  std::rewind(file.get());
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&p, file.get())) {
    error = shown + ": damaged PNG file (" + p.message + ")";
    return false;
  }
  // Checked from the header, before memory for the pixels is taken. Both limits are inclusive:
  // with 16384 and 67108864, 16384 x 4096 passes and 16384 x 4097 does not. The 64-bit product
  // matters, as 65536 x 65536 would wrap to 0 in 32 bits.
  if (p.width > png_uint_32(maxSide) || p.height > png_uint_32(maxSide) ||
      int64_t{p.width} * p.height > maxPixels) {
    error = shown + ": the image is too large (" + std::to_string(p.width) + " x " +
            std::to_string(p.height) + " pixels; at most " + std::to_string(maxSide) +
            " each way and " + std::to_string(maxPixels) + " in all)";
    // Begin succeeded but finish will not be called, so libpng's state must be freed here.
    png_image_free(&p);
    return false;
  }
  p.format = PNG_FORMAT_BGRA;  // in memory 0xAARRGGBB on a little-endian host
  std::vector<uint32_t> pixels(static_cast<size_t>(p.width) * p.height);
  if (!png_image_finish_read(&p, nullptr, pixels.data(), 0, nullptr)) {
    error = shown + ": damaged or truncated PNG data (" + p.message + ")";
    png_image_free(&p);
    return false;
  }
  img.width = static_cast<int>(p.width);
  img.height = static_cast<int>(p.height);
  img.pixels = std::move(pixels);
  return true;
}

}  // namespace tesselo::image
