#include "sounds.h"

#include <tesselo.h>

namespace demo {
namespace {

// Whether the sound is on, and whether M was down at the last frame.
bool SoundOn = false;
bool SoundKeyWasDown = false;

}  // namespace

void ReadSoundKey() {
  const bool down = KeyPressed(KeyM);
  if (down && !SoundKeyWasDown) {
    SoundOn = !SoundOn;
    if (SoundOn) {
      PlayTone(880, 60, 25);  // a blip says it is on
    } else {
      StopAllSounds();
    }
  }
  SoundKeyWasDown = down;
}

void PlayShot() {
  if (!SoundOn) return;
  PlayTone(1320, 40, 30);
  PlayTone(660, 90, 25);
}

void PlayHit() {
  if (!SoundOn) return;
  PlayTone(110, 300, 45);
  PlayTone(165, 220, 35);
  PlayTone(247, 140, 25);
}

void PlayFadeAway() {
  if (!SoundOn) return;
  PlayTone(392, 260, 20);
}

}  // namespace demo
