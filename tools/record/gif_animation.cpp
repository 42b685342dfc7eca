// GIF frames: the bounding box of the change, with a colour table of its own
// (exact up to 256 colours, else a median-cut table from giflib), left in
// place for the next frame (no disposal).
#include "gif_animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lines.h"

namespace tesselo::record {
namespace {

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Empty() const { return left >= right; }
};

Box ChangedBox(const GifAnimation& gif, const uint32_t* pixels, bool first) {
  if (first) return {0, 0, gif.width, gif.height};
  Box b{gif.width, gif.height, 0, 0};
  for (int y = 0; y < gif.height; ++y) {
    const uint32_t* now = pixels + static_cast<size_t>(y) * gif.width;
    const uint32_t* was = gif.shown.data() + static_cast<size_t>(y) * gif.width;
    if (std::memcmp(now, was, gif.width * sizeof(uint32_t)) == 0) continue;
    int x0 = 0, x1 = gif.width;
    while (now[x0] == was[x0]) ++x0;
    while (now[x1 - 1] == was[x1 - 1]) --x1;
    b = {std::min(b.left, x0), std::min(b.top, y), std::max(b.right, x1), y + 1};
  }
  return b;
}

// The cause of giflib's error `code`: the system's for a failed write, else
// giflib's own.
std::string CauseOf(const GifAnimation& gif, int code) {
  if (gif.writeErrno) return std::string("cannot write: ") + std::strerror(gif.writeErrno);
  const char* text = GifErrorString(code);
  return text ? text : "error";
}

bool Fail(GifAnimation& gif, std::string& error, int code) {
  error = text::ShownPath(gif.path) + ": " + CauseOf(gif, code);
  gif.failed = true;
  return false;
}

// Writes the buffered bytes to the file; false (with the cause kept) when
// the system refuses some.
bool Flush(GifAnimation& gif) {
  size_t done = 0;
  while (done < gif.buffer.size() && !gif.writeErrno) {
    ssize_t n = write(gif.fd, gif.buffer.data() + done, gif.buffer.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      gif.writeErrno = errno;
    }
  }
  gif.buffer.clear();
  return !gif.writeErrno;
}

constexpr size_t kBufferBytes = 1 << 16;

// giflib's output: into the buffer, written out when full.
int Output(GifFileType* file, const GifByteType* bytes, int length) {
  auto& gif = *static_cast<GifAnimation*>(file->UserData);
  if (gif.writeErrno) return 0;
  gif.buffer.insert(gif.buffer.end(), bytes, bytes + length);
  if (gif.buffer.size() >= kBufferBytes && !Flush(gif)) return 0;
  return length;
}

// Closes the file descriptor; false (with the cause kept) when the last
// bytes or the close fail.
bool CloseFile(GifAnimation& gif) {
  bool ok = Flush(gif);
  if (close(gif.fd) != 0 && ok) {
    gif.writeErrno = errno;
    ok = false;
  }
  gif.fd = -1;
  return ok;
}

// Marks a box pixel that the frame leaves as it was shown; such pixels get
// the transparent index, so long runs of them cost almost nothing.
constexpr uint32_t kUnchanged = 0xFF000000;

// Indexes of the box's pixels into a colour table made for them. The table
// is a plain array: a container of the GIF library's type would put a
// template over a name not the recorder's own into the installed archive.
struct Indexed {
  std::vector<GifByteType> index;
  GifColorType colors[256] = {};
  int colorCount = 0;
  int transparent = NO_TRANSPARENT_COLOR;
};

GifColorType ColorOf(uint32_t c) {
  return {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
          static_cast<GifByteType>(c)};
}

// Exact when the box has at most 256 values (the mark counting as one).
bool IndexExact(const std::vector<uint32_t>& box, Indexed& out) {
  std::vector<uint32_t> palette(box);
  std::sort(palette.begin(), palette.end());
  palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
  if (palette.size() > 256) return false;
  for (uint32_t c : palette) out.colors[out.colorCount++] = ColorOf(c);
  if (palette.back() == kUnchanged) out.transparent = static_cast<int>(palette.size()) - 1;
  out.index.reserve(box.size());
  for (uint32_t c : box)
    out.index.push_back(static_cast<GifByteType>(
        std::lower_bound(palette.begin(), palette.end(), c) - palette.begin()));
  return true;
}

// A median-cut table of the box's real colours, without transparency.
bool IndexQuantized(const std::vector<uint32_t>& box, int w, int h, Indexed& out) {
  std::vector<GifByteType> r(box.size()), g(box.size()), b(box.size());
  for (size_t i = 0; i < box.size(); ++i) {
    GifColorType c = ColorOf(box[i]);
    r[i] = c.Red;
    g[i] = c.Green;
    b[i] = c.Blue;
  }
  int size = 256;
  out.index.assign(box.size(), 0);
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(),
                        g.data(), b.data(), out.index.data(), out.colors) != GIF_OK)
    return false;
  out.colorCount = std::clamp(size, 1, 256);
  return true;
}

bool WriteFrame(GifAnimation& gif, const uint32_t* pixels, int delayCs, std::string& error) {
  const bool first = gif.shown.empty();
  Box b = ChangedBox(gif, pixels, first);
  if (b.Empty()) b = {0, 0, 1, 1};  // nothing changed: one pixel carries the delay
  const int w = b.right - b.left, h = b.bottom - b.top;
  std::vector<uint32_t> box, marked;
  box.reserve(static_cast<size_t>(w) * h);
  for (int y = b.top; y < b.bottom; ++y)
    box.insert(box.end(), pixels + static_cast<size_t>(y) * gif.width + b.left,
               pixels + static_cast<size_t>(y) * gif.width + b.right);
  marked = box;
  if (!first)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (box[i] == gif.shown[static_cast<size_t>(b.top + y) * gif.width + b.left + x])
          marked[i] = kUnchanged;
      }

  Indexed indexed;
  if (!IndexExact(marked, indexed) && !IndexQuantized(box, w, h, indexed)) {
    error = text::ShownPath(gif.path) + ": GIF colour quantization failed";
    gif.failed = true;
    return false;
  }
  int tableSize = 2;
  while (tableSize < indexed.colorCount) tableSize *= 2;
  // The entries past the colours are the array's zeros.
  ColorMapObject* map = GifMakeMapObject(tableSize, indexed.colors);
  if (!map) {
    error = text::ShownPath(gif.path) + ": GIF colour table: out of memory";
    gif.failed = true;
    return false;
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delayCs;
  control.TransparentColor = indexed.transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  bool ok = EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                             extension) == GIF_OK &&
            EGifPutImageDesc(gif.file, b.left, b.top, w, h, false, map) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif.file, indexed.index.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) return Fail(gif, error, gif.file->Error);

  gif.shown.assign(pixels, pixels + static_cast<size_t>(gif.width) * gif.height);
  gif.lastDelayCs = delayCs;
  return true;
}

bool WritePending(GifAnimation& gif, int delayCs, std::string& error) {
  if (!gif.hasPending) return true;
  gif.hasPending = false;
  return WriteFrame(gif, gif.pending.data(), delayCs, error);
}

int64_t Centiseconds(int64_t ms) { return ms / 10; }

}  // namespace

bool GifBegin(GifAnimation& gif, const std::string& path, int width, int height,
              std::string& error) {
  gif = GifAnimation{};
  const int fd = gif.output.Open(path);
  if (fd < 0) {
    error = text::ShownPath(path) + ": cannot create: " + std::strerror(errno);
    return false;
  }
  gif.fd = fd;
  gif.path = path;
  int code = 0;
  GifFileType* file = EGifOpen(&gif, Output, &code);
  if (!file) {
    close(fd);
    gif.fd = -1;
    gif.output.Abandon();
    error = text::ShownPath(path) + ": " +
            (GifErrorString(code) ? GifErrorString(code) : "cannot create");
    return false;
  }
  gif.file = file;
  gif.width = width;
  gif.height = height;
  EGifSetGifVersion(file, true);
  // The screen, then the application block that makes players loop.
  static const GifByteType kLoopForever[] = {1, 0, 0};
  bool ok = EGifPutScreenDesc(file, width, height, 8, 0, nullptr) == GIF_OK &&
            EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
            EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK &&
            EGifPutExtensionBlock(file, 3, kLoopForever) == GIF_OK &&
            EGifPutExtensionTrailer(file) == GIF_OK;
  if (!ok) {
    Fail(gif, error, file->Error);
    EGifCloseFile(file, &code);
    gif.file = nullptr;
    CloseFile(gif);
    gif.output.Abandon();
    return false;
  }
  return true;
}

bool GifAddPicture(GifAnimation& gif, const uint32_t* pixels, int64_t atMs, std::string& error) {
  const size_t count = static_cast<size_t>(gif.width) * gif.height;
  if (gif.hasPending && std::equal(pixels, pixels + count, gif.pending.begin())) return true;
  if (gif.hasPending) {
    const int delay = static_cast<int>(
        std::min<int64_t>(Centiseconds(atMs) - Centiseconds(gif.pendingMs), 65535));
    if (!WritePending(gif, delay, error)) return false;
  }
  gif.pending.assign(pixels, pixels + count);
  gif.pendingMs = atMs;
  gif.hasPending = true;
  return true;
}

bool GifEnd(GifAnimation& gif, std::string& error) {
  bool ok = !gif.failed && WritePending(gif, gif.lastDelayCs, error);
  int code = 0;
  if (EGifCloseFile(gif.file, &code) != GIF_OK && ok) ok = Fail(gif, error, code);
  gif.file = nullptr;
  if (!CloseFile(gif) && ok) ok = Fail(gif, error, E_GIF_ERR_CLOSE_FAILED);
  if (ok && !gif.output.Commit()) {
    gif.writeErrno = errno;
    ok = Fail(gif, error, E_GIF_ERR_CLOSE_FAILED);
  }
  if (!ok) gif.output.Abandon();
  return ok;
}

}  // namespace tesselo::record
