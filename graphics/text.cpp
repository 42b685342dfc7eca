// Text output and measurement in the surface's default font.
#include <cstring>

#include "host.h"
#include "invalidate.h"
#include "tesselo.h"

using namespace tesselo;

namespace {

// The characters a call hands the platform: the first min(size, n), never
// more than the array holds, and none from its terminating zero on, so a
// character array passed with sizeof ends where its text does.
int32_t TextCount(const char* text, int32_t size, int32_t n) {
  int32_t count = size < n ? size : n;
  if (!text || count <= 0) return count;
  const void* zero = std::memchr(text, 0, static_cast<size_t>(count));
  return zero ? static_cast<int32_t>(static_cast<const char*>(zero) - text) : count;
}

// The platform's extent of the counted characters, or a zero size when it
// cannot measure them.
SIZE TextExtent(const char* text, int32_t size, int32_t n) {
  auto lock = EnterSurface();
  SIZE extent{};
  if (!GetTextExtentPoint32A(SurfaceDC, text, TextCount(text, size, n), &extent)) return SIZE{};
  return extent;
}

}  // namespace

void WriteText(int32_t x, int32_t y, const char* text, int32_t size) {
  WriteTextN(x, y, text, size, static_cast<int32_t>(int64_t{size} - 1));
}

void WriteTextN(int32_t x, int32_t y, const char* text, int32_t size, int32_t n) {
  auto lock = EnterSurface();
  TextOutA(SurfaceDC, x, y, text, TextCount(text, size, n));
  InvalidateAll();
}

int32_t MeasureTextWidth(const char* text, int32_t size, int32_t n) {
  return TextExtent(text, size, n).cx;
}

int32_t MeasureTextHeight(const char* text, int32_t size, int32_t n) {
  return TextExtent(text, size, n).cy;
}

void SetTextHeight(int32_t height) {
  auto lock = EnterSurface();
  LOGFONTA record{};
  record.lfHeight = height > 0 ? height : 0;
  record.lfWeight = FW_NORMAL;
  record.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(record.lfFaceName, "Terminus", sizeof "Terminus");
  // The starting font is the stock one; another height a font of the
  // library's own, deleted when it is replaced.
  HGDIOBJ font = height > 0 ? CreateFontIndirectA(&record) : GetStockObject(SYSTEM_FONT);
  if (!font) return;
  HGDIOBJ previous = SelectObject(SurfaceDC, font);
  if (previous && previous != GetStockObject(SYSTEM_FONT)) DeleteObject(previous);
}
