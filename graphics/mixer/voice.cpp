#include "voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tesselo::mixer {
namespace {

// A tone's phase is brought back onto the unit circle this often (in its own
// frames, so that the samples never depend on how the mix is cut up).
constexpr int64_t kRenormalizeEvery = 1024;

// Full scale of a 16-bit sample.
constexpr float kFullScale = 32767.0f;

// The tone's rise and fall at frame n of its length.
float ToneEnvelope(int64_t n, int64_t length) {
  const double ramp = static_cast<double>(std::min<int64_t>(kToneRampFrames, length / 2));
  if (ramp < 1) return 1;
  const double up = (static_cast<double>(n) + 0.5) / ramp;
  const double down = (static_cast<double>(length - n) - 0.5) / ramp;
  return static_cast<float>(std::min({1.0, up, down}));
}

// The stopping fade's factor at the next frame.
float FadeFactor(int fadeLeft) {
  return fadeLeft < 0 ? 1.0f : static_cast<float>(fadeLeft) / kFadeFrames;
}

// Turns the tone's phase one frame on.
void Step(Voice& v) {
  const double re = v.re * v.stepRe - v.im * v.stepIm;
  v.im = v.re * v.stepIm + v.im * v.stepRe;
  v.re = re;
}

bool AddTone(Voice& v, float* mix, int count) {
  const int64_t ramp = std::min<int64_t>(kToneRampFrames, v.length / 2);
  int n = 0;
  while (n < count && v.played < v.length) {
    if (v.played % kRenormalizeEvery == 0) {
      const double r = std::sqrt(v.re * v.re + v.im * v.im);
      v.re /= r;
      v.im /= r;
    }
    // A run of frames up to the next of: the block's end, the tone's end,
    // the next renormalization, the end of its rise, the start of its fall.
    int64_t until = std::min(v.length, v.played + (count - n));
    until = std::min(until, (v.played / kRenormalizeEvery + 1) * kRenormalizeEvery);
    until = std::min(until, v.played < ramp ? ramp : v.played < v.length - ramp ? v.length - ramp : until);
    const int frames = static_cast<int>(until - v.played);
    float* out = mix + 2 * n;
    if (v.fadeLeft < 0 && v.played >= ramp && v.played < v.length - ramp) {
      // Between its rise and fall, and not stopping: one height.
      const float g = v.gain * kFullScale;
      for (int i = 0; i < frames; ++i) {
        const float s = static_cast<float>(v.im) * g;
        out[2 * i] += s;
        out[2 * i + 1] += s;
        Step(v);
      }
    } else {
      for (int i = 0; i < frames; ++i) {
        const float g = v.gain * FadeFactor(v.fadeLeft) * ToneEnvelope(v.played + i, v.length);
        const float s = static_cast<float>(v.im) * g * kFullScale;
        out[2 * i] += s;
        out[2 * i + 1] += s;
        Step(v);
        if (v.fadeLeft > 0 && --v.fadeLeft == 0) {
          v.played += i + 1;
          return false;
        }
      }
    }
    v.played = until;
    n += frames;
  }
  return v.played < v.length;
}

bool AddClip(Voice& v, float* mix, int count) {
  const auto frames = static_cast<int64_t>(v.clip->Frames());
  const int16_t* s = v.clip->samples.data() + v.played * kChannels;
  const int n = static_cast<int>(std::min<int64_t>(count, frames - v.played));
  if (v.fadeLeft < 0) {
    for (int i = 0; i < 2 * n; ++i) mix[i] += static_cast<float>(s[i]) * v.gain;
    v.played += n;
    return v.played < frames;
  }
  for (int i = 0; i < n; ++i) {
    const float g = v.gain * FadeFactor(v.fadeLeft);
    mix[2 * i] += static_cast<float>(s[2 * i]) * g;
    mix[2 * i + 1] += static_cast<float>(s[2 * i + 1]) * g;
    ++v.played;
    if (--v.fadeLeft == 0) return false;
  }
  return v.played < frames;
}

}  // namespace

Voice ToneVoice(double frequency, int64_t frames, float gain) {
  Voice v;
  v.tone = true;
  v.gain = gain;
  v.length = frames;
  const double step = 2 * std::numbers::pi * frequency / kRate;
  v.stepRe = std::cos(step);
  v.stepIm = std::sin(step);
  return v;
}

Voice ClipVoice(std::shared_ptr<const Clip> clip, float gain) {
  Voice v;
  v.gain = gain;
  v.clip = std::move(clip);
  return v;
}

bool AddVoice(Voice& voice, float* mix, int count) {
  if (voice.fadeLeft == 0) return false;
  return voice.tone ? AddTone(voice, mix, count) : AddClip(voice, mix, count);
}

}  // namespace tesselo::mixer
