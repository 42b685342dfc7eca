// Images: made by the program or read from PNG files, drawn onto the target
// whole, in part, scaled, mirrored, with a colour left out or blended by
// their alpha; an image can be the target of every drawing call; pixels are
// read back and the surface or an image saved.
//
// An image's pixels live in a 32-bit device-independent bitmap, 0xAARRGGBB
// with straight alpha, held by a memory device context of its own. Blending
// takes a premultiplied copy (the platform's blend wants one), made again
// when the pixels may have changed.
#include <algorithm>
#include <cstring>
#include <string>

#include "draw_target.h"
#include "host.h"
#include "image.h"
#include "image_file.h"
#include "invalidate.h"
#include "tesselo.h"

namespace tesselo {
namespace {

// The last image call's error, for GetImageError: the calling thread's own,
// cut to its room (a plain array: a thread's end has nothing to free).
thread_local char LastError[512];

bool Fail(const std::string& message) {
  const size_t n = std::min(message.size(), sizeof LastError - 1);
  std::memcpy(LastError, message.data(), n);
  LastError[n] = '\0';
  return false;
}
void Succeed() { LastError[0] = '\0'; }

// A top-down 32-bit bitmap of the size, its pixels at *bits.
HBITMAP MakeDib(int32_t width, int32_t height, uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(SurfaceDC, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint32_t*>(p);
  return bits && *bits ? bitmap : nullptr;
}

// A bitmap in a memory device context of its own; false, with nothing
// kept, when either cannot be made.
bool MakeHeld(int32_t width, int32_t height, HBITMAP& bitmap, uint32_t*& bits, HDC& dc,
              HGDIOBJ& first) {
  bitmap = MakeDib(width, height, &bits);
  dc = bitmap ? CreateCompatibleDC(SurfaceDC) : nullptr;
  first = dc ? SelectObject(dc, bitmap) : nullptr;
  if (first) return true;
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr, bits = nullptr, dc = nullptr, first = nullptr;
  return false;
}

void DropHeld(HBITMAP& bitmap, HDC& dc, HGDIOBJ first) {
  if (dc) {
    SelectObject(dc, first);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr, dc = nullptr;
}

bool SizeAllowed(int32_t width, int32_t height) {
  return width >= 1 && height >= 1 && width <= kImageMaxSide && height <= kImageMaxSide &&
         int64_t{width} * height <= kImageMaxPixels;
}

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// A new image of the size, its pixels left as the bitmap comes (zero).
TesseloImage* NewImage(int32_t width, int32_t height) {
  if (!SizeAllowed(width, height)) {
    Fail("an image of " + SizeText(width, height) + " pixels: images are 1 to " +
         std::to_string(kImageMaxSide) + " pixels each way and at most " +
         std::to_string(kImageMaxPixels) + " in all");
    return nullptr;
  }
  auto* image = new TesseloImage;
  image->width = width, image->height = height;
  if (!MakeHeld(width, height, image->bitmap, image->bits, image->dc, image->first)) {
    delete image;
    Fail("not enough memory for an image of " + SizeText(width, height) + " pixels");
    return nullptr;
  }
  return image;
}

// 0xAABBGGRR (the library's colours with alpha) and 0xAARRGGBB (the bitmap's).
constexpr uint32_t SwapRedBlue(uint32_t p) {
  return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// The device context a blit reads the image from.
HDC SourceOf(const TesseloImage* image) { return IsDrawTarget(image) ? SurfaceDC : image->dc; }

// Marks what a copy drew on the target: the rectangle from (x, y) over
// width and height, a negative size running from x + width + 1 to x.
void InvalidateCopy(int32_t x, int32_t y, int32_t width, int32_t height) {
  int64_t left = x, top = y, right = int64_t{x} + width, bottom = int64_t{y} + height;
  if (width < 0) left = right + 1, right = int64_t{x} + 1;
  if (height < 0) top = bottom + 1, bottom = int64_t{y} + 1;
  Invalidate(left, top, right, bottom);
}

// The premultiplied copy of the image's pixels, brought up to date.
bool BlendSource(TesseloImage* image) {
  if (!image->blendDc && !MakeHeld(image->width, image->height, image->blendBitmap,
                                   image->blendBits, image->blendDc, image->blendFirst))
    return false;
  if (!image->blendStale && !IsDrawTarget(image)) return true;
  GdiFlush();
  const size_t n = size_t(image->width) * size_t(image->height);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = image->bits[i], a = p >> 24;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    image->blendBits[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) |
                          (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
  }
  image->blendStale = false;
  return true;
}

}  // namespace

}  // namespace tesselo

using namespace tesselo;

TesseloImage* CreateImage(int32_t width, int32_t height, const uint32_t* pixels) {
  auto lock = EnterSurface();
  TesseloImage* image = NewImage(width, height);
  if (!image) return nullptr;
  const size_t n = size_t(width) * size_t(height);
  for (size_t i = 0; i < n; ++i) image->bits[i] = pixels ? SwapRedBlue(pixels[i]) : 0xFF000000u;
  Succeed();
  return image;
}

TesseloImage* LoadImageFile(const char* path) {
  auto lock = EnterSurface();
  if (!path) {
    Fail("no file name given");
    return nullptr;
  }
  ImagePixels file;
  std::string error;
  if (!ReadImageFile(path, file, error)) {
    Fail(error);
    return nullptr;
  }
  TesseloImage* image = NewImage(file.width, file.height);
  if (!image) return nullptr;
  std::memcpy(image->bits, file.pixels.data(), file.pixels.size() * sizeof(uint32_t));
  Succeed();
  return image;
}

void DeleteImage(TesseloImage* image) {
  auto lock = EnterSurface();
  if (!image) return;
  if (IsDrawTarget(image)) SwitchTarget(nullptr);
  DropHeld(image->bitmap, image->dc, image->first);
  DropHeld(image->blendBitmap, image->blendDc, image->blendFirst);
  delete image;
}

int32_t ImageWidth(const TesseloImage* image) { return image ? image->width : 0; }
int32_t ImageHeight(const TesseloImage* image) { return image ? image->height : 0; }

const char* GetImageError(void) { return LastError; }

void SetDrawTarget(TesseloImage* image) {
  auto lock = EnterSurface();
  SwitchTarget(image);
}

void DrawImage(const TesseloImage* image, int32_t x, int32_t y) {
  if (!image) return;
  DrawImagePart(image, x, y, image->width, image->height, 0, 0, image->width, image->height);
}

void DrawImageScaled(const TesseloImage* image, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
  if (!image) return;
  DrawImagePart(image, x, y, width, height, 0, 0, image->width, image->height);
}

void DrawImagePart(const TesseloImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  auto lock = EnterSurface();
  if (!image) return;
  BOOL drawn;
  if (width == sw && height == sh && width > 0 && height > 0) {
    drawn = BitBlt(SurfaceDC, x, y, width, height, SourceOf(image), sx, sy, SRCCOPY);
  } else {
    SetStretchBltMode(SurfaceDC, COLORONCOLOR);
    drawn = StretchBlt(SurfaceDC, x, y, width, height, SourceOf(image), sx, sy, sw, sh, SRCCOPY);
  }
  if (drawn) InvalidateCopy(x, y, width, height);
}

void DrawImageKeyed(const TesseloImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, TesseloColor key) {
  auto lock = EnterSurface();
  if (!image) return;
  if (TransparentBlt(SurfaceDC, x, y, width, height, SourceOf(image), sx, sy, sw, sh, key))
    InvalidateCopy(x, y, width, height);
}

void DrawImageBlended(const TesseloImage* image, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                      int32_t alpha) {
  auto lock = EnterSurface();
  if (!image || alpha <= 0) return;
  // The copy is the image's own storage, brought up to date: not a change
  // of the image a caller could see.
  auto* own = const_cast<TesseloImage*>(image);
  if (!BlendSource(own)) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::min(alpha, 255)), AC_SRC_ALPHA};
  if (AlphaBlend(SurfaceDC, x, y, width, height, own->blendDc, sx, sy, sw, sh, blend))
    InvalidateCopy(x, y, width, height);
}

TesseloColor ReadPixel(int32_t x, int32_t y) {
  auto lock = EnterSurface();
  const COLORREF c = GetPixel(SurfaceDC, x, y);
  return c == CLR_INVALID ? TesseloNoColor : c;
}

bool SaveSurface(const char* path) {
  auto lock = EnterSurface();
  if (!path) return Fail("no file name given");
  const int32_t width = ClientRect.right, height = ClientRect.bottom;
  HBITMAP bitmap;
  uint32_t* bits;
  HDC dc;
  HGDIOBJ first;
  if (!MakeHeld(width, height, bitmap, bits, dc, first))
    return Fail("not enough memory to copy the surface");
  BitBlt(dc, 0, 0, width, height, SurfaceBitmapDC(), 0, 0, SRCCOPY);
  GdiFlush();
  std::string error;
  const bool written = WriteImageFile(path, width, height, bits, false, error);
  DropHeld(bitmap, dc, first);
  if (!written) return Fail(error);
  Succeed();
  return true;
}

bool SaveImage(const TesseloImage* image, const char* path) {
  auto lock = EnterSurface();
  if (!image) return Fail("no image given");
  if (!path) return Fail("no file name given");
  GdiFlush();
  std::string error;
  if (!WriteImageFile(path, image->width, image->height, image->bits, true, error))
    return Fail(error);
  Succeed();
  return true;
}
