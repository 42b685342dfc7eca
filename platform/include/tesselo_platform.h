// Controls of the platform layer for programs: which window back end runs,
// and the pixels of a bitmap for the layer's own parts that show one
// themselves. Only hosts that use the layer (not the native platform) have
// these. What tests and the recorder drive (clock, input, faults, traces) is
// in tesselo_testing.h, apart from what ships.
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

// The pixels of a bitmap (an HBITMAP), top-down rows of 0x00RRGGBB, or null
// for a handle that is not a live bitmap.
const uint32_t* TesseloBitmapPixels(void* bitmap, int* width, int* height);

#ifdef __cplusplus
}
#endif
