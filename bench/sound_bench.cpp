// The mixer: one second of sound at 48 kHz with 16 sounds playing at once,
// mixed in the device's blocks of 5 ms. An iteration is one second of
// sound, so its time is the share of a core that mixing takes: 10 ms is 1 %.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "mixer/mixer.h"

namespace {

using namespace tesselo::mixer;

constexpr int kBlock = 5 * kFramesPerMs;

std::shared_ptr<const Clip> Noise(int frames) {
  auto clip = std::make_shared<Clip>();
  uint32_t x = 1;
  for (int i = 0; i < 2 * frames; ++i) {
    x = x * 1664525u + 1013904223u;
    clip->samples.push_back(static_cast<int16_t>(x >> 20));
  }
  return clip;
}

// args: tones, clips (16 in all).
void BM_Mix(benchmark::State& state) {
  const auto tones = static_cast<int>(state.range(0)), clips = static_cast<int>(state.range(1));
  Mixer mixer;
  const auto clip = Noise(30 * kRate);
  auto refill = [&] {
    for (size_t v = mixer.Voices(); v < static_cast<size_t>(tones + clips); ++v)
      mixer.Play(mixer.Next(), static_cast<int>(v) < tones
                                   ? ToneVoice(220.0 + 37 * v, int64_t{3600} * kRate, 0.05f)
                                   : ClipVoice(clip, 0.05f));
  };
  refill();
  std::vector<int16_t> block(static_cast<size_t>(kBlock) * kChannels);
  for (auto _ : state) {
    for (int at = 0; at < kRate; at += kBlock) mixer.Render(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    if (mixer.Voices() < static_cast<size_t>(tones + clips)) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Mix)->Args({16, 0})->Args({0, 16})->Args({8, 8})->Unit(benchmark::kMillisecond);

// Nothing playing: what the feeding thread costs between sounds.
void BM_MixSilence(benchmark::State& state) {
  Mixer mixer;
  std::vector<int16_t> block(static_cast<size_t>(kBlock) * kChannels);
  for (auto _ : state) {
    for (int at = 0; at < kRate; at += kBlock) mixer.Render(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_MixSilence)->Unit(benchmark::kMillisecond);

}  // namespace
