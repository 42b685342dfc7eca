// The capture back end: a device that plays on the virtual clock into the
// recorder's sink. A block is taken once the clock has passed it, so the
// program can mix no further ahead than on a device; and the frames the
// sink gets depend on the virtual clock alone, never on how the threads
// happen to run, so that a recording is the same every time.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <string>
#include <vector>

#include "../crt/clock.h"
#include "../crt/controls.h"
#include "backend.h"
#include "capture.h"
#include "controls.h"

namespace tesselo::platform {
namespace {

// How long a device that stops waits for the program's sound due by then.
constexpr int kDueWaitMs = 10000;

// The one capture of the process. Never destroyed; guarded by mutex.
struct Capture {
  std::mutex mutex;
  std::condition_variable queued;  // a block was queued
  TesseloSoundSink sink = nullptr;
  void* user = nullptr;
  int rate = 0, channels = 0;
  bool waiting = false;            // asked for and not yet ended
  WaveDevice* device = nullptr;    // while a device plays into it
  int64_t openFrame = 0;           // the clock's frame at which the device opened
  int64_t delivered = 0;           // frames the sink has had, from the clock's start
  std::vector<int16_t> scratch;
};

Capture& TheCapture() {
  static auto* capture = new Capture;
  return *capture;
}

int64_t ClockFrame(const Capture& c, int64_t ms) { return ms * c.rate / 1000; }

void Deliver(Capture& c, const int16_t* samples, int64_t frames) {
  if (frames > 0) c.sink(c.user, samples, static_cast<size_t>(frames));
  c.delivered += frames;
}

void DeliverSilence(Capture& c, int64_t until) {
  constexpr int64_t kPiece = 4096;
  while (c.delivered < until) {
    const int64_t n = std::min(kPiece, until - c.delivered);
    c.scratch.assign(static_cast<size_t>(n * c.channels), 0);
    Deliver(c, c.scratch.data(), n);
  }
}

// Takes what the device has queued up to the clock's frame `until`; returns
// whether it reached it. With the mutex held.
bool TakeUntil(Capture& c, int64_t until) {
  constexpr int64_t kPiece = 4096;
  const int64_t frameBytes = c.channels * 2;
  while (c.device && c.delivered < until) {
    const int64_t want = std::min(kPiece, until - c.delivered);
    c.scratch.resize(static_cast<size_t>(want * c.channels));
    const auto got = static_cast<int64_t>(
        TakeQueued(*c.device, reinterpret_cast<uint8_t*>(c.scratch.data()),
                   static_cast<size_t>(want * frameBytes))) / frameBytes;
    Deliver(c, c.scratch.data(), got);
    if (got < want) return false;
  }
  return c.delivered >= until;
}

// Takes what the device queues up to the clock's frame `until`, waiting
// for the program to mix it until `deadline`; false when it did not all
// come. With the mutex held in `lock`.
bool AwaitUntil(Capture& c, std::unique_lock<std::mutex>& lock, int64_t until,
                std::chrono::steady_clock::time_point deadline) {
  while (c.device && !TakeUntil(c, until))
    if (c.queued.wait_until(lock, deadline) == std::cv_status::timeout) return TakeUntil(c, until);
  return true;
}

void AfterVirtualSleep() {
  Capture& c = TheCapture();
  std::lock_guard lock(c.mutex);
  if (c.waiting && c.device) TakeUntil(c, ClockFrame(c, TesseloVirtualMilliseconds()));
}

class CaptureStream final : public SoundStream {
 public:
  ~CaptureStream() override {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.device = nullptr;
    c.queued.notify_all();
  }

  // The device stops at the clock's time: what fell due before it is
  // delivered first, so that a recording whose program ends is the same
  // however its ending meets the recorder's.
  void Flush() override {
    Capture& c = TheCapture();
    std::unique_lock lock(c.mutex);
    if (c.waiting)
      AwaitUntil(c, lock, ClockFrame(c, TesseloVirtualMilliseconds()),
                 std::chrono::steady_clock::now() + std::chrono::milliseconds(kDueWaitMs));
  }

  void Queued() override {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.queued.notify_all();
  }

  std::optional<int64_t> PlayedFrames() override {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    return ClockFrame(c, TesseloVirtualMilliseconds()) - c.openFrame;
  }
};

std::unique_ptr<SoundStream> OpenCapture(WaveDevice& device, std::string& why) {
  Capture& c = TheCapture();
  std::lock_guard lock(c.mutex);
  if (!c.waiting || c.device) {
    why = "the recording's sound has a device already";
    return nullptr;
  }
  if (device.format.rate != c.rate || device.format.channels != c.channels) {
    why = "the recorder takes " + std::to_string(c.rate) + " Hz " +
          (c.channels == 2 ? "stereo" : "mono") + " sound only";
    return nullptr;
  }
  c.openFrame = ClockFrame(c, TesseloVirtualMilliseconds());
  DeliverSilence(c, c.openFrame);
  c.device = &device;
  SetAfterVirtualSleep(AfterVirtualSleep);
  return std::make_unique<CaptureStream>();
}

}  // namespace

bool CaptureWaiting() {
  Capture& c = TheCapture();
  std::lock_guard lock(c.mutex);
  return c.waiting && !c.device;
}

const SoundBackend kCaptureBackend = {"the recorder", OpenCapture};

}  // namespace tesselo::platform

using namespace tesselo::platform;

extern "C" void TesseloCaptureSound(int rate, int channels, TesseloSoundSink sink, void* user) {
  Capture& c = TheCapture();
  std::lock_guard lock(c.mutex);
  c.sink = sink;
  c.user = user;
  c.rate = rate;
  c.channels = channels;
  c.waiting = sink && rate > 0 && (channels == 1 || channels == 2);
  c.device = nullptr;
  c.openFrame = 0;
  c.delivered = 0;
}

extern "C" int TesseloEndSoundCapture(int64_t ms, int timeoutMs) {
  Capture& c = TheCapture();
  std::unique_lock lock(c.mutex);
  if (!c.waiting) return 0;
  const int64_t until = ClockFrame(c, ms);
  const bool whole =
      AwaitUntil(c, lock, until, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
  // A device that never opened, or closed early, left silence.
  DeliverSilence(c, until);
  c.waiting = false;
  return whole ? 1 : 0;
}
