// The platform interfaces the library is written against: the native ones
// where they exist, the platform layer's own elsewhere (same names).
#pragma once

#include <windows.h>
// windows.h first: the run-time headers below rely on its types.
#include <process.h>
#include <stdlib.h>
#include <time.h>

namespace tesselo {

// The calling thread's generator (draws 0 to 32767), its seeding, and the
// calendar time in seconds: the run-time library's own where the native
// platform is, the platform layer's elsewhere, under names of its own so
// that the program's rand, srand and time are left alone.
#ifdef _WIN32
inline int ThreadRand() { return rand(); }
inline void SeedThreadRand(unsigned seed) { srand(seed); }
inline time_t CalendarTime() { return time(nullptr); }
#else
inline int ThreadRand() { return TesseloRand(); }
inline void SeedThreadRand(unsigned seed) { TesseloSrand(seed); }
inline time_t CalendarTime() { return TesseloTime(nullptr); }
#endif

// The program's command line as the run-time start-up received it.
#ifdef _WIN32
inline int ProgramArgc() { return __argc; }
inline char** ProgramArgv() { return __argv; }
#else
inline int ProgramArgc() { return TesseloProgramArgumentCount(); }
inline char** ProgramArgv() { return TesseloProgramArguments(); }
#endif

// The code page of the characters an ANSI window's WM_CHAR carries.
inline UINT InputCodePage() { return CP_ACP; }

}  // namespace tesselo
