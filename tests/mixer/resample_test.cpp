// Clips from files of every layout: widened, spread to both sides, and at
// other rates resampled to the mixer's with the pitch and length kept.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mixer/resample.h"
#include "sound_analysis.h"

namespace {

using tesselo::mixer::Clip;
using tesselo::mixer::kRate;
using tesselo::mixer::ToClip;
using tesselo::mixer::WavSamples;

WavSamples Samples(int rate, int channels, int bits, const std::vector<uint8_t>& data) {
  WavSamples s;
  s.rate = rate;
  s.channels = channels;
  s.bits = bits;
  s.frames = data.size() / static_cast<size_t>(channels * bits / 8);
  s.data = data;
  return s;
}

// A 16-bit mono sine of `frequency` Hz, `frames` long, at `rate`.
std::vector<uint8_t> Sine(int rate, double frequency, int frames, double amplitude) {
  std::vector<uint8_t> b;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 *
                                                    std::sin(2 * std::numbers::pi * frequency * i / rate)));
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  return b;
}

TEST(Resample, SixteenBitStereoAtTheMixersRateComesOutUnchanged) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 400; ++i) data.push_back(static_cast<uint8_t>(i * 37 + 11));
  const Clip clip = ToClip(Samples(kRate, 2, 16, data));
  ASSERT_EQ(clip.samples.size(), 200u);
  for (size_t i = 0; i < clip.samples.size(); ++i)
    ASSERT_EQ(static_cast<uint16_t>(clip.samples[i]), data[2 * i] | data[2 * i + 1] << 8) << i;
}

TEST(Resample, WidensEightBitSamplesAndSpreadsMonoToBothSides) {
  const std::vector<uint8_t> data = {0, 64, 128, 192, 255};
  const Clip clip = ToClip(Samples(kRate, 1, 8, data));
  const int16_t expected[] = {-32768, -16384, 0, 16384, 32512};
  ASSERT_EQ(clip.Frames(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(clip.samples[2 * i], expected[i]);
    EXPECT_EQ(clip.samples[2 * i + 1], expected[i]);
  }
}

// A sine at each rate keeps its pitch, its loudness and its length; the
// running mean before leaving frames out damps a tone above the mixer's
// half rate instead of folding it down.
TEST(Resample, KeepsPitchAndLengthAtEachRate) {
  for (int rate : {8000, 11025, 22050, 44100, 96000, 192000}) {
    const int frames = rate / 2;  // half a second
    const Clip clip = ToClip(Samples(rate, 1, 16, Sine(rate, 1000, frames, 0.5)));
    EXPECT_EQ(clip.Frames(), static_cast<size_t>((int64_t{frames} * kRate + rate - 1) / rate)) << rate;
    const auto left = test_support::Channel(clip.samples, 2, 0);
    EXPECT_NEAR(test_support::CrossingFrequency(left, kRate), 1000, 1) << rate;
    // Straight lines between frames lose a little of a tone near the
    // file's half rate: 5 % of 1 kHz at 8000 Hz.
    EXPECT_NEAR(test_support::ToneAmplitude(left, 1000, kRate), 0.5, rate < 20000 ? 0.03 : 0.01)
        << rate;
  }
  // 40 kHz would fold down to 8 kHz at the mixer's rate.
  const Clip high = ToClip(Samples(192000, 1, 16, Sine(192000, 40000, 19200, 0.5)));
  const auto left = test_support::Channel(high.samples, 2, 0);
  EXPECT_LT(test_support::ToneAmplitude(left, 8000, kRate), 0.03);
}

}  // namespace
