// The demo's sound: silent until the player turns it on with M, then a
// shot for each missile, a hit for each target struck and a falling note
// for each target that fades away unhit. Owned by the drawing thread.
#pragma once

namespace demo {

// Reads the M key once a frame: each press turns the sound on or off.
void ReadSoundKey();
void PlayShot();
void PlayHit();
void PlayFadeAway();

}  // namespace demo
