// Drawing calls with any arguments: any 32-bit coordinates, sizes and counts,
// any angle (NaN and infinities included). Nothing may crash, hang or read
// outside the surface.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "case_render.h"

namespace {

// One memory device context with a surface, made once.
struct Target {
  HDC dc;
  Target() {
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateCompatibleBitmap(dc, 96, 64));
  }
};

int Coordinate(FuzzedDataProvider& in) {
  // Mostly near the surface, sometimes anything.
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<int>(-200, 300);
  return in.ConsumeIntegral<int32_t>();
}

void Replace(HDC dc, HGDIOBJ object) {
  if (object) DeleteObject(SelectObject(dc, object));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target target;
  HDC dc = target.dc;
  FuzzedDataProvider in(data, size);
  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 17)) {
      case 0: {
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
        auto r = in.ConsumeBool() ? in.ConsumeIntegralInRange<DWORD>(0, 200)
                                  : in.ConsumeIntegral<DWORD>();
        float start = in.ConsumeFloatingPoint<float>();
        float sweep = in.ConsumeFloatingPoint<float>();
        cases::DrawWedge(dc, x, y, r, start, sweep);
        break;
      }
      case 14: {
        std::string text = in.ConsumeRandomLengthString(64);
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
        HBRUSH brush = CreateSolidBrush(in.ConsumeIntegral<uint32_t>());
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        break;
      }
      case 17:
        BitBlt(dc, Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), dc,
               Coordinate(in), Coordinate(in), SRCCOPY);
        break;
    }
  }
  return 0;
}
