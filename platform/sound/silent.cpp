// The silent back end: takes the queued sound at the pace of real time and
// plays none of it. Windows on the headless back end get it, and a back end
// that lost its server goes on with it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "backend.h"

namespace tesselo::platform {
namespace {

// How often the silent clock takes what has become due.
constexpr auto kTick = std::chrono::milliseconds(5);

class SilentStream final : public SoundStream {
 public:
  explicit SilentStream(WaveDevice& device) : device_(device), thread_([this] { Run(); }) {}

  ~SilentStream() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Queued() override {}

 private:
  void Run() {
    const auto start = std::chrono::steady_clock::now();
    const auto frameBytes = static_cast<size_t>(device_.format.frameBytes);
    std::vector<uint8_t> scratch;
    int64_t taken = 0;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kTick, [&] { return stopping_; })) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      const int64_t due =
          std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() *
              device_.format.rate / 1000000 - taken;
      if (due <= 0) continue;
      // The clock goes on while nothing is queued, as a device's does; after
      // a long stall (the process stopped) what fell due is taken in pieces.
      const int64_t piece = std::min<int64_t>(due, device_.format.rate / 5);
      scratch.resize(static_cast<size_t>(piece) * frameBytes);
      lock.unlock();
      TakeQueued(device_, scratch.data(), scratch.size());
      lock.lock();
      taken += piece;
    }
  }

  WaveDevice& device_;
  std::mutex mutex_;  // guards stopping_
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

std::unique_ptr<SoundStream> OpenSilent(WaveDevice& device, std::string&) {
  return std::make_unique<SilentStream>(device);
}

}  // namespace

const SoundBackend kSilentBackend = {"silent", OpenSilent};

std::unique_ptr<SoundStream> OpenSilentStream(WaveDevice& device) {
  return std::make_unique<SilentStream>(device);
}

}  // namespace tesselo::platform
