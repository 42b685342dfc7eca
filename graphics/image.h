// An image's storage, shared by the image calls and the drawing target.
#pragma once

#include "platform.h"

struct TesseloImage {
  int32_t width = 0, height = 0;
  // The pixels (0xAARRGGBB, straight alpha), and the device context holding
  // them while the image is not the target (its first bitmap kept to put back).
  HBITMAP bitmap = nullptr;
  uint32_t* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ first = nullptr;
  // The premultiplied copy for blending, and whether it is out of date.
  HBITMAP blendBitmap = nullptr;
  uint32_t* blendBits = nullptr;
  HDC blendDc = nullptr;
  HGDIOBJ blendFirst = nullptr;
  bool blendStale = true;
};
