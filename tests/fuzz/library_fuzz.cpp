// The library's exported operations with any arguments, on a running host on
// the headless back end: any coordinates, colours, styles, modes, radii and
// angles (NaN and infinities included), key codes, delays and bounds, scale
// factors and full screen, and text in an array of its true size with any
// count (negative, zero, above the size). Nothing may crash, hang, or read
// outside the text or the surface. RequestClose is left out: it ends the host that every later input
// needs. Every input starts from the same state (the body's starting one), so
// that an input the fuzzer keeps does alone what it did in the run.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

// Set by the drawing thread once the host has started; the fuzzer's thread
// then calls the operations in its place.
std::atomic<bool> HostReady;

// The image the image calls use (null before the first is made, or when its
// size was refused); the fuzzer's thread's alone.
TesseloImage* TheImage = nullptr;

int32_t Coordinate(FuzzedDataProvider& in) {
  // Mostly near the surface, sometimes anything.
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<int32_t>(-200, 800);
  return in.ConsumeIntegral<int32_t>();
}

int32_t Count(FuzzedDataProvider& in) {
  // Mostly around the sizes of the texts, sometimes anything.
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<int32_t>(-3, 70);
  return in.ConsumeIntegral<int32_t>();
}

double Angle(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeFloatingPointInRange(-720.0, 720.0);
    case 1: return std::numeric_limits<double>::quiet_NaN();
    case 2: return (in.ConsumeBool() ? 1 : -1) * std::numeric_limits<double>::infinity();
    default: return in.ConsumeFloatingPoint<double>();
  }
}

// A text in an array of exactly its size: no terminating zero unless the
// bytes have one, so a read past the size is caught.
struct Text {
  std::unique_ptr<char[]> chars;
  int32_t size;
  explicit Text(FuzzedDataProvider& in) {
    std::string bytes = in.ConsumeRandomLengthString(64);
    size = static_cast<int32_t>(bytes.size());
    chars.reset(new char[bytes.size()]);
    std::memcpy(chars.get(), bytes.data(), bytes.size());
  }
};

// A sound loaded once, to be started with any volume.
TesseloSound* Loaded = nullptr;

double Frequency(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeFloatingPointInRange(-100.0, 30000.0);
    case 1: return std::numeric_limits<double>::quiet_NaN();
    case 2: return (in.ConsumeBool() ? 1 : -1) * std::numeric_limits<double>::infinity();
    default: return in.ConsumeFloatingPoint<double>();
  }
}

// The window's factor when the host started, given back after an input that
// changed it.
int32_t StartScale = 0;

// Puts back what the calls of one input may have changed: the drawing
// state, the surface and the image, full screen and the factor, the sound.
void StartState() {
  SetDrawTarget(nullptr);
  DeleteImage(TheImage);
  TheImage = nullptr;
  SetPenColor(TesseloRgb(255, 255, 255));
  SetPenStyle(PenSolid);
  SetPenWidth(1);
  SetBrushColor(TesseloRgb(0, 0, 0));
  SetBrushStyle(BrushSolid);
  SetBackColor(TesseloRgb(0, 0, 0));
  SetBackMode(BackOpaque);
  SetFontColor(TesseloRgb(0, 0, 0));
  SetTextHeight(0);
  SetPolygonFillMode(PolygonAlternate);
  SetMixMode(MixCopyPen);
  MovePen(0, 0);
  ClearSurface();
  SeedRandom(0);
  if (GetFullScreen()) SetFullScreen(false);
  if (GetWindowScale() != StartScale) SetWindowScale(StartScale);
  StopAllSounds();
  SetMasterVolume(100);
}

void Operate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 45)) {
    case 0: SetPenColor(in.ConsumeIntegral<uint32_t>()); break;
    case 1:
      SetPenStyle(in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 6)
                                   : in.ConsumeIntegral<int32_t>());
      break;
    case 2: SetBrushColor(in.ConsumeIntegral<uint32_t>()); break;
    case 3:
      SetBrushStyle(in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 9)
                                     : in.ConsumeIntegral<int32_t>());
      break;
    case 4: SetBackColor(in.ConsumeIntegral<uint32_t>()); break;
    case 5: SetBackMode(in.ConsumeIntegral<int32_t>()); break;
    case 6: SetFontColor(in.ConsumeIntegral<uint32_t>()); break;
    case 7:
      DrawArc(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
              Coordinate(in), Coordinate(in), Coordinate(in));
      break;
    case 8: DrawEllipse(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)); break;
    case 9:
      DrawPie(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
              Coordinate(in), Coordinate(in), Coordinate(in));
      break;
    case 10: DrawRectangle(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)); break;
    case 11:
      DrawRoundRect(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
                    Coordinate(in));
      break;
    case 12: DrawPixel(Coordinate(in), Coordinate(in), in.ConsumeIntegral<uint32_t>()); break;
    case 13:
      FillArea(Coordinate(in), Coordinate(in), in.ConsumeIntegral<uint32_t>(),
               in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 1) : in.ConsumeIntegral<int32_t>());
      break;
    case 14: ClearSurface(); break;
    case 15: DrawLine(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)); break;
    case 16: DrawLineTo(Coordinate(in), Coordinate(in)); break;
    case 17: MovePen(Coordinate(in), Coordinate(in)); break;
    case 18: {
      int32_t x = Coordinate(in), y = Coordinate(in);
      int32_t r =
          in.ConsumeBool() ? in.ConsumeIntegralInRange(-5, 300) : in.ConsumeIntegral<int32_t>();
      double start = Angle(in);
      DrawWedge(x, y, r, start, Angle(in));
      break;
    }
    case 19: {
      Text text(in);
      WriteText(Coordinate(in), Coordinate(in), text.chars.get(), text.size);
      break;
    }
    case 20: {
      Text text(in);
      WriteTextN(Coordinate(in), Coordinate(in), text.chars.get(), text.size, Count(in));
      break;
    }
    case 21: {
      Text text(in);
      const int32_t count = Count(in);
      int32_t height = MeasureTextHeight(text.chars.get(), text.size, count);
      int32_t width = MeasureTextWidth(text.chars.get(), text.size, count);
      if (height < 0 || width < 0) std::abort();
      break;
    }
    case 22: {
      // The caption ends at the terminating zero; the size is not used.
      std::string caption = in.ConsumeRandomLengthString(300);
      SetTitle(caption.c_str(), in.ConsumeIntegral<int32_t>());
      break;
    }
    case 23: {
      int16_t key = in.ConsumeIntegral<int16_t>();
      bool down = KeyPressed(key);
      if (down && (key < 1 || key > 255)) std::abort();
      break;
    }
    case 24: Delay(in.ConsumeIntegral<int32_t>()); break;  // on the virtual clock
    case 25: {
      int32_t n = in.ConsumeIntegral<int32_t>();
      int64_t v = Random(n);
      bool inRange = n > 0 ? v >= 0 && v < n : n < 0 ? v > n && v <= 0 : v == 0;
      if (!inRange) std::abort();
      break;
    }
    case 26: Randomize(); break;
    case 27:
      SetPenWidth(in.ConsumeBool() ? in.ConsumeIntegralInRange(-9, 9)
                                   : in.ConsumeIntegral<int32_t>());
      break;
    case 28: {
      const int32_t factor = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 10)
                                              : in.ConsumeIntegral<int32_t>();
      const bool taken = SetWindowScale(factor);
      if (taken != (factor >= 0 && factor <= MaxWindowScale)) std::abort();
      const int32_t shown = GetWindowScale();
      if (shown < 1 || shown > MaxWindowScale) std::abort();
      break;
    }
    case 29: {
      const bool on = in.ConsumeBool();
      // The headless screen takes full screen at once.
      if (!SetFullScreen(on) || GetFullScreen() != on) std::abort();
      break;
    }
    // Sound, to the headless window's silent device.
    case 30: PlayTone(Frequency(in), in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>()); break;
    case 31: StartSound(in.ConsumeBool() ? Loaded : nullptr, in.ConsumeIntegral<int32_t>()); break;
    case 32: StopAllSounds(); break;
    case 33: SetMasterVolume(in.ConsumeIntegral<int32_t>()); break;
    case 34: FreeSound(nullptr); break;
    case 35: {
      // Points in an array of exactly their count, any count asked for.
      std::vector<TesseloPoint> points(in.ConsumeIntegralInRange<size_t>(0, 24));
      for (TesseloPoint& p : points) p = {Coordinate(in), Coordinate(in)};
      const int32_t n = in.ConsumeIntegralInRange<int32_t>(-1, int32_t(points.size()));
      const TesseloPoint* at = points.empty() ? nullptr : points.data();
      switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: DrawPolygon(at, n); break;
        case 1: DrawPolyline(at, n); break;
        case 2: DrawPolylineTo(at, n); break;
        case 3: DrawBezier(at, n); break;
        case 4: DrawBezierTo(at, n); break;
        default: {
          std::vector<int32_t> counts(in.ConsumeIntegralInRange<size_t>(1, 3));
          int32_t left = n;
          for (int32_t& c : counts) left -= (c = in.ConsumeIntegralInRange(0, std::max(left, 0)));
          DrawPolygons(at, counts.data(), int32_t(counts.size()));
        }
      }
      break;
    }
    case 36:
      DrawChord(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
                Coordinate(in), Coordinate(in), Coordinate(in));
      break;
    case 37: SetPolygonFillMode(in.ConsumeIntegral<int32_t>()); break;
    case 38:
      SetMixMode(in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 17)
                                  : in.ConsumeIntegral<int32_t>());
      break;
    case 39:
      SetTextHeight(in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 40)
                                     : in.ConsumeIntegral<int32_t>());
      break;
    case 40: {
      // One image at a time, made small: 0 to 3 pixels past each edge.
      const int32_t w = in.ConsumeIntegralInRange(-1, 40), h = in.ConsumeIntegralInRange(-1, 40);
      std::vector<uint32_t> pixels(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
      for (uint32_t& p : pixels) p = in.ConsumeIntegral<uint32_t>();
      DeleteImage(TheImage);
      TheImage = CreateImage(w, h, in.ConsumeBool() || pixels.empty() ? nullptr : pixels.data());
      break;
    }
    case 41: {
      const int32_t x = Coordinate(in), y = Coordinate(in), w = Count(in), h = Count(in);
      const int32_t sx = Count(in), sy = Count(in), sw = Count(in), sh = Count(in);
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: DrawImagePart(TheImage, x, y, w, h, sx, sy, sw, sh); break;
        case 1:
          DrawImageKeyed(TheImage, x, y, w, h, sx, sy, sw, sh, in.ConsumeIntegral<uint32_t>());
          break;
        case 2:
          DrawImageBlended(TheImage, x, y, w, h, sx, sy, sw, sh, in.ConsumeIntegral<int32_t>());
          break;
        default: DrawImageScaled(TheImage, x, y, w, h);
      }
      break;
    }
    case 42: SetDrawTarget(in.ConsumeBool() ? TheImage : nullptr); break;
    case 43: ReadPixel(Coordinate(in), Coordinate(in)); break;
    case 44: DrawImage(TheImage, Coordinate(in), Coordinate(in)); break;
    case 45: {
      const std::string name = in.ConsumeRandomLengthString(16);
      TesseloImage* loaded = LoadImageFile(name.c_str());
      if (!loaded && GetImageError()[0] == '\0') std::abort();
      DeleteImage(loaded);
      break;
    }
  }
}

}  // namespace

extern "C" void RunDemo(void) { HostReady = true; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TesseloUseHeadless();
  TesseloUseVirtualClock(0);
  std::thread([] { WinMain(nullptr, nullptr, const_cast<char*>(""), 0); }).detach();
  for (int i = 0; i < 10000 && !HostReady; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!HostReady) {
    std::fprintf(stderr, "library-fuzz: the host did not start\n");
    std::abort();
  }
  // A short sound of 8-bit mono at 8000 Hz.
  char path[] = "/tmp/library-fuzz-XXXXXX";
  const int fd = mkstemp(path);
  const unsigned char wav[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                               16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0,
                               1, 0, 8, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 255, 0, 255};
  if (fd < 0 || write(fd, wav, sizeof wav) != static_cast<ssize_t>(sizeof wav)) std::abort();
  close(fd);
  Loaded = LoadSound(path);
  unlink(path);
  if (!Loaded) std::abort();
  StartScale = GetWindowScale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartState();
  FuzzedDataProvider in(data, size);
  for (int step = 0; step < 32 && in.remaining_bytes() > 0; ++step) Operate(in);
  return 0;
}
