// The calling thread's real-time wait, as the host's threads do it, and
// threads of the platform layer's own.
#pragma once

#include <windows.h>

#include <cstddef>

namespace tesselo::platform {

// Waits `ms` milliseconds of real time (0: lets other threads run).
void SleepThisThread(DWORD ms);

// Starts a detached thread running start(arg) and nothing around it (the
// routine TesseloSetThreadAround sets is for _beginthread's threads). False
// when it cannot be started.
bool StartPlainThread(void (*start)(void*), void* arg, size_t stackSize);

}  // namespace tesselo::platform
