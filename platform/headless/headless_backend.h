// The headless back end: windows whose screen is a buffer of pixels that
// tests and tools read (controls.h), with no display at all.
#pragma once

#include "../window/backend.h"

namespace tesselo::platform {

Backend* HeadlessBackend();

// Whether the program asked for the headless back end (TesseloUseHeadless,
// TESSELO_HEADLESS=1 or TESSELO_BACKEND=headless).
bool HeadlessRequested();

}  // namespace tesselo::platform
