// The run-time library subset of the platform layer: threads, and the
// per-thread generator and calendar clock that the library reads.
//
// rand/srand/time are routed to the layer's own versions in every file that
// includes this header: the generator keeps one state per thread (the C
// library's is process-wide), and the clock follows the window system's
// virtual clock when a headless run asks for one.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#ifdef __cplusplus
#include <cstdlib>
#include <ctime>
extern "C" {
#endif

// Starts a detached thread running start(arg); returns (uintptr_t)-1 on failure.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg);
// Ends the calling thread, which must have been started by _beginthread.
void _endthread(void) __attribute__((noreturn));

// Draws 0..32767 from the calling thread's generator.
int TesseloRand(void);
// Seeds the calling thread's generator.
void TesseloSrand(unsigned seed);
// Seconds since 1970-01-01 UTC, from the virtual clock when one runs.
time_t TesseloTime(time_t* out);

#ifdef __cplusplus
}
#endif

#define rand() TesseloRand()
#define srand(seed) TesseloSrand(seed)
#define time(out) TesseloTime(out)
