// A visual whose masks are the window's own, in 32-bit pixels of the host's
// byte order, takes whole rows as they are. Other 32 and 16-bit visuals take
// rows through three tables, one a channel, from the 8-bit value to its bits
// in the visual's pixel. Anything else (24-bit packed pixels) goes pixel by
// pixel through Xlib.
#include "pixel_format.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstring>

namespace tesselo::platform::x11 {
namespace {

bool IsHostOrder(const XImage* image) {
  return (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
}

// The pixel bits of every value of the three channels, for one set of masks.
struct Tables {
  unsigned long red = 0, green = 0, blue = 0;  // the masks they were made for
  uint32_t r[256], g[256], b[256];

  static void Make(unsigned long mask, uint32_t* table) {
    int bits = std::popcount(mask), shift = std::countr_zero(mask);
    for (uint32_t v = 0; v < 256; ++v) table[v] = mask ? ChannelLevel(v, bits) << shift : 0;
  }
  uint32_t Pixel(uint32_t p) const {
    return r[(p >> 16) & 0xFF] | g[(p >> 8) & 0xFF] | b[p & 0xFF];
  }
};

// The tables of the image's masks; made again only when the masks change.
// One a thread: each window thread converts its own windows' pixels.
const Tables& TablesOf(const XImage* image) {
  thread_local Tables tables;
  thread_local bool made = false;
  if (!made || tables.red != image->red_mask || tables.green != image->green_mask ||
      tables.blue != image->blue_mask) {
    tables.red = image->red_mask;
    tables.green = image->green_mask;
    tables.blue = image->blue_mask;
    Tables::Make(tables.red, tables.r);
    Tables::Make(tables.green, tables.g);
    Tables::Make(tables.blue, tables.b);
    made = true;
  }
  return tables;
}

uint32_t Swapped(uint32_t p) { return __builtin_bswap32(p); }
uint16_t Swapped(uint16_t p) { return __builtin_bswap16(p); }

template <typename Out>
void ConvertRows(XImage* image, const uint32_t* origin, size_t stride, const RECT& r,
                 const View& view) {
  const Tables& t = TablesOf(image);
  const bool swap = !IsHostOrder(image);
  CopyScaled<Out>(view, origin, stride, r, image->data, static_cast<size_t>(image->bytes_per_line),
                  [&](uint32_t from) {
                    auto p = static_cast<Out>(t.Pixel(from));
                    return swap ? Swapped(p) : p;
                  });
}

}  // namespace

uint32_t ChannelLevel(uint32_t value, int bits) {
  const uint32_t top = (1u << bits) - 1;
  return (value * top + 127) / 255;
}

void Fill(XImage* image, const uint32_t* origin, size_t stride, const RECT& r, const View& view) {
  const bool ownMasks =
      image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  if (image->bits_per_pixel == 32 && ownMasks && IsHostOrder(image)) {
    CopyScaledPixels(view, origin, stride, r, image->data,
                     static_cast<size_t>(image->bytes_per_line));
  } else if (image->bits_per_pixel == 32) {
    ConvertRows<uint32_t>(image, origin, stride, r, view);
  } else if (image->bits_per_pixel == 16) {
    ConvertRows<uint16_t>(image, origin, stride, r, view);
  } else {
    const Tables& t = TablesOf(image);
    const int n = view.factor;
    for (LONG y = r.top; y < r.bottom; ++y) {
      const uint32_t* from = origin + static_cast<size_t>(y - r.top) * stride;
      for (LONG x = r.left; x < r.right; ++x) {
        const unsigned long p = t.Pixel(from[x - r.left]);
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j)
            XPutPixel(image, view.origin.x + x * n + j, view.origin.y + y * n + i, p);
      }
    }
  }
}

}  // namespace tesselo::platform::x11
