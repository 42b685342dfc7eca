// The ALSA back end, for hosts with no sound server: the "default" PCM
// device through libasound, loaded at the first device that needs it. A
// thread of its own moves the queued sound into the device's buffer as
// room comes free. A device that fails while playing and cannot be brought
// back leaves the device playing silently.
#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#include "backend.h"
#include "shared_library.h"

namespace tesselo::platform {
namespace {

// The latency asked of the device, and the longest a wait for room lasts.
constexpr unsigned kLatencyUs = 30000;
constexpr int kWaitMs = 20;

#define TESSELO_ALSA_FUNCTIONS(X)                                                  \
  X(snd_pcm_open) X(snd_pcm_close) X(snd_pcm_set_params) X(snd_pcm_writei)         \
  X(snd_pcm_recover) X(snd_pcm_wait) X(snd_pcm_avail_update) X(snd_pcm_drop)       \
  X(snd_pcm_prepare) X(snd_strerror) X(snd_lib_error_set_handler)

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound's functions, loaded once.
struct Alsa : LoadedFunctions {
  TESSELO_ALSA_FUNCTIONS(TESSELO_FUNCTION_FIELD)
};

const Alsa& TheAlsa() {
  static const Alsa* alsa = LoadFunctions<Alsa>("libasound.so.2", [](void* library, Alsa& table) {
    TESSELO_ALSA_FUNCTIONS(TESSELO_FIND_FUNCTION)
    // The library would print its own lines on standard error for a
    // device that is not there; the reason given here says it once.
    if (table.loaded) table.snd_lib_error_set_handler(IgnoreAlsaError);
  });
  return *alsa;
}

class AlsaStream final : public SoundStream {
 public:
  AlsaStream(WaveDevice& device, const Alsa& alsa, snd_pcm_t* pcm)
      : device_(device), alsa_(alsa), pcm_(pcm), thread_([this] { Run(); }) {}

  ~AlsaStream() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    thread_.join();
    fallback_.reset();
    alsa_.snd_pcm_drop(pcm_);
    alsa_.snd_pcm_close(pcm_);
  }

  void Queued() override {
    std::lock_guard lock(mutex_);
    queued_.notify_all();
  }

  void Flush() override { flush_.store(true, std::memory_order_release); }

 private:
  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Brings the device back after an error; false when it stays broken.
  bool Recover(long error) {
    if (alsa_.snd_pcm_recover(pcm_, static_cast<int>(error), 1) >= 0) return true;
    ReportSoundLost(std::string("the ALSA device (") + alsa_.snd_strerror(static_cast<int>(error)) + ")");
    fallback_ = OpenSilentStream(device_);
    return false;
  }

  void Run() {
    const auto frameBytes = static_cast<size_t>(device_.format.frameBytes);
    std::vector<uint8_t> buffer(static_cast<size_t>(device_.format.rate / 100) * frameBytes);
    size_t pending = 0, at = 0;  // bytes taken and not yet written, from `at`
    while (!Stopping()) {
      if (flush_.exchange(false, std::memory_order_acq_rel)) {
        pending = 0;
        alsa_.snd_pcm_drop(pcm_);
        alsa_.snd_pcm_prepare(pcm_);
      }
      if (pending == 0) {
        at = 0;
        pending = TakeQueued(device_, buffer.data(), buffer.size());
        if (pending == 0) {
          std::unique_lock lock(mutex_);
          queued_.wait_for(lock, std::chrono::milliseconds(kWaitMs));
          continue;
        }
      }
      const int waited = alsa_.snd_pcm_wait(pcm_, kWaitMs);
      if (waited < 0 && !Recover(waited)) return;
      if (waited <= 0) continue;
      const snd_pcm_sframes_t written =
          alsa_.snd_pcm_writei(pcm_, buffer.data() + at, pending / frameBytes);
      if (written == -EAGAIN) continue;
      if (written < 0) {
        if (!Recover(written)) return;
        continue;
      }
      at += static_cast<size_t>(written) * frameBytes;
      pending -= static_cast<size_t>(written) * frameBytes;
    }
  }

  WaveDevice& device_;
  const Alsa& alsa_;
  snd_pcm_t* pcm_;
  std::mutex mutex_;  // guards stopping_
  std::condition_variable queued_;
  bool stopping_ = false;
  std::atomic<bool> flush_{false};
  std::unique_ptr<SoundStream> fallback_;  // the thread's own, once the device broke
  std::thread thread_;
};

std::unique_ptr<SoundStream> OpenAlsa(WaveDevice& device, std::string& why) {
  const Alsa& alsa = TheAlsa();
  if (!alsa.loaded) {
    why = alsa.why;
    return nullptr;
  }
  snd_pcm_t* pcm = nullptr;
  // Not waiting for a device another program holds.
  int error = alsa.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error >= 0)
    error = alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                    static_cast<unsigned>(device.format.channels),
                                    static_cast<unsigned>(device.format.rate), 1, kLatencyUs);
  if (error < 0) {
    why = std::string("cannot open the device \"default\" (") + alsa.snd_strerror(error) + ")";
    if (pcm) alsa.snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaStream>(device, alsa, pcm);
}

}  // namespace

const SoundBackend kAlsaBackend = {"ALSA", OpenAlsa};

}  // namespace tesselo::platform
