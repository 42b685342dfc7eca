// The mix: the voices that play, the commands that start and stop them, and
// the master volume, rendered frame by frame into 16-bit stereo.
//
// Every command names the frame of the mix at which it takes effect, so
// that what is heard depends only on the commands and their frames, never
// on when the thread that renders gets to run: a command whose frame is
// already mixed takes effect at the first frame that is not.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "voice.h"

namespace tesselo::mixer {

// At most this many voices play at once: a voice started beyond them takes
// the place of the one that began first.
inline constexpr size_t kMostVoices = 32;

class Mixer {
 public:
  // Commands, from any thread. `at` is a frame of the mix.
  void Play(int64_t at, Voice voice);
  // Fades out every voice that plays at `at` (kFadeFrames long).
  void StopAll(int64_t at);
  // The master volume, 0 to 1 (1 at the start), reached kFadeFrames after
  // `at`. Replaces a volume for the same frame given just before.
  void SetMasterVolume(int64_t at, float volume);

  // Mixes the next `frames` frames into `out` (left and right 16-bit samples
  // a frame; sums beyond full scale are clipped). One thread renders.
  void Render(int16_t* out, int frames);
  // The first frame not yet rendered. Only for the rendering thread.
  int64_t Next() const { return next_; }
  // Voices playing. Only for the rendering thread.
  size_t Voices() const { return voices_.size(); }

 private:
  enum class Kind { Play, StopAll, Volume };
  struct Command {
    int64_t at;
    uint64_t order;
    Kind kind;
    Voice voice;
    float volume;
  };
  void Queue(Command command);
  void Apply(Command& command);
  void MixSpan(int16_t* out, int frames);

  std::mutex mutex_;               // guards pending_ and order_
  std::vector<Command> pending_;   // commands not yet due
  uint64_t order_ = 0;
  // The rendering thread's own.
  std::vector<Command> due_;
  std::vector<Voice> voices_;
  std::vector<float> mix_;
  int64_t next_ = 0;
  float master_ = 1, masterTarget_ = 1, masterStep_ = 0;
};

}  // namespace tesselo::mixer
