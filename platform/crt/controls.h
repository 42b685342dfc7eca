// The run-time's controls for tests and the recorder: a virtual clock and
// a routine around each new thread. They are part of the platform layer
// itself (the recorder uses them); tesselo_testing.h brings them to tests.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- The virtual clock -----------------------------------------------

// Sleep advances a virtual clock instead of sleeping, and the calendar time
// starts at `startSeconds` and follows it.
void TesseloUseVirtualClock(int64_t startSeconds);
// Milliseconds slept on the virtual clock so far.
int64_t TesseloVirtualMilliseconds(void);

// On the virtual clock, each Sleep first waits until the headless window's
// thread is idle (as TesseloHeadlessWaitIdle), then calls hook(user), then
// advances the clock. Null removes the hook.
void TesseloSetSleepHook(void (*hook)(void* user), void* user);
// In the sleep hook: the milliseconds of the Sleep whose hook runs, by which
// the clock advances once the hook returns.
int64_t TesseloSleepingMilliseconds(void);

// ---- The program's threads -------------------------------------------

// Each thread started with _beginthread from now on runs
// around(start, arg, user) in the place of start(arg); around calls
// start(arg) itself, with whatever it does before and after. The library's
// drawing thread is one, so this reaches the program's body (RunDemo).
// Null removes it; threads already started keep what they had.
typedef void (*TesseloThreadAround)(void (*start)(void* arg), void* arg, void* user);
void TesseloSetThreadAround(TesseloThreadAround around, void* user);

#ifdef __cplusplus
}
#endif
