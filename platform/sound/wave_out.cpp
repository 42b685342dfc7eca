// The wave output entry points (WINMM): devices by handle, blocks queued
// and taken, the program told of each block done.
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "device.h"

namespace tesselo::platform {
namespace {

// The open devices by handle, and why the last open found no back end.
// Process-wide and never destroyed; guarded by mutex.
struct Devices {
  // Where both are held, this mutex is locked before a device's own, as waveOutClose does; the
  // reverse order could deadlock.
  std::mutex mutex;
  std::map<HWAVEOUT, std::shared_ptr<WaveDevice>> open;
  uintptr_t nextHandle = 0x7000;
  std::string lastFailure;
};

Devices& TheDevices() {
  static auto* devices = new Devices;
  return *devices;
}

// The shared pointer keeps the device alive if another thread closes it meanwhile; callers that
// need the stream must still check it for null under the device's mutex.
std::shared_ptr<WaveDevice> Find(HWAVEOUT handle) {
  Devices& d = TheDevices();
  std::lock_guard lock(d.mutex);
  auto it = d.open.find(handle);
  return it == d.open.end() ? nullptr : it->second;
}

// The header's flags are read by the program's thread while a back end's
// thread sets them: both go through atomic access (a page's threads never
// preempt one another, and its library has no atomic_ref).
DWORD FlagsOf(WAVEHDR* h) {
#ifdef __cpp_lib_atomic_ref
  return std::atomic_ref<DWORD>(h->dwFlags).load(std::memory_order_acquire);
#else
  return h->dwFlags;
#endif
}
void SetFlags(WAVEHDR* h, DWORD flags) {
#ifdef __cpp_lib_atomic_ref
  std::atomic_ref<DWORD>(h->dwFlags).store(flags, std::memory_order_release);
#else
  h->dwFlags = flags;
#endif
}

// Runs on the thread that caused the message, which may be a back end's. The callers here hold no
// device mutex, so the program's callback can enter functions that lock it. An event carries
// neither message nor header: the program has to look at the flags.
void Tell(WaveDevice& d, UINT message, WAVEHDR* header) {
  if (d.callbackType == CALLBACK_EVENT) {
    SetEvent(reinterpret_cast<HANDLE>(d.callback));
  } else if (d.callbackType == CALLBACK_FUNCTION) {
    reinterpret_cast<LPWAVECALLBACK>(d.callback)(d.handle, message, d.instance,
                                                 reinterpret_cast<DWORD_PTR>(header), 0);
  }
}

void MarkDone(WaveDevice& d, WAVEHDR* h) {
  // The flags change before the program is told, so that its callback finds the block done.
  // WHDR_PREPARED stays, and the block can be written again as it is.
  SetFlags(h, (FlagsOf(h) & ~WHDR_INQUEUE) | WHDR_DONE);
  Tell(d, WOM_DONE, h);
}

// The bytes of a block that are whole frames: a broken last frame is left out.
size_t PlayableBytes(const WaveDevice& d, const WAVEHDR* h) {
  return h->dwBufferLength - h->dwBufferLength % static_cast<DWORD>(d.format.frameBytes);
}

bool FormatPlays(const WAVEFORMATEX* f) {
  // These checks leave frameBytes at 2 or 4, never zero, which the divisions by it rely on.
  return f->wFormatTag == WAVE_FORMAT_PCM && f->wBitsPerSample == 16 &&
         (f->nChannels == 1 || f->nChannels == 2) && f->nSamplesPerSec >= 4000 &&
         f->nSamplesPerSec <= 192000 && f->nBlockAlign == f->nChannels * 2;
}

bool HeaderFits(LPWAVEHDR header, UINT size) {
  return header && size >= sizeof(WAVEHDR) && (header->lpData || header->dwBufferLength == 0);
}

}  // namespace

size_t TakeQueued(WaveDevice& d, uint8_t* out, size_t bytes) {
  const auto frame = static_cast<size_t>(d.format.frameBytes);
  bytes -= bytes % frame;
  // Kept per thread to reuse its memory. A nested call on the same thread, from a callback, would
  // clear the list while the loop below walks it.
  thread_local std::vector<QueuedBlock> done;
  done.clear();
  size_t copied = 0;
  {
    std::lock_guard lock(d.mutex);
    while (copied < bytes && !d.queue.empty()) {
      WAVEHDR* h = d.queue.front().header;
      const size_t length = PlayableBytes(d, h);
      // With 600 of a 1000-byte block taken and 1024 bytes wanted, this pass copies 400, and the
      // next up to 624 from the block after.
      const size_t n = std::min(length - d.frontTaken, bytes - copied);
      std::memcpy(out + copied, h->lpData + d.frontTaken, n);
      d.frontTaken += n;
      copied += n;
      // An empty block gets here with nothing copied and is done at once, but only when the loop
      // reaches it with room left in `out`.
      if (d.frontTaken == length) {
        d.queue.pop_front();
        d.frontTaken = 0;
        done.push_back({h});
      }
    }
    d.takenFrames += static_cast<int64_t>(copied / frame);
  }
  // Told only once the mutex is free: a callback that writes its next block locks it again in
  // waveOutWrite.
  for (const QueuedBlock& b : done) MarkDone(d, b.header);
  return copied;
}

size_t QueuedBytes(WaveDevice& d) {
  std::lock_guard lock(d.mutex);
  size_t bytes = 0;
  for (const QueuedBlock& b : d.queue) bytes += PlayableBytes(d, b.header);
  // frontTaken is zero whenever the queue is empty, so this cannot fall below zero.
  return bytes - d.frontTaken;
}

}  // namespace tesselo::platform

using namespace tesselo::platform;

extern "C" {

UINT WINAPI waveOutGetNumDevs(void) { return 1; }

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT out, UINT deviceId, LPCWAVEFORMATEX format,
                            DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  if (!out || !format) return MMSYSERR_INVALPARAM;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  const DWORD type = flags & CALLBACK_TYPEMASK;
  if ((flags & ~CALLBACK_TYPEMASK) != 0 ||
      (type != CALLBACK_NULL && type != CALLBACK_EVENT && type != CALLBACK_FUNCTION) ||
      (type != CALLBACK_NULL && !callback))
    return MMSYSERR_INVALFLAG;
  if (!FormatPlays(format)) return WAVERR_BADFORMAT;

  auto device = std::make_shared<WaveDevice>();
  device->format = {static_cast<int>(format->nSamplesPerSec), format->nChannels,
                    format->nBlockAlign};
  device->callbackType = type;
  device->callback = callback;
  device->instance = instance;
  Devices& d = TheDevices();
  {
    // Listed before the stream opens, so the handle is set by the time a back end sees the device;
    // until the stream is set, calls that need it answer MMSYSERR_INVALHANDLE. The lock is not
    // held across the open, which can wait seconds for a sound server.
    std::lock_guard lock(d.mutex);
    device->handle = reinterpret_cast<HWAVEOUT>(d.nextHandle += 4);
    d.open.emplace(device->handle, device);
  }
  std::string why;
  std::unique_ptr<SoundStream> stream = OpenSoundStream(*device, why);
  if (!stream) {
    std::lock_guard lock(d.mutex);
    d.open.erase(device->handle);
    d.lastFailure = why;
    return MMSYSERR_NODRIVER;
  }
  {
    std::lock_guard lock(device->mutex);
    device->stream = std::move(stream);
  }
  *out = device->handle;
  Tell(*device, WOM_OPEN, nullptr);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  if (!Find(handle)) return MMSYSERR_INVALHANDLE;
  if (!HeaderFits(header, size)) return MMSYSERR_INVALPARAM;
  if (FlagsOf(header) & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  SetFlags(header, FlagsOf(header) | WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  if (!Find(handle)) return MMSYSERR_INVALHANDLE;
  if (!HeaderFits(header, size)) return MMSYSERR_INVALPARAM;
  if (FlagsOf(header) & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  SetFlags(header, FlagsOf(header) & ~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  auto device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!HeaderFits(header, size)) return MMSYSERR_INVALPARAM;
  const DWORD flags = FlagsOf(header);
  if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  std::shared_ptr<SoundStream> stream;
  {
    std::lock_guard lock(device->mutex);
    if (!device->stream) return MMSYSERR_INVALHANDLE;
    // Set before the block can be taken: done after the push and outside the mutex, it could
    // overwrite the WHDR_DONE a back end's thread had set.
    SetFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
    device->queue.push_back({header});
    stream = device->stream;
  }
  // Called without the mutex, since a back end may take blocks right here through TakeQueued,
  // which locks it. The local copy keeps the stream alive if the device is closed meanwhile.
  stream->Queued();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT handle) {
  auto device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  std::shared_ptr<SoundStream> stream;
  {
    std::lock_guard lock(device->mutex);
    if (!device->stream) return MMSYSERR_INVALHANDLE;
    stream = device->stream;
  }
  // The back end stops first (and may take what is due before it does).
  stream->Flush();
  std::deque<QueuedBlock> left;
  {
    std::lock_guard lock(device->mutex);
    // Whatever a back end took whole has left the queue already, so each block is marked done
    // once, here or in TakeQueued.
    left.swap(device->queue);
    // Without this the next block written would lose as many bytes from its start as were taken of
    // the dropped one.
    device->frontTaken = 0;
  }
  for (const QueuedBlock& b : left) MarkDone(*device, b.header);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT handle) {
  Devices& d = TheDevices();
  std::shared_ptr<WaveDevice> device;
  {
    std::lock_guard lock(d.mutex);
    auto it = d.open.find(handle);
    if (it == d.open.end()) return MMSYSERR_INVALHANDLE;
    {
      std::lock_guard deviceLock(it->second->mutex);
      // Only blocks not yet taken whole keep the device open; sound taken and still to be played
      // does not.
      if (!it->second->queue.empty()) return WAVERR_STILLPLAYING;
    }
    device = it->second;
    d.open.erase(it);
  }
  std::shared_ptr<SoundStream> stream;
  {
    std::lock_guard lock(device->mutex);
    stream.swap(device->stream);
  }
  // Destroyed outside the mutex, because the destructor may wait for a thread that is in
  // TakeQueued and needs it. Where another call still holds a copy, the stream ends with that call
  // instead.
  stream.reset();
  Tell(*device, WOM_CLOSE, nullptr);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size) {
  auto device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  std::shared_ptr<SoundStream> stream;
  int64_t frames;
  {
    std::lock_guard lock(device->mutex);
    if (!device->stream) return MMSYSERR_INVALHANDLE;
    stream = device->stream;
    frames = device->takenFrames;
  }
  if (auto played = stream->PlayedFrames()) frames = *played;
  if (time->wType == TIME_BYTES) {
    // The count wraps at 32 bits: 44100 Hz stereo, 176400 bytes a second, comes round after about
    // 6.8 hours.
    time->u.cb = static_cast<DWORD>(frames * device->format.frameBytes);
  } else {
    // Samples for every other kind asked for, as the native platform does
    // for a kind it has not.
    time->wType = TIME_SAMPLES;
    time->u.sample = static_cast<DWORD>(frames);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  std::string line;
  switch (error) {
    case MMSYSERR_NOERROR: line = "no error"; break;
    case MMSYSERR_BADDEVICEID: line = "no such sound device"; break;
    case MMSYSERR_ALLOCATED: line = "the sound device is in use"; break;
    case MMSYSERR_INVALHANDLE: line = "not an open sound device"; break;
    case MMSYSERR_NODRIVER: {
      std::lock_guard lock(TheDevices().mutex);
      line = TheDevices().lastFailure.empty() ? "no sound device" : TheDevices().lastFailure;
      break;
    }
    case MMSYSERR_NOMEM: line = "out of memory"; break;
    case MMSYSERR_INVALFLAG: line = "a flag that is not known"; break;
    case MMSYSERR_INVALPARAM: line = "a parameter that is not valid"; break;
    case WAVERR_BADFORMAT: line = "a sound format that does not play (16-bit PCM plays)"; break;
    case WAVERR_STILLPLAYING: line = "blocks still queued"; break;
    case WAVERR_UNPREPARED: line = "a block that is not prepared"; break;
    default: return MMSYSERR_BADERRNUM;
  }
  // Cut to fit and always terminated: with a size of 8, "no error" becomes "no erro".
  std::snprintf(text, size, "%s", line.c_str());
  return MMSYSERR_NOERROR;
}

}  // extern "C"
