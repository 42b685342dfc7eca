// The headless back end: windows whose screen is a buffer of pixels that
// tests and tools read (controls.h), with no display at all.
#pragma once

#include "../window/backend.h"

namespace tesselo::platform {

Backend* HeadlessBackend();

}  // namespace tesselo::platform
