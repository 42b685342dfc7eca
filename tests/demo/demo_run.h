// Runs the demo on the headless back end with a virtual clock, frame by frame.
#pragma once

#include <functional>
#include <string>

#include "child_checks.h"

namespace demo_test {

// Runs the demo in this process (call it inside EXPECT_EXIT): the clock, and
// so the seed of Randomize, starts at `seconds`; after each frame's Delay the
// window's thread catches up and onFrame(n) runs on the drawing thread with
// the frame's number n (from 1). Keys set there with Key() are down from the
// next frame on. After `frames` frames Esc ends the demo; returns the exit
// code after reporting the checks.
int Run(int64_t seconds, int frames, std::function<void(int frame)> onFrame);

// Presses (down) or releases a key, in effect from the next frame.
void Key(int virtualKey, bool down);

// Checks made in the child process (support/child_checks.h); Run reports
// them at its end.
using test_support::Check;

}  // namespace demo_test
