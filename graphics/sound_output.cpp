// The sound device: a wave output device fed with blocks from the mixer.
// A few short blocks are queued at a time; each one the device has taken
// is mixed anew and queued again by the feeding thread, which the device
// wakes through an event.
#include "sound_output.h"

#include "platform.h"
// platform.h first: the wave output needs the platform's types.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace tesselo {
namespace {

// The blocks queued on the device: their number and length. Their sum is
// how far the mix runs ahead of what the device has played: the latency a
// command adds to the device's own. The native platform's device wants
// longer blocks than a sound server does.
#ifdef _WIN32
constexpr int kBlocks = 3;
constexpr int kBlockFrames = 20 * mixer::kFramesPerMs;
#elif defined(__EMSCRIPTEN__)
constexpr int kBlocks = 3;
constexpr int kBlockFrames = 1024;
#else
constexpr int kBlocks = 3;
constexpr int kBlockFrames = 5 * mixer::kFramesPerMs;
#endif
constexpr int64_t kAhead = int64_t{kBlocks} * kBlockFrames;

// How long closing waits for the fade-out to be played (and for a device
// whose position stands still), and for the feeding thread to end.
constexpr DWORD kFadeWaitMs = 200;
constexpr DWORD kStillMs = 40;
constexpr DWORD kThreadEndWaitMs = 1000;

enum class State { NotOpened, Playing, NoDevice, Closed };

// The device and its feeding. One per process, never destroyed; the
// fields are guarded by mutex, except as noted, and the blocks and their
// headers, which the thread that opens the device fills first and the
// feeding thread alone once it runs.
struct Output {
  std::mutex mutex;
  State state = State::NotOpened;
  HWAVEOUT device = nullptr;
  HANDLE wake = nullptr;    // the device's event: a block is done
  HANDLE thread = nullptr;  // the feeding thread
  std::array<WAVEHDR, kBlocks> headers{};
  std::array<std::vector<int16_t>, kBlocks> blocks;
  int next = 0;                 // the feeding thread's: the block queued longest
  std::atomic<bool> quit{false};
  std::atomic<size_t> voices{0};  // voices playing after the last block mixed
  // The device counts its frames in 32 bits: the count here goes on past
  // them (every 24 hours at 48 kHz).
  int64_t playedHigh = 0;
  DWORD lastPlayed = 0;
  mixer::Mixer mixer;
};

Output& TheOutput() {
  static auto* output = new Output;
  return *output;
}

// Whether the device is done with the block. Its flags change on the
// device's thread: read atomically where the library can (a page's threads
// never preempt one another).
bool Done(WAVEHDR& h) {
#ifdef __cpp_lib_atomic_ref
  return std::atomic_ref<DWORD>(h.dwFlags).load(std::memory_order_acquire) & WHDR_DONE;
#else
  return h.dwFlags & WHDR_DONE;
#endif
}

void MixAndQueue(Output& o, int index) {
  o.mixer.Render(o.blocks[index].data(), kBlockFrames);
  o.voices.store(o.mixer.Voices(), std::memory_order_release);
  waveOutWrite(o.device, &o.headers[index], sizeof(WAVEHDR));
}

DWORD WINAPI Feed(LPVOID) {
  Output& o = TheOutput();
  for (;;) {
    WaitForSingleObject(o.wake, INFINITE);
    if (o.quit.load(std::memory_order_acquire)) return 0;
    // Blocks come back in the order they were queued.
    while (Done(o.headers[o.next])) {
      MixAndQueue(o, o.next);
      o.next = (o.next + 1) % kBlocks;
    }
  }
}

// Frames the device has played. With the mutex held.
int64_t PlayedFrames(Output& o) {
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  if (waveOutGetPosition(o.device, &time, sizeof time) != MMSYSERR_NOERROR ||
      time.wType != TIME_SAMPLES)
    return o.playedHigh + o.lastPlayed;
  if (time.u.sample < o.lastPlayed) o.playedHigh += int64_t{1} << 32;
  o.lastPlayed = time.u.sample;
  return o.playedHigh + o.lastPlayed;
}

void SayNoDevice(MMRESULT error) {
  char why[MAXERRORLENGTH] = "";
  if (waveOutGetErrorTextA(error, why, sizeof why) != MMSYSERR_NOERROR) why[0] = '\0';
  std::fprintf(stderr, "Tesselo: no sound device (%s); the program goes on without sound\n",
               why[0] ? why : "error");
}

// Opens the device and queues the first blocks. With the mutex held.
bool Start(Output& o) {
  o.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = mixer::kChannels;
  format.nSamplesPerSec = mixer::kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  MMRESULT opened = o.wake ? waveOutOpen(&o.device, WAVE_MAPPER, &format,
                                         reinterpret_cast<DWORD_PTR>(o.wake), 0, CALLBACK_EVENT)
                           : MMSYSERR_NOMEM;
  if (opened != MMSYSERR_NOERROR) {
    SayNoDevice(opened);
    if (o.wake) CloseHandle(o.wake);
    o.wake = nullptr;
    o.device = nullptr;
    return false;
  }
  for (int i = 0; i < kBlocks; ++i) {
    o.blocks[i].assign(static_cast<size_t>(kBlockFrames) * mixer::kChannels, 0);
    WAVEHDR& h = o.headers[i];
    h.lpData = reinterpret_cast<LPSTR>(o.blocks[i].data());
    h.dwBufferLength = static_cast<DWORD>(o.blocks[i].size() * sizeof(int16_t));
    waveOutPrepareHeader(o.device, &h, sizeof h);
  }
  for (int i = 0; i < kBlocks; ++i) MixAndQueue(o, i);
  o.thread = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
  if (!o.thread) {
    std::fprintf(stderr, "Tesselo: cannot start the sound's thread; the program goes on without sound\n");
    waveOutReset(o.device);
    for (WAVEHDR& h : o.headers) waveOutUnprepareHeader(o.device, &h, sizeof h);
    waveOutClose(o.device);
    CloseHandle(o.wake);
    return false;
  }
  return true;
}

// Waits, up to kFadeWaitMs, until the device has played `frame`, or has
// stopped: a position that stands still for kStillMs (a device with nothing
// left to play, or one whose clock is not real time) is not waited for.
// With the mutex held.
void AwaitPlayed(Output& o, int64_t frame) {
  HANDLE tick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!tick) return;
  int64_t last = PlayedFrames(o);
  DWORD still = 0;
  for (DWORD waited = 0; waited < kFadeWaitMs && still < kStillMs && last < frame; waited += 5) {
    WaitForSingleObject(tick, 5);
    const int64_t now = PlayedFrames(o);
    still = now == last ? still + 5 : 0;
    last = now;
  }
  CloseHandle(tick);
}

}  // namespace

mixer::Mixer& TheMixer() { return TheOutput().mixer; }

bool OpenSoundOutput() {
  Output& o = TheOutput();
  std::lock_guard lock(o.mutex);
  if (o.state == State::NotOpened) o.state = Start(o) ? State::Playing : State::NoDevice;
  return o.state == State::Playing;
}

bool SoundPlaying() {
  Output& o = TheOutput();
  std::lock_guard lock(o.mutex);
  return o.state == State::Playing;
}

int64_t SoundCommandFrame() {
  Output& o = TheOutput();
  std::lock_guard lock(o.mutex);
  return o.state == State::Playing ? PlayedFrames(o) + kAhead : 0;
}

void CloseSoundOutput() {
  Output& o = TheOutput();
  std::lock_guard lock(o.mutex);
  const State was = o.state;
  o.state = State::Closed;
  if (was != State::Playing) return;
  // What still plays fades out rather than breaking off with a click.
  if (o.voices.load(std::memory_order_acquire) > 0) {
    const int64_t at = PlayedFrames(o) + kAhead;
    o.mixer.StopAll(at);
    AwaitPlayed(o, at + mixer::kFadeFrames);
  }
  // The device stops while the feeding thread still runs: one whose clock
  // is virtual (the recorder's) first takes what is due up to its clock,
  // which the thread mixes.
  waveOutReset(o.device);
  o.quit.store(true, std::memory_order_release);
  SetEvent(o.wake);
  // A thread that does not end in time still uses the device: it is left
  // as it is for the process's end.
  if (WaitForSingleObject(o.thread, kThreadEndWaitMs) != WAIT_OBJECT_0) return;
  // And the blocks it queued meanwhile come back.
  waveOutReset(o.device);
  for (WAVEHDR& h : o.headers) waveOutUnprepareHeader(o.device, &h, sizeof h);
  waveOutClose(o.device);
  CloseHandle(o.thread);
  CloseHandle(o.wake);
}

}  // namespace tesselo
