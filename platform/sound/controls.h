// The sound's controls for the recorder: a device that plays on the virtual
// clock into the recorder's sink. They are part of the platform layer itself
// (installed recorders use them); tesselo_testing.h brings them to tests.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The next wave output device opened plays to sink(user, samples, frames)
// instead of a device: `frames` frames of interleaved 16-bit samples, in
// order, from the virtual clock's start (silence until the device opens),
// each frame once the virtual clock has passed it. The device takes only
// 16-bit PCM of `rate` and `channels`, which the sink is given.
typedef void (*TesseloSoundSink)(void* user, const int16_t* samples, size_t frames);
void TesseloCaptureSound(int rate, int channels, TesseloSoundSink sink, void* user);
// Ends the capture at `ms` on the virtual clock (no earlier than the clock):
// the sink gets every frame before it, and none after. Waits up to
// timeoutMs of real time for the program's sound up to then; returns 0
// when it did not all come in that time (the rest is silence) or no
// capture was asked for, else 1. A device that never opened or closed
// before `ms` leaves silence.
int TesseloEndSoundCapture(int64_t ms, int timeoutMs);

#ifdef __cplusplus
}
#endif
