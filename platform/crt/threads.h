// The calling thread's real-time wait, as the host's threads do it.
#pragma once

#include <windows.h>

namespace tesselo::platform {

// Waits `ms` milliseconds of real time (0: lets other threads run).
void SleepThisThread(DWORD ms);

}  // namespace tesselo::platform
