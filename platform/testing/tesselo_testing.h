// What tests, tools and the recorder drive the platform layer with: a
// virtual clock, the headless window's input and screen, a routine around
// the program's threads, the drawing trace, injected failures and the
// invalidation observer. Programs see tesselo_platform.h alone; this header
// is never installed.
//
// Where each lives: the calls marked "test-only" are in the tesselo-testing
// archive (platform/testing/), which only the project's tests link, so the
// installed library has none of them. The rest are in the platform layer
// itself, since installed recording programs use them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tesselo_platform.h"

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

// ---- The recorder's sound ----------------------------------------------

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

// ---- The program's threads -------------------------------------------

// Each thread started with _beginthread from now on runs
// around(start, arg, user) in the place of start(arg); around calls
// start(arg) itself, with whatever it does before and after. The library's
// drawing thread is one, so this reaches the program's body (RunDemo).
// Null removes it; threads already started keep what they had.
typedef void (*TesseloThreadAround)(void (*start)(void* arg), void* arg, void* user);
void TesseloSetThreadAround(TesseloThreadAround around, void* user);

// ---- The headless back end -------------------------------------------
// These act on the newest window of the headless back end and may be called
// from any thread. Those that return int return 0 when there is no such window.

// The client size of the headless window.
int TesseloHeadlessClientSize(int* width, int* height);
// Copies the window's shown pixels (what the screen would show: top-down rows
// of 0x00RRGGBB, width * height of them) into out.
int TesseloHeadlessShownPixels(uint32_t* out, int width, int height);
// Test-only: the caption, zero-terminated, cut to size; returns its length.
int TesseloHeadlessCaption(char* out, int size);
// A key goes down (down = 1; again while held = auto-repeat) or up (0), as
// the keyboard sends it; with VK_MENU (Alt) down, keys come as system keys.
// A key going down types what it types on a US keyboard (letters, digits
// and their shifted signs, Space, Enter, Tab, Backspace), not under Alt.
void TesseloHeadlessKey(int virtualKey, int down);
// Text typed as an input method gives it: UTF-8, zero-terminated; a byte
// that starts no well-formed sequence types U+FFFD.
void TesseloHeadlessType(const char* utf8);
// The pointer moves to (x, y) of the client area; a point outside it takes
// the pointer off the window.
void TesseloHeadlessMouseMove(int x, int y);
// A mouse button goes down (1) or up (0) where the pointer is: VK_LBUTTON,
// VK_RBUTTON or VK_MBUTTON (1, 2, 4); other values do nothing.
void TesseloHeadlessMouseButton(int button, int down);
// The wheel turns by delta, WHEEL_DELTA (120) a notch, positive away from
// the user, while the pointer is over the window.
void TesseloHeadlessMouseWheel(int delta);
// The pointer leaves the window.
void TesseloHeadlessMouseLeave(void);
// Test-only: the window loses (0) or gets (1) the keyboard focus.
void TesseloHeadlessFocus(int focused);
// The user presses the window's close button.
void TesseloHeadlessClose(void);
// Test-only: another window covers the rectangle (client coordinates): the
// shown pixels there stop being the window's. Uncover shows it again and asks
// for a paint.
void TesseloHeadlessCover(int left, int top, int right, int bottom);
void TesseloHeadlessUncover(void);
// Waits up to timeoutMs until the window's thread has handled every message
// and paint request made so far; returns 1 when it has.
int TesseloHeadlessWaitIdle(int timeoutMs);

// ---- The drawing trace -----------------------------------------------

// Test-only: calls sink(user, line) with each drawing call made on a memory device
// context, as a line of a drawing case (see tools/gdi-render); text calls
// come as comments. Null stops the trace.
typedef void (*TesseloTraceSink)(void* user, const char* line);
void TesseloTraceDrawing(TesseloTraceSink sink, void* user);

// ---- Test-only ---------------------------------------------------------

// Makes the `nth` (1 = the next) call of the named platform function fail once.
void TesseloFailCall(const char* name, int nth);

// Live drawing objects (pens, brushes, bitmaps, device contexts) made by the
// program and not yet deleted; stock objects are not counted.
size_t TesseloLiveGdiObjects(void);

// Calls observer(user, window, rect) for every InvalidateRect, with the
// rectangle as passed (null for the whole client area). Null removes it.
typedef void (*TesseloInvalidateObserver)(void* user, void* window, const int32_t* ltrb);
void TesseloSetInvalidateObserver(TesseloInvalidateObserver observer, void* user);

// The instructions the rasterizer's pixel stores use from now on:
// TesseloStoreBest (the widest the processor has, as programs run), or one
// path forced on. Returns 0, changing nothing, when the processor cannot run
// that path. Call it while nothing draws.
enum TesseloStorePath {
  TesseloStoreBest = 0,
  TesseloStoreGeneric = 1,
  TesseloStoreSse2 = 2,
  TesseloStoreAvx2 = 3
};
int TesseloForceStorePath(enum TesseloStorePath path);

#ifdef __cplusplus
}
#endif
