// Controls of the platform layer for programs: which window back end runs,
// how a window shows on the screen (its scale, full screen), and the pixels
// of a bitmap for the layer's own parts that show one themselves. Only
// hosts that use the layer (not the native platform) have these. What tests
// and the recorder drive (clock, input, faults, traces) is in
// tesselo_testing.h, apart from what ships.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the next window be created on the headless back end (no X server).
// Without it, windows go to the X display named by DISPLAY, and with no
// display, window creation fails. TESSELO_HEADLESS=1 in the environment asks
// for the same.
void TesseloUseHeadless(void);

// A window's scale: each pixel of its client area shown as a block of
// factor x factor pixels of the screen, with hard edges. 0 asks for the
// screen's own factor (the nearest whole one to its density; no larger than
// fits on it), 1 to TESSELO_PLATFORM_MAX_SCALE for that factor. A null window
// sets the factor new windows start with (0 unless set). Call it on the
// window's own thread. 0 for another factor, a window of another thread or
// no window; then nothing changes.
#define TESSELO_PLATFORM_MAX_SCALE 8
int TesseloSetWindowScale(void* window, int factor);
// The factor the window shows at now (in full screen, the one that fits the
// screen); 0 for no window. Any thread.
int TesseloWindowScale(void* window);
// Shows the window full screen (on != 0), its client area at the largest
// factor that fits, centred, black around it; or back as a window, where it
// was. The window's thread only; 0 for no window or another thread's. The
// screen may take a moment to follow.
int TesseloSetFullScreen(void* window, int on);
// Whether the window shows full screen now; 0 for no window. Any thread.
int TesseloFullScreen(void* window);

// The pixels of a bitmap (an HBITMAP), top-down rows of 0x00RRGGBB, or null
// for a handle that is not a live bitmap.
const uint32_t* TesseloBitmapPixels(void* bitmap, int* width, int* height);

#ifdef __cplusplus
}
#endif
