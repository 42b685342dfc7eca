// One sound being mixed: a tone or a clip, and how it adds into a mix.
#pragma once

#include <cstdint>
#include <memory>

#include "clip.h"

namespace tesselo::mixer {

// A voice that is stopped fades out over this many frames (5 ms), and a
// tone rises and falls over at most kToneRampFrames (2 ms), so that no
// sound starts or ends with a click.
inline constexpr int kFadeFrames = 240;
inline constexpr int kToneRampFrames = 96;

struct Voice {
  int64_t start = 0;  // the frame of the mix at which it began
  float gain = 1;     // its volume: 0 to 1 of full scale
  // A tone: a sine wave, `length` frames long. Its phase turns by the
  // unit step (stepRe, stepIm) each frame: (re, im) is e^(i * phase).
  bool tone = false;
  double re = 1, im = 0, stepRe = 1, stepIm = 0;
  int64_t length = 0;
  // A clip: shared with the program's sound, which may be freed meanwhile.
  std::shared_ptr<const Clip> clip;
  int64_t played = 0;  // frames mixed so far
  // While stopping: frames of the fade left; -1 while it plays on.
  int fadeLeft = -1;
};

// A tone of `frequency` Hz, `frames` long, at `gain`.
Voice ToneVoice(double frequency, int64_t frames, float gain);
// A clip from its first frame, at `gain`.
Voice ClipVoice(std::shared_ptr<const Clip> clip, float gain);

// Adds the voice's next `count` frames into `mix` (left and right a frame,
// in units of one 16-bit step). False once the voice has ended: its last
// frame is mixed, or its fade is over.
bool AddVoice(Voice& voice, float* mix, int count);

}  // namespace tesselo::mixer
