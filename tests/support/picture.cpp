/*
 * Loads pictures from PNG and PPM, counts the pixels in which two differ, enlarges them by whole
 * factors and obtains reference frames from the demo-frame program. All PPM parsing happens in the
 * stream reader; the path and byte versions only open a stream for it. A reference frame goes
 * through a temporary file, read back by path, and the once-only version keeps the result for the
 * rest of the process.
 */
#include "picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "child.h"
#include "png_io.h"

namespace test_support {
namespace {

constexpr int kMaxSide = 8192;
// The longest the demo-frame program may take.
constexpr int kFrameProgramMs = 120000;

// The next number of a PPM header, past blanks and # comments.
bool HeaderNumber(FILE* in, int* value) {
  int c = std::fgetc(in);
  for (;;) {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = std::fgetc(in);
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      c = std::fgetc(in);
    } else {
      break;
    }
  }
  if (c < '0' || c > '9') return false;
  long n = 0;
  // Stops once n reaches 100000, so n cannot overflow: for "1234567" it ends at 123456 with '7' in
  // c, and the blank test below refuses the number.
  for (; c >= '0' && c <= '9' && n < 100000; c = std::fgetc(in)) n = n * 10 + (c - '0');
  *value = static_cast<int>(n);
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';  // one blank ends the header
}

}  // namespace

Picture ReadPngPicture(const std::string& path, std::string& error) {
  tesselo::image::Image img;
  Picture p;
  if (!tesselo::image::ReadPng(path, img, error)) return p;
  p.width = img.width, p.height = img.height, p.pixels = std::move(img.pixels);
  return p;
}

// At() does not check bounds, so the area must lie within both pictures; their widths may differ.
// skip is asked only about pixels that differ.
int DifferingIn(const Picture& a, const Picture& b, const Area& area,
                const std::function<bool(int x, int y)>& skip) {
  int differing = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      differing += a.At(x, y) != b.At(x, y) && !(skip && skip(x, y));
  return differing;
}

int DifferingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

Picture ScaledPicture(const Picture& p, int factor, int width, int height, int left, int top) {
  Picture out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int dx = x - left, dy = y - top;
      // The negative test must come before the division, which rounds toward zero: with factor 2
      // and left 10, x = 13 reads source column 1, but x = 9 gives -1 / 2 = 0 and would repeat
      // column 0 outside the picture.
      if (dx < 0 || dy < 0 || dx >= p.width * factor || dy >= p.height * factor) continue;
      out.pixels[static_cast<size_t>(y) * width + x] = p.At(dx / factor, dy / factor);
    }
  return out;
}

Area ScaledArea(const Area& a, int factor, int left, int top) {
  return {a.what, left + a.left * factor, top + a.top * factor, left + a.right * factor,
          top + a.bottom * factor};
}

Picture ReadPpm(FILE* in) {
  Picture p;
  int maxValue = 0;
  if (std::fgetc(in) != 'P' || std::fgetc(in) != '6' || !HeaderNumber(in, &p.width) ||
      !HeaderNumber(in, &p.height) || !HeaderNumber(in, &maxValue) || maxValue != 255 ||
      p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide)
    return {};
  // The side limit checked above keeps this buffer to 8192 x 8192 x 3 bytes.
  std::vector<unsigned char> rgb(static_cast<size_t>(p.width) * p.height * 3);
  if (std::fread(rgb.data(), 1, rgb.size(), in) != rgb.size()) return {};
  p.pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  return p;
}

Picture ReadPpm(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  return in ? ReadPpm(in.get()) : Picture{};
}

// The stream reads from the string's own buffer, which the by-value parameter keeps alive until
// the stream is closed.
Picture PpmOf(std::string bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(bytes.data(), bytes.size(), "rb"),
                                           std::fclose);
  return in && !bytes.empty() ? ReadPpm(in.get()) : Picture{};
}

// The frame file goes whatever happens.
Picture HeadlessDemoFrame(const std::string& program, int frames, std::string* error) {
  char path[] = "/tmp/tesselo-demo-frame-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    *error = "cannot make a temporary file";
    return {};
  }
  close(fd);
  const std::string command = program + " " + std::to_string(frames) + " " + path;
  const int status = RunBounded({program, std::to_string(frames), path}, {}, kFrameProgramMs);
  Picture frame = status == 0 ? ReadPpm(std::string(path)) : Picture{};
  unlink(path);
  // On success error is left untouched, so a caller that tests it must pass it in empty.
  if (status != 0)
    *error = command + " failed";
  else if (frame.pixels.empty())
    *error = command + " wrote no picture";
  return frame;
}

const Picture& HeadlessDemoFrameOnce(const std::string& program, int frames) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, Picture> made;
  // Held while the program runs, so a second thread waits for the frame instead of making it
  // again.
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(program, frames);
  auto it = made.find(key);
  if (it == made.end()) {
    std::string error;
    // A failed run's empty picture is stored too, so later calls return it without another run or
    // test failure. Map entries stay put on insertion, which keeps returned references valid.
    it = made.emplace(key, HeadlessDemoFrame(program, frames, &error)).first;
    EXPECT_TRUE(error.empty()) << error;
  }
  return it->second;
}

}  // namespace test_support
