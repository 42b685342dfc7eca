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

#include "../crt/controls.h"
#include "../headless/controls.h"
#include "../sound/controls.h"
#include "tesselo_platform.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Included above ---------------------------------------------------
// The virtual clock and the program's threads (crt/controls.h); the headless
// window's size, shown pixels, input and idle wait (headless/controls.h);
// the recorder's sound (sound/controls.h).

// ---- The headless back end, test-only ---------------------------------
// On the same window as headless/controls.h.

// Test-only: the caption, zero-terminated, cut to size; returns its length.
int TesseloHeadlessCaption(char* out, int size);
// Test-only: the window loses (0) or gets (1) the keyboard focus.
void TesseloHeadlessFocus(int focused);
// Test-only: another window covers the rectangle (client coordinates): the
// shown pixels there stop being the window's. Uncover shows it again and asks
// for a paint.
void TesseloHeadlessCover(int left, int top, int right, int bottom);
void TesseloHeadlessUncover(void);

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
