// The platform interfaces the library is written against: the native ones
// where they exist, the platform layer's own elsewhere (same names).
#pragma once

#include <windows.h>
// windows.h first: the run-time headers below rely on its types.
#include <process.h>
#include <stdlib.h>
#include <time.h>
