// The library's exported operations with any arguments, on a running host on
// the headless back end: any coordinates, colours, styles, modes, radii and
// angles (NaN and infinities included), key codes, delays and bounds, scale
// factors and full screen, and text in an array of its true size with any
// count (negative, zero, above the size). Nothing may crash, hang, or read
// outside the text or the surface. RequestClose is left out: it ends the host that every later input
// needs.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

// Set by the drawing thread once the host has started; the fuzzer's thread
// then calls the operations in its place.
std::atomic<bool> HostReady;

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

void Operate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 34)) {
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  for (int step = 0; step < 32 && in.remaining_bytes() > 0; ++step) Operate(in);
  return 0;
}
