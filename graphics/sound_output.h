// The sound device the library plays through: opened at the first sound,
// fed from the mixer by a thread of its own, closed at the program's end.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

namespace tesselo {

// The mixer every sound goes to. Never destroyed.
mixer::Mixer& TheMixer();

// Opens the sound device and starts feeding it, the first time; true while
// it plays. False, having said once on standard error why, when no device
// plays; false for good once CloseSoundOutput has run.
bool OpenSoundOutput();

// Whether the device plays: opened, and not closed.
bool SoundPlaying();

// The frame of the mix at which a command given now takes effect: what the
// device has played, and the blocks queued ahead of that, which are mixed
// already. So every command takes effect the same time after its call.
int64_t SoundCommandFrame();

// Fades out what plays, stops the feeding thread and closes the device.
// The host calls it at the program's end; sound calls after it do nothing.
void CloseSoundOutput();

}  // namespace tesselo
