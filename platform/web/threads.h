// The page's cooperative threads (threads.cpp).
#pragma once

#include <cstddef>

namespace tesselo::platform::web {

struct Thread;

// A new thread, ready to run at the scheduler's next round.
Thread* StartThread(void (*start)(void*), size_t stackBytes, void* arg);
// Runs start(arg) as the first thread, and the threads it starts, until the
// first thread's start returns. Called once, by the page's main().
int RunUntilDone(void (*start)(void*), void* arg);
// Ends the calling thread; never returns.
[[noreturn]] void EndThisThread();
// Whether the caller runs on one of the program's threads.
bool OnAThread();

}  // namespace tesselo::platform::web
