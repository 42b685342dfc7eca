// The mixer's sample format, and a sound ready to mix in it.
//
// The mixer is a layer of its own: plain C++ with no platform calls, so that
// the same code mixes on every host, and its tests and benchmarks run it
// without a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselo::mixer {

// Every sound is mixed at this rate, in stereo, and leaves the mixer as
// signed 16-bit samples, left then right.
inline constexpr int kRate = 48000;
inline constexpr int kChannels = 2;
inline constexpr int kFramesPerMs = kRate / 1000;

// A sound converted to the mixer's format: interleaved left and right
// samples, two per frame.
struct Clip {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / kChannels; }
};

}  // namespace tesselo::mixer
