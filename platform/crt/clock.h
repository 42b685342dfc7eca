// What the layers above the clock have it do in Sleep. The clock knows
// nothing of windows: the window system and the headless back end register
// their routines here, and Sleep calls whichever are set.
#pragma once

namespace tesselo::platform {

// Called at the start of every Sleep, on the sleeping thread: the window
// system shows there what the thread drew, so that a frame is shown whole.
void SetBeforeSleep(void (*routine)());

// Called at the start of every Sleep on the virtual clock, before the sleep
// hook: the headless back end waits there up to timeoutMs for its window's
// thread to catch up, so that the hook sees the frame the program drew.
void SetBeforeVirtualSleep(void (*routine)(int timeoutMs));

// Called at the end of every Sleep on the virtual clock, once the clock has
// advanced: the recorder's sound capture takes there what fell due.
void SetAfterVirtualSleep(void (*routine)());

// Whether Sleep runs on the virtual clock.
bool VirtualClockOn();

}  // namespace tesselo::platform
