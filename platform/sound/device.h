// A wave output device of the platform layer: the blocks a program wrote
// and not yet taken, and the back end's stream that takes them.
//
// A back end takes the queued sound at its own pace (TakeQueued); each block
// taken whole is marked done and the program is told, as its callback asks.
// So the program's writes are paced by what the sound server, the ALSA
// device or the clock of a silent sink takes.
#pragma once

#include <mmsystem.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace tesselo::platform {

struct WaveFormat {
  int rate = 0;
  int channels = 0;
  int frameBytes = 0;  // 2 bytes a channel: the layer plays 16-bit samples only
};

struct WaveDevice;

// A back end's side of one open device. Destroying it stops whatever it
// runs: once the destructor has returned it never touches the device again.
class SoundStream {
 public:
  virtual ~SoundStream() = default;
  // Blocks were queued. Any thread; the device's mutex is not held.
  virtual void Queued() = 0;
  // waveOutReset, before the device's queue is dropped: sound taken and
  // not yet played is dropped. Any thread; the device's mutex is not held.
  virtual void Flush() {}
  // Frames the device has played since it opened, when the back end keeps
  // a clock of its own; by default the frames it has taken.
  virtual std::optional<int64_t> PlayedFrames() { return std::nullopt; }
};

// A block the program wrote, in the device's queue. (A type of the layer's
// own, so that the queue's code is the layer's too.)
struct QueuedBlock {
  WAVEHDR* header;
};

struct WaveDevice {
  HWAVEOUT handle = nullptr;
  WaveFormat format;
  DWORD callbackType = CALLBACK_NULL;
  DWORD_PTR callback = 0, instance = 0;

  std::mutex mutex;               // guards the fields below
  std::deque<QueuedBlock> queue;  // written, not yet taken whole
  size_t frontTaken = 0;          // bytes of the front block already taken
  int64_t takenFrames = 0;        // frames taken since the device opened
  // Set once open, null once closed. Shared with a call that uses it
  // while another thread closes the device.
  std::shared_ptr<SoundStream> stream;
};

// Copies up to `bytes` (whole frames) of the queued sound into `out`, marks
// the blocks taken whole done and tells the program. Returns the bytes
// copied: fewer when less is queued. Any thread but the program's callback.
size_t TakeQueued(WaveDevice& device, uint8_t* out, size_t bytes);
// Bytes queued and not yet taken.
size_t QueuedBytes(WaveDevice& device);

}  // namespace tesselo::platform
