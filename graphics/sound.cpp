// Sound: the program's calls. Each returns at once; the mixer plays the
// sound while the program goes on. The device opens at the first sound
// that plays.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "mixer/sound_file.h"
#include "mixer/voice.h"
#include "sound_output.h"
#include "tesselo.h"

struct TesseloSound {
  std::shared_ptr<const tesselo::mixer::Clip> clip;
};

namespace tesselo {
namespace {

// A volume in percent as a gain of 0 to 1.
float Gain(int32_t volume) {
  return static_cast<float>(volume < 0 ? 0 : volume > 100 ? 100 : volume) / 100.0f;
}

// A file name as a line of standard error shows it: quoted, control bytes
// as \xHH, cut after 200 bytes.
std::string Quoted(const char* path) {
  constexpr size_t kLongest = 200;
  std::string out = "\"";
  size_t n = 0;
  for (const char* p = path; *p; ++p, ++n) {
    if (n == kLongest) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace
}  // namespace tesselo

using namespace tesselo;

void PlayTone(double frequency, int32_t duration, int32_t volume) {
  if (!(frequency > 0 && frequency < mixer::kRate / 2.0) || duration <= 0 || volume <= 0) return;
  if (!OpenSoundOutput()) return;
  const int64_t frames = int64_t{duration} * mixer::kFramesPerMs;
  TheMixer().Play(SoundCommandFrame(), mixer::ToneVoice(frequency, frames, Gain(volume)));
}

TesseloSound* LoadSound(const char* path) {
  if (!path || !*path) {
    std::fprintf(stderr, "Tesselo: cannot load a sound: no file name given\n");
    return nullptr;
  }
  std::string why;
  auto clip = mixer::ReadSoundFile(path, why);
  if (!clip) {
    std::fprintf(stderr, "Tesselo: cannot load the sound %s: %s\n", Quoted(path).c_str(),
                 why.c_str());
    return nullptr;
  }
  return new TesseloSound{std::move(clip)};
}

void StartSound(const TesseloSound* sound, int32_t volume) {
  if (!sound || volume <= 0) return;
  if (!OpenSoundOutput()) return;
  TheMixer().Play(SoundCommandFrame(), mixer::ClipVoice(sound->clip, Gain(volume)));
}

void FreeSound(TesseloSound* sound) { delete sound; }

void StopAllSounds(void) {
  if (SoundPlaying()) TheMixer().StopAll(SoundCommandFrame());
}

void SetMasterVolume(int32_t volume) { TheMixer().SetMasterVolume(SoundCommandFrame(), Gain(volume)); }
