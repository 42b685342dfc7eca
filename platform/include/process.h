// The run-time library subset of the platform layer: threads, and the
// per-thread generator and calendar clock that the library reads.
//
// rand, srand and time are the layer's own in every program linked with it
// (the link routes the program's calls to them; shared libraries keep the C
// library's): the generator keeps one state per thread, where the C
// library's is process-wide, and the clock follows the window system's
// virtual clock when a headless run asks for one.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts a detached thread running start(arg); returns (uintptr_t)-1 on failure.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg);
// Ends the calling thread, which must have been started by _beginthread.
void _endthread(void) __attribute__((noreturn));

#ifdef __cplusplus
}
#endif
