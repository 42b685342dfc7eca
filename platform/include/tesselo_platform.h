// Controls of the platform layer for programs and tests: which window back
// end runs, a virtual clock, scripted input and injected failures. Only
// hosts that use the layer (not the native platform) have these.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the next window be created on the headless back end (no X server).
// Without it, windows go to the X display named by DISPLAY, and with no
// display, window creation fails. TESSELO_HEADLESS=1 in the environment asks
// for the same.
void TesseloUseHeadless(void);

// Sleep advances a virtual clock instead of sleeping, and the calendar time
// starts at `startSeconds` and follows it.
void TesseloUseVirtualClock(int64_t startSeconds);
// Milliseconds slept on the virtual clock so far.
int64_t TesseloVirtualMilliseconds(void);

// Makes the `nth` (1 = the next) call of the named platform function fail once.
void TesseloFailCall(const char* name, int nth);

// Live drawing objects (pens, brushes, bitmaps, device contexts) made by the
// program and not yet deleted; stock objects are not counted.
size_t TesseloLiveGdiObjects(void);

// The pixels of a bitmap (an HBITMAP), top-down rows of 0x00RRGGBB, or null
// for a handle that is not a live bitmap.
const uint32_t* TesseloBitmapPixels(void* bitmap, int* width, int* height);

#ifdef __cplusplus
}
#endif
