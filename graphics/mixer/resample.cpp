#include "resample.h"

#include <algorithm>
#include <cstdint>

namespace tesselo::mixer {
namespace {

// The file's samples as 16-bit stereo frames at the file's rate.
std::vector<int16_t> Widened(const WavSamples& s) {
  std::vector<int16_t> out(s.frames * kChannels);
  const uint8_t* p = s.data.data();
  const size_t bytes = static_cast<size_t>(s.bits / 8);
  for (size_t f = 0; f < s.frames; ++f) {
    for (int c = 0; c < kChannels; ++c) {
      const uint8_t* at = p + (f * s.channels + (s.channels == 2 ? c : 0)) * bytes;
      out[f * kChannels + c] = bytes == 1
                                   ? static_cast<int16_t>((at[0] - 128) * 256)
                                   : static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
    }
  }
  return out;
}

// Each frame replaced by the mean of the `width` frames around it, so that
// what lies above the mixer's half rate is damped before frames are left out.
std::vector<int16_t> RunningMean(const std::vector<int16_t>& in, int width) {
  const auto frames = static_cast<int64_t>(in.size() / kChannels);
  std::vector<int16_t> out(in.size());
  const int64_t before = (width - 1) / 2, after = width / 2;
  for (int c = 0; c < kChannels; ++c) {
    int64_t sum = 0, count = 0;
    // The window of frame f is [f - before, f + after], cut to the clip.
    for (int64_t f = 0; f < std::min(after, frames); ++f, ++count) sum += in[f * kChannels + c];
    for (int64_t f = 0; f < frames; ++f) {
      if (f + after < frames) {
        sum += in[(f + after) * kChannels + c];
        ++count;
      }
      if (f - before - 1 >= 0) {
        sum -= in[(f - before - 1) * kChannels + c];
        --count;
      }
      out[f * kChannels + c] = static_cast<int16_t>(sum / count);
    }
  }
  return out;
}

// a / b rounded to the nearest whole number, halves up; b > 0.
int64_t RoundedQuotient(int64_t a, int64_t b) {
  int64_t n = a + b / 2;
  return n >= 0 ? n / b : -((-n + b - 1) / b);
}

}  // namespace

Clip ToClip(const WavSamples& samples) {
  Clip clip;
  std::vector<int16_t> in = Widened(samples);
  const int64_t rate = samples.rate;
  if (rate == kRate) {
    clip.samples = std::move(in);
    return clip;
  }
  if (rate > kRate) {
    // Twice: a triangle as wide as two output frames.
    const auto width = static_cast<int>(RoundedQuotient(rate, kRate));
    in = RunningMean(RunningMean(in, width), width);
  }
  const auto frames = static_cast<int64_t>(samples.frames);
  const int64_t outFrames = (frames * kRate + rate - 1) / rate;
  clip.samples.resize(static_cast<size_t>(outFrames) * kChannels);
  for (int64_t k = 0; k < outFrames; ++k) {
    // Output frame k lies at k * rate / kRate input frames.
    const int64_t at = k * rate;
    const int64_t i = at / kRate, frac = at % kRate;
    const int64_t j = i + 1 < frames ? i + 1 : i;
    for (int c = 0; c < kChannels; ++c) {
      const int64_t a = in[i * kChannels + c], b = in[j * kChannels + c];
      clip.samples[k * kChannels + c] =
          static_cast<int16_t>(RoundedQuotient(a * kRate + (b - a) * frac, kRate));
    }
  }
  return clip;
}

}  // namespace tesselo::mixer
