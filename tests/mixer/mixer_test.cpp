// The mix: each command at its exact frame, tones of the right pitch,
// length and height, clips sample for sample, sums clipped, fades and the
// master volume, and the most voices at once.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "mixer/mixer.h"
#include "sound_analysis.h"

namespace {

using namespace tesselo::mixer;

// Renders `frames` frames in blocks of `block`.
std::vector<int16_t> Render(Mixer& m, int frames, int block = 240) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  for (int at = 0; at < frames; at += block) m.Render(out.data() + at * 2, std::min(block, frames - at));
  return out;
}

std::shared_ptr<const Clip> Ramp(int frames) {
  auto clip = std::make_shared<Clip>();
  for (int i = 0; i < frames; ++i) {
    clip->samples.push_back(static_cast<int16_t>(i * 7 - 3000));
    clip->samples.push_back(static_cast<int16_t>(-i * 5 + 1000));
  }
  return clip;
}

// A clip at full volume comes out sample for sample from its frame on,
// however the mix is cut into blocks.
TEST(Mixer, PlaysAClipFromItsExactFrameSampleForSample) {
  for (int block : {1, 97, 240, 1024}) {
    Mixer m;
    const auto clip = Ramp(500);
    m.Play(333, ClipVoice(clip, 1.0f));
    const auto out = Render(m, 1200, block);
    for (int f = 0; f < 1200; ++f) {
      const bool in = f >= 333 && f < 833;
      ASSERT_EQ(out[2 * f], in ? clip->samples[2 * (f - 333)] : 0) << "block " << block << " frame " << f;
      ASSERT_EQ(out[2 * f + 1], in ? clip->samples[2 * (f - 333) + 1] : 0) << "block " << block;
    }
  }
}

TEST(Mixer, ACommandForAFrameAlreadyMixedTakesEffectAtTheNext) {
  Mixer m;
  Render(m, 480);
  m.Play(100, ClipVoice(Ramp(10), 1.0f));
  const auto out = Render(m, 20);
  EXPECT_EQ(out[0], -3000);
  EXPECT_EQ(out[2 * 10], 0);
}

TEST(Mixer, ATonesPitchLengthAndHeight) {
  Mixer m;
  m.Play(0, ToneVoice(440, 48000 / 2, 0.5f));
  const auto out = Render(m, 48000);
  const auto left = test_support::Channel(out, 2, 0), right = test_support::Channel(out, 2, 1);
  EXPECT_EQ(left, right);
  const auto heard = test_support::WhereHeard(left, 0.0);
  EXPECT_LE(heard.first, 1u);  // the sine starts at 0
  EXPECT_LE(heard.last, 24000u);
  EXPECT_GE(heard.last, 24000u - 2);
  const std::span<const double> steady(left.data() + 480, 23000);
  EXPECT_NEAR(test_support::CrossingFrequency(steady, kRate), 440, 0.5);
  EXPECT_NEAR(test_support::Peak(steady), 0.5, 0.001);
  // It rises over 2 ms: no click at its start or end.
  EXPECT_LT(std::abs(left[0]), 0.01);
  EXPECT_LT(std::abs(left[23999]), 0.01);
}

// Two tones add up; each stays at its own pitch and height.
TEST(Mixer, TonesMixAndSumsBeyondFullScaleAreClipped) {
  Mixer m;
  m.Play(0, ToneVoice(440, 24000, 0.3f));
  m.Play(0, ToneVoice(660, 24000, 0.2f));
  auto out = Render(m, 24000);
  const auto left = test_support::Channel(out, 2, 0);
  const std::span<const double> steady(left.data() + 4800, 14400);
  EXPECT_NEAR(test_support::ToneAmplitude(steady, 440, kRate), 0.3, 0.005);
  EXPECT_NEAR(test_support::ToneAmplitude(steady, 660, kRate), 0.2, 0.005);
  EXPECT_LT(test_support::ToneAmplitude(steady, 550, kRate), 0.005);

  Mixer loud;
  auto full = std::make_shared<Clip>();
  full->samples = {30000, -30000, 30000, -30000};
  loud.Play(0, ClipVoice(full, 1.0f));
  loud.Play(0, ClipVoice(full, 1.0f));
  out = Render(loud, 2);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 32767, -32768}));
}

// StopAll fades out what plays at its frame over kFadeFrames and leaves
// what starts later alone.
TEST(Mixer, StopAllFadesOutWhatPlaysAtItsFrame) {
  Mixer m;
  auto flat = std::make_shared<Clip>();
  flat->samples.assign(2 * 10000, 10000);
  m.Play(0, ClipVoice(flat, 1.0f));
  m.StopAll(1000);
  m.Play(1000, ClipVoice(flat, 0.5f));
  const auto out = Render(m, 3000);
  EXPECT_EQ(out[2 * 999], 10000);
  EXPECT_EQ(out[2 * 1000], 15000);
  EXPECT_LT(out[2 * (1000 + kFadeFrames / 2)], 11000);
  EXPECT_GT(out[2 * (1000 + kFadeFrames / 2)], 9000);
  EXPECT_EQ(out[2 * (1000 + kFadeFrames)], 5000);
  EXPECT_EQ(out[2 * 2999], 5000);
  // Each step of the fade is small: no click.
  for (int f = 1000; f < 1000 + kFadeFrames; ++f)
    EXPECT_LE(std::abs(out[2 * f + 2] - out[2 * f]), 10000 / kFadeFrames + 2) << f;
}

TEST(Mixer, TheMasterVolumeScalesEverySoundAfterItsFrame) {
  Mixer m;
  auto flat = std::make_shared<Clip>();
  flat->samples.assign(2 * 5000, 8000);
  m.Play(0, ClipVoice(flat, 1.0f));
  m.SetMasterVolume(1000, 0.25f);
  m.SetMasterVolume(3000, 2.0f);  // beyond 1: full
  const auto out = Render(m, 5000);
  EXPECT_EQ(out[2 * 999], 8000);
  EXPECT_EQ(out[2 * (1000 + kFadeFrames)], 2000);
  EXPECT_EQ(out[2 * 2999], 2000);
  EXPECT_EQ(out[2 * (3000 + kFadeFrames)], 8000);
}

TEST(Mixer, VolumesGivenAgainAndAgainBeforeAnyMixKeepOneCommand) {
  Mixer m;
  auto flat = std::make_shared<Clip>();
  flat->samples.assign(2 * 1000, 8000);
  for (int i = 0; i < 100000; ++i) m.SetMasterVolume(0, i % 2 ? 0.5f : 1.0f);
  m.SetMasterVolume(0, 0.5f);
  m.Play(0, ClipVoice(flat, 1.0f));
  const auto out = Render(m, 1000);
  EXPECT_EQ(out[2 * 999], 4000);
}

// A voice beyond the most takes the place of the one that began first.
TEST(Mixer, AVoiceBeyondTheMostReplacesTheOldest) {
  Mixer m;
  auto unit = std::make_shared<Clip>();
  unit->samples.assign(2 * 100000, 100);
  for (size_t i = 0; i < kMostVoices; ++i) m.Play(static_cast<int64_t>(i), ClipVoice(unit, 1.0f));
  Render(m, 100);
  EXPECT_EQ(m.Voices(), kMostVoices);
  auto loud = std::make_shared<Clip>();
  loud->samples.assign(2 * 100000, 1000);
  m.Play(0, ClipVoice(loud, 1.0f));
  const auto out = Render(m, 10);
  EXPECT_EQ(m.Voices(), kMostVoices);
  EXPECT_EQ(out[0], 100 * static_cast<int>(kMostVoices - 1) + 1000);
}

}  // namespace
