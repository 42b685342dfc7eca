// Samples of any rate and layout turned into a clip in the mixer's format.
#pragma once

#include "clip.h"
#include "wav_file.h"

namespace tesselo::mixer {

// Converts a WAV file's samples to the mixer's rate and layout: 8-bit
// samples are widened (128 is silence), a mono channel goes to both sides,
// and another rate is resampled by straight-line interpolation between
// neighbouring frames, after a running mean (taken twice) over the frames
// that each output frame spans when the rate is higher than the mixer's,
// which damps what the mixer's rate cannot hold. A clip of
// n frames at rate r has ceil(n * kRate / r) frames; at kRate the 16-bit
// samples come out unchanged.
Clip ToClip(const WavSamples& samples);

}  // namespace tesselo::mixer
