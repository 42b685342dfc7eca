// The PulseAudio back end: a playback stream on the desktop's sound server
// (PulseAudio, or PipeWire's PulseAudio service), through libpulse, loaded
// at the first device. The server asks for sound as it plays, and each
// request takes the device's queued blocks. A server that is gone, or does
// not answer within kConnectTimeout, lets the next back end try; one lost
// while playing leaves the device playing silently.
#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "backend.h"
#include "shared_library.h"

namespace tesselo::platform {
namespace {

// How long connecting to the server, and opening the stream, may take.
constexpr long kConnectTimeoutUs = 2000000;
// The latency asked of the server, and the least it asks for at once.
constexpr int kTargetMs = 20;
constexpr int kRequestMs = 10;

#define TESSELO_PULSE_FUNCTIONS(X)                                                             \
  X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)      \
  X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)    \
  X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api) \
  X(pa_context_new) X(pa_context_set_state_callback) X(pa_context_connect)                    \
  X(pa_context_get_state) X(pa_context_disconnect) X(pa_context_unref) X(pa_context_errno)    \
  X(pa_strerror) X(pa_stream_new) X(pa_stream_set_state_callback)                             \
  X(pa_stream_set_write_callback) X(pa_stream_connect_playback) X(pa_stream_get_state)        \
  X(pa_stream_writable_size) X(pa_stream_write) X(pa_stream_flush) X(pa_stream_disconnect)    \
  X(pa_stream_unref) X(pa_operation_unref)

// libpulse's functions, loaded once.
struct Pulse : LoadedFunctions {
  TESSELO_PULSE_FUNCTIONS(TESSELO_FUNCTION_FIELD)
};

const Pulse& ThePulse() {
  static const Pulse* pulse = LoadFunctions<Pulse>(
      "libpulse.so.0", [](void* library, Pulse& table) { TESSELO_PULSE_FUNCTIONS(TESSELO_FIND_FUNCTION) });
  return *pulse;
}

class PulseStream final : public SoundStream {
 public:
  PulseStream(WaveDevice& device, const Pulse& pa) : device_(device), pa_(pa) {}

  ~PulseStream() override {
    if (loop_) pa_.pa_threaded_mainloop_stop(loop_);
    // With the loop stopped no callback runs; the fallback stops first.
    fallback_.reset();
    // Leaving the server is no loss of it.
    if (stream_) {
      pa_.pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_.pa_stream_disconnect(stream_);
      pa_.pa_stream_unref(stream_);
    }
    if (context_) {
      pa_.pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_.pa_context_disconnect(context_);
      pa_.pa_context_unref(context_);
    }
    if (loop_) pa_.pa_threaded_mainloop_free(loop_);
  }

  bool Open(std::string& why);

  void Queued() override {
    if (lost_.load(std::memory_order_acquire)) return;
    pa_.pa_threaded_mainloop_lock(loop_);
    if (pa_.pa_stream_get_state(stream_) == PA_STREAM_READY)
      Fill(pa_.pa_stream_writable_size(stream_));
    pa_.pa_threaded_mainloop_unlock(loop_);
  }

  void Flush() override {
    if (lost_.load(std::memory_order_acquire)) return;
    pa_.pa_threaded_mainloop_lock(loop_);
    if (pa_operation* o = pa_.pa_stream_flush(stream_, nullptr, nullptr)) pa_.pa_operation_unref(o);
    pa_.pa_threaded_mainloop_unlock(loop_);
  }

 private:
  // Writes up to `bytes` of the queued sound to the server. With the loop's lock.
  void Fill(size_t bytes) {
    while (bytes >= static_cast<size_t>(device_.format.frameBytes)) {
      const size_t got = TakeQueued(device_, buffer_.data(), std::min(bytes, buffer_.size()));
      if (got == 0) return;
      pa_.pa_stream_write(stream_, buffer_.data(), got, nullptr, 0, PA_SEEK_RELATIVE);
      bytes -= got;
    }
  }

  std::string Error() const { return pa_.pa_strerror(pa_.pa_context_errno(context_)); }

  // A server lost while playing: the device goes on at the pace of a
  // silent clock. On the loop's thread.
  void Lose() {
    if (!ready_ || lost_.exchange(true)) return;
    ReportSoundLost("the sound server (" + Error() + ")");
    fallback_ = OpenSilentStream(device_);
  }

  static void OnContext(pa_context* context, void* self) {
    auto* s = static_cast<PulseStream*>(self);
    const pa_context_state_t state = s->pa_.pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) s->Lose();
    s->pa_.pa_threaded_mainloop_signal(s->loop_, 0);
  }

  static void OnStream(pa_stream* stream, void* self) {
    auto* s = static_cast<PulseStream*>(self);
    const pa_stream_state_t state = s->pa_.pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) s->Lose();
    s->pa_.pa_threaded_mainloop_signal(s->loop_, 0);
  }

  static void OnWrite(pa_stream*, size_t bytes, void* self) {
    static_cast<PulseStream*>(self)->Fill(bytes);
  }

  static void OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* s = static_cast<PulseStream*>(self);
    s->timedOut_ = true;
    s->pa_.pa_threaded_mainloop_signal(s->loop_, 0);
  }

  // Waits, with the loop's lock, until `done` holds, `failed` holds or the
  // time is up; true when done.
  template <typename Done, typename Failed>
  bool AwaitState(Done done, Failed failed) {
    while (!done()) {
      if (failed() || timedOut_) return false;
      pa_.pa_threaded_mainloop_wait(loop_);
    }
    return true;
  }

  WaveDevice& device_;
  const Pulse& pa_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 14);
  bool timedOut_ = false;  // the loop's lock guards it and ready_
  bool ready_ = false;
  std::atomic<bool> lost_{false};
  std::unique_ptr<SoundStream> fallback_;  // made on the loop's thread once lost
};

// The program's name, as the server's list of clients shows it.
const char* ProgramName() { return program_invocation_short_name; }

bool PulseStream::Open(std::string& why) {
  loop_ = pa_.pa_threaded_mainloop_new();
  if (!loop_) {
    why = "cannot make libpulse's loop";
    return false;
  }
  pa_mainloop_api* api = pa_.pa_threaded_mainloop_get_api(loop_);
  context_ = pa_.pa_context_new(api, ProgramName());
  if (!context_) {
    why = "cannot make a libpulse context";
    return false;
  }
  pa_.pa_context_set_state_callback(context_, OnContext, this);
  if (pa_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    why = Error();
    return false;
  }
  pa_.pa_threaded_mainloop_lock(loop_);
  if (pa_.pa_threaded_mainloop_start(loop_) < 0) {
    pa_.pa_threaded_mainloop_unlock(loop_);
    why = "cannot start libpulse's loop";
    return false;
  }
  timeval deadline{};
  gettimeofday(&deadline, nullptr);
  deadline.tv_usec += kConnectTimeoutUs;
  deadline.tv_sec += deadline.tv_usec / 1000000;
  deadline.tv_usec %= 1000000;
  pa_time_event* timer = api->time_new(api, &deadline, OnTimeout, this);
  const bool connected = AwaitState(
      [&] { return pa_.pa_context_get_state(context_) == PA_CONTEXT_READY; },
      [&] { return !PA_CONTEXT_IS_GOOD(pa_.pa_context_get_state(context_)); });
  bool playing = false;
  if (!connected) {
    why = timedOut_ ? "the sound server did not answer within 2 s" : Error();
  } else {
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, static_cast<uint32_t>(device_.format.rate),
                              static_cast<uint8_t>(device_.format.channels)};
    stream_ = pa_.pa_stream_new(context_, "sound", &sampleFormat, nullptr);
    if (!stream_) {
      why = Error();
    } else {
      const auto bytesPerMs = static_cast<uint32_t>(device_.format.rate / 1000 * device_.format.frameBytes);
      pa_buffer_attr attr{};
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.tlength = bytesPerMs * kTargetMs;
      attr.prebuf = static_cast<uint32_t>(-1);
      attr.minreq = bytesPerMs * kRequestMs;
      attr.fragsize = static_cast<uint32_t>(-1);
      pa_.pa_stream_set_state_callback(stream_, OnStream, this);
      pa_.pa_stream_set_write_callback(stream_, OnWrite, this);
      const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
      if (pa_.pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        why = Error();
      } else {
        playing = AwaitState(
            [&] { return pa_.pa_stream_get_state(stream_) == PA_STREAM_READY; },
            [&] { return !PA_STREAM_IS_GOOD(pa_.pa_stream_get_state(stream_)); });
        if (!playing) why = timedOut_ ? "the sound server did not answer within 2 s" : Error();
      }
    }
  }
  api->time_free(timer);
  ready_ = playing;
  pa_.pa_threaded_mainloop_unlock(loop_);
  return playing;
}

std::unique_ptr<SoundStream> OpenPulse(WaveDevice& device, std::string& why) {
  const Pulse& pa = ThePulse();
  if (!pa.loaded) {
    why = pa.why;
    return nullptr;
  }
  auto stream = std::make_unique<PulseStream>(device, pa);
  if (!stream->Open(why)) return nullptr;
  return stream;
}

}  // namespace

const SoundBackend kPulseBackend = {"PulseAudio", OpenPulse};

}  // namespace tesselo::platform
