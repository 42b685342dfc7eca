// Drawing calls with any arguments: any 32-bit coordinates, sizes and counts,
// any angle (NaN and infinities included). Nothing may crash, hang or read
// outside the surface.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "case_render.h"

namespace {

// One memory device context with a surface, and a small bitmap to copy
// from, made once.
struct Target {
  // Both contexts live as long as the process. All drawing goes to dc; source is only ever read
  // from, so its pixels stay as the constructor set them.
  HDC dc, source;
  Target() {
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateCompatibleBitmap(dc, 96, 64));
    source = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, 13 by 7. At 32 bits a row takes 52 bytes with
    // no padding, so the loop below can fill it as one flat array of 91 pixels.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 13, -7, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    SelectObject(source, CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Pixel 0 is 0, pixel 1 is 0x01030507 and pixel 2 is 0x02060A0E. The top byte varies too, so a
    // blend that reads alpha from each pixel meets many values.
    for (int i = 0; i < 13 * 7; ++i) static_cast<uint32_t*>(bits)[i] = uint32_t(i) * 0x01030507u;
  }
};

// Up to 40 points, as often near the surface as not.
std::vector<POINT> Points(FuzzedDataProvider& in, int (*coordinate)(FuzzedDataProvider&)) {
  // With no points the vector is empty and its data() may be null, so the calls also meet a null
  // array with a count of 0 or -1.
  std::vector<POINT> points(in.ConsumeIntegralInRange<size_t>(0, 40));
  for (POINT& p : points) p = {coordinate(in), coordinate(in)};
  return points;
}

// A size: small, negative or anything.
int Size(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<int>(-40, 120);
  return in.ConsumeIntegral<int32_t>();
}

int Coordinate(FuzzedDataProvider& in) {
  // Mostly near the surface, sometimes anything.
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<int>(-200, 300);
  return in.ConsumeIntegral<int32_t>();
}

// Selects the new object first and then deletes the one it displaced, because GDI does not delete
// a pen, brush or font that is still selected. A null object, from a refused creation, leaves the
// old one in place. Without the deletion every step would leak a handle.
void Replace(HDC dc, HGDIOBJ object) {
  if (object) DeleteObject(SelectObject(dc, object));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first input and kept, so pens, modes, position and pixels left by one input are
  // what the next one starts with.
  static Target target;
  HDC dc = target.dc;
  FuzzedDataProvider in(data, size);
  // When the bytes run out in the middle of a call, the provider returns the lowest value of each
  // range, so a full-range coordinate becomes -2147483648. The call is still made, and then the
  // loop ends.
  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
    // The range must match the case labels: a new case is reached only if the upper bound grows
    // with it.
    switch (in.ConsumeIntegralInRange<int>(0, 31)) {
      case 0: {
        // Styles run from 0 to 11, past the last one GDI names, so refused pens are tried as well.
        LOGPEN pen{in.ConsumeIntegral<uint32_t>() % 12,
                   {in.ConsumeIntegralInRange(0, 3), 0},
                   in.ConsumeIntegral<uint32_t>()};
        Replace(dc, CreatePenIndirect(&pen));
        break;
      }
      case 1: {
        LOGBRUSH brush{in.ConsumeIntegral<uint32_t>() % 4, in.ConsumeIntegral<uint32_t>(),
                       in.ConsumeIntegral<uint32_t>() % 8};
        Replace(dc, CreateBrushIndirect(&brush));
        break;
      }
      case 2: SetBkColor(dc, in.ConsumeIntegral<uint32_t>()); break;
      case 3: SetBkMode(dc, in.ConsumeIntegralInRange(0, 3)); break;
      case 4: Rectangle(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)); break;
      case 5: Ellipse(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)); break;
      case 6:
        RoundRect(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
                  Coordinate(in), Coordinate(in));
        break;
      case 7:
        Arc(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
            Coordinate(in), Coordinate(in), Coordinate(in));
        break;
      case 8:
        Pie(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
            Coordinate(in), Coordinate(in), Coordinate(in));
        break;
      case 9: MoveToEx(dc, Coordinate(in), Coordinate(in), nullptr); break;
      case 10: LineTo(dc, Coordinate(in), Coordinate(in)); break;
      case 11: SetPixel(dc, Coordinate(in), Coordinate(in), in.ConsumeIntegral<uint32_t>()); break;
      case 12:
        ExtFloodFill(dc, Coordinate(in), Coordinate(in), in.ConsumeIntegral<uint32_t>(),
                     in.ConsumeIntegralInRange(0u, 2u));
        break;
      case 13: {
        int x = Coordinate(in), y = Coordinate(in);
        // The radius is unsigned. Half the draws stay within 200, already more than the 96 by 64
        // surface; the rest go up to 4294967295, which would turn negative in a signed int.
        auto r = in.ConsumeBool() ? in.ConsumeIntegralInRange<DWORD>(0, 200)
                                  : in.ConsumeIntegral<DWORD>();
        float start = in.ConsumeFloatingPoint<float>();
        float sweep = in.ConsumeFloatingPoint<float>();
        cases::DrawWedge(dc, x, y, r, start, sweep);
        break;
      }
      case 14: {
        std::string text = in.ConsumeRandomLengthString(64);
        // The count never exceeds the text's length. The string ends in a zero, so even reading -1
        // as "up to the zero" stays inside it.
        TextOutA(dc, Coordinate(in), Coordinate(in), text.data(),
                 in.ConsumeIntegralInRange<int>(-1, int(text.size())));
        break;
      }
      case 15: {
        std::string text = in.ConsumeRandomLengthString(64);
        SIZE extent;
        GetTextExtentPoint32A(dc, text.data(), in.ConsumeIntegralInRange<int>(-1, int(text.size())),
                              &extent);
        break;
      }
      case 16: {
        RECT r{Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)};
        // This brush is passed straight to the call and never selected, so it can be deleted at
        // once.
        HBRUSH brush = CreateSolidBrush(in.ConsumeIntegral<uint32_t>());
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        break;
      }
      case 17:
        // Source and destination are the same surface, so overlapping copies in every direction
        // come up.
        BitBlt(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), dc,
               Coordinate(in), Coordinate(in), SRCCOPY);
        break;
      case 18: {
        const std::vector<POINT> p = Points(in, Coordinate);
        Polygon(dc, p.data(), in.ConsumeIntegralInRange<int>(-1, int(p.size())));
        break;
      }
      case 19: {
        const std::vector<POINT> p = Points(in, Coordinate);
        std::vector<INT> counts(in.ConsumeIntegralInRange<size_t>(1, 4));
        int left = int(p.size());
        // Each count takes at most what the earlier ones left, so their sum never passes the
        // points held. With 10 points, a first count of 6 leaves at most 4 for the second, and
        // later ones may be 0.
        for (INT& c : counts) left -= (c = in.ConsumeIntegralInRange<int>(0, std::max(left, 0)));
        PolyPolygon(dc, p.data(), counts.data(), int(counts.size()));
        break;
      }
      case 20: {
        const std::vector<POINT> p = Points(in, Coordinate);
        // One count serves all four calls, so the Bezier calls also get counts that do not make
        // whole curves. The two "To" calls start at the current position, which earlier steps may
        // have moved.
        const DWORD n = in.ConsumeIntegralInRange<DWORD>(0, DWORD(p.size()));
        switch (in.ConsumeIntegralInRange(0, 3)) {
          case 0: Polyline(dc, p.data(), int(n)); break;
          case 1: PolylineTo(dc, p.data(), n); break;
          case 2: PolyBezier(dc, p.data(), n); break;
          default: PolyBezierTo(dc, p.data(), n); break;
        }
        break;
      }
      case 21:
        Chord(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
              Coordinate(in), Coordinate(in), Coordinate(in));
        break;
      // This range and the next two reach one past the named values at each end: fill modes are 1
      // and 2, mix modes 1 to 16, stretch modes 1 to 4.
      case 22: SetPolyFillMode(dc, in.ConsumeIntegralInRange(0, 3)); break;
      case 23: SetROP2(dc, in.ConsumeIntegralInRange(0, 17)); break;
      case 24: SetStretchBltMode(dc, in.ConsumeIntegralInRange(0, 5)); break;
      case 25:
        BitBlt(dc, Coordinate(in), Coordinate(in), Size(in), Size(in),
               in.ConsumeBool() ? dc : target.source, Coordinate(in), Coordinate(in),
               in.ConsumeIntegral<uint32_t>());
        break;
      case 26:
        StretchBlt(dc, Coordinate(in), Coordinate(in), Size(in), Size(in),
                   in.ConsumeBool() ? dc : target.source, Coordinate(in), Coordinate(in), Size(in),
                   Size(in), in.ConsumeIntegral<uint32_t>());
        break;
      case 27:
        TransparentBlt(dc, Coordinate(in), Coordinate(in), Size(in), Size(in),
                       in.ConsumeBool() ? dc : target.source, Coordinate(in), Coordinate(in),
                       Size(in), Size(in), in.ConsumeIntegral<uint32_t>());
        break;
      case 28: {
        // The operation and flags stay fixed, while the constant alpha and the alpha format take
        // any byte, including formats GDI does not define.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, in.ConsumeIntegral<uint8_t>(),
                                  in.ConsumeIntegral<uint8_t>()};
        AlphaBlend(dc, Coordinate(in), Coordinate(in), Size(in), Size(in),
                   in.ConsumeBool() ? dc : target.source, Coordinate(in), Coordinate(in), Size(in),
                   Size(in), blend);
        break;
      }
      case 29:
        PatBlt(dc, Coordinate(in), Coordinate(in), Size(in), Size(in),
               in.ConsumeIntegral<uint32_t>());
        break;
      case 30: {
        LOGFONTA font{};
        // Only the height varies. It may be zero, or -2147483648, which has no positive
        // counterpart in 32 bits.
        font.lfHeight = in.ConsumeIntegral<int32_t>();
        Replace(dc, CreateFontIndirectA(&font));
        break;
      }
      case 31: GetPixel(dc, Coordinate(in), Coordinate(in)); break;
    }
  }
  // libFuzzer expects 0 here; other values are reserved.
  return 0;
}
