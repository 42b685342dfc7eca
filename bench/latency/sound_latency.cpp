// tesselo-sound-latency: the time from PlayTone to the tone's first sample
// on the sound server, heard on a sink's monitor. It records the monitor
// with libpulse in small pieces, each stamped when it arrives; a sample
// arrived as many frames before its piece's stamp as follow it in the
// piece. The monitor's own recording latency is not taken off, so every
// figure is an upper bound. scripts/measure-sound-latency runs it on a
// private server with a null sink.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sound_output.h"
#include "tesselo.h"

// Left empty because this program has its own main and calls PlayTone directly.
void RunDemo(void) {}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kPieceFrames = 96;  // 2 ms
constexpr int16_t kHeard = 1000;

const char kUsage[] =
    "usage: tesselo-sound-latency [--tones N] [--monitor SOURCE]\n"
    "Plays N tones (20) through the library, one every 300 ms, and prints how long\n"
    "each took from PlayTone to its first sample on the sound server's SOURCE\n"
    "(default: the monitor of the default sink). The first tone opens the device.\n";

// Shared by two threads: main sets waiting to arm the listener, which fills atNs and then clears
// waiting; stop ends the listener.
struct Heard {
  std::atomic<bool> waiting{false};
  std::atomic<int64_t> atNs{0};  // when the first loud sample arrived
  std::atomic<bool> stop{false};
};

// Keeps reading while no tone is awaited, so that old sound does not pile up in the stream and
// make the next stamp late.
void Listen(pa_simple* monitor, Heard& heard) {
  std::vector<int16_t> piece(kPieceFrames);
  while (!heard.stop.load()) {
    int error = 0;
    if (pa_simple_read(monitor, piece.data(), piece.size() * 2, &error) < 0) {
      std::fprintf(stderr, "tesselo-sound-latency: reading the monitor failed: %s\n", pa_strerror(error));
      std::exit(1);
    }
    const int64_t now = Clock::now().time_since_epoch().count();
    if (!heard.waiting.load()) continue;
    for (int i = 0; i < kPieceFrames; ++i) {
      if (std::abs(piece[i]) < kHeard) continue;
      // The stamp belongs to the end of the piece, so the frames from i on are taken off: 96 at i
      // = 0 make 2,000,000 ns, one at i = 95 makes 20,833 ns. The product needs 64 bits.
      const int64_t after = int64_t{kPieceFrames - i} * 1000000000 / kRate;
      // Stored before waiting is cleared, so once main sees waiting false it reads this tone's
      // time.
      heard.atNs.store(now - after);
      heard.waiting.store(false);
      break;
    }
  }
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// middle two: index 2 of 4.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int tones = 20;
  std::string monitor = "@DEFAULT_MONITOR@";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if ((arg == "--tones" || arg == "--monitor") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--monitor") {
        monitor = value;
      } else if ((tones = std::atoi(value.c_str())) < 1 || tones > 1000) {
        std::fprintf(stderr, "tesselo-sound-latency: --tones '%s' is not a number from 1 to 1000\n", value.c_str());
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "tesselo-sound-latency: unknown argument '%s' (see --help)\n", arg.c_str());
    return 2;
  }
  const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  // In bytes: 96 frames of one 16-bit channel are 192. Larger fragments would arrive less often
  // and make the stamps coarser.
  attr.fragsize = kPieceFrames * 2;
  int error = 0;
  pa_simple* source = pa_simple_new(nullptr, "tesselo-sound-latency", PA_STREAM_RECORD, monitor.c_str(),
                                    "monitor", &sampleFormat, nullptr, &attr, &error);
  if (!source) {
    std::fprintf(stderr, "tesselo-sound-latency: cannot record %s: %s\n", monitor.c_str(), pa_strerror(error));
    return 1;
  }
  Heard heard;
  std::thread listener(Listen, source, std::ref(heard));
  std::vector<double> ms;
  for (int t = 0; t < tones; ++t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Armed before the clock is read and the tone played, so the listener cannot miss an early
    // sample.
    heard.waiting.store(true);
    const int64_t called = Clock::now().time_since_epoch().count();
    PlayTone(1000, 100, 50);

    const auto until = Clock::now() + std::chrono::seconds(2);
    while (heard.waiting.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The exchange settles a tie at the deadline: if the listener cleared waiting first, it
    // returns false and the tone counts.
    if (heard.waiting.exchange(false)) {
      std::fprintf(stderr, "tesselo-sound-latency: tone %d was not heard within 2 s\n", t + 1);
      return 1;
    }
    ms.push_back(static_cast<double>(heard.atNs.load() - called) / 1e6);
    std::fprintf(stderr, "\rtone %d of %d", t + 1, tones);
  }
  std::fprintf(stderr, "\n");
  heard.stop.store(true);
  // The listener must be done with the stream before it is freed.
  listener.join();
  pa_simple_free(source);
  tesselo::CloseSoundOutput();
  // ms has at least one entry, since tones is at least 1 and an unheard tone returns early; with
  // --tones 1, rest is empty.
  std::vector<double> rest(ms.begin() + 1, ms.end());
  std::printf("first tone (opens the device): %.1f ms\n", ms[0]);
  if (!rest.empty())
    std::printf("later tones: median %.1f ms, at most %.1f ms, over %zu tones\n", Median(rest),
                *std::max_element(rest.begin(), rest.end()), rest.size());
  return 0;
}
