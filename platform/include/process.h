// The run-time library subset of the platform layer: threads, and the
// per-thread generator and calendar clock that the library reads.
//
// The generator and the clock have names of their own, so that a program's
// rand, srand and time stay the C library's: the generator keeps one state
// per thread, where the C library's is process-wide, and the clock follows
// the window system's virtual clock when a headless run asks for one.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts a detached thread running start(arg); returns (uintptr_t)-1 on failure.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg);
// Ends the calling thread: it stops where it stands, without unwinding, and
// never runs again; what it holds stays held until the process ends.
void _endthread(void) __attribute__((noreturn));

// The calling thread's generator: draws 0 to 32767; a new thread starts as
// if seeded with 1.
int TesseloRand(void);
void TesseloSrand(unsigned seed);
// The calendar time in whole seconds, as time() gives it; on the virtual
// clock, its start plus the time slept.
time_t TesseloTime(time_t* out);

// The program's command line: the start-up (or a recorder) hands it over
// before WinMain; argv[argc] is null. Until then the count is 0.
void TesseloSetProgramArguments(int argc, char** argv);
int TesseloProgramArgumentCount(void);
char** TesseloProgramArguments(void);

#ifdef __cplusplus
}
#endif
