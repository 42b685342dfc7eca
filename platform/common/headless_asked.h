// Whether the program asked for the headless back end: by TesseloUseHeadless
// (tesselo_platform.h), TESSELO_HEADLESS=1 or TESSELO_BACKEND=headless. The
// hosts' tables of window back ends and the sound's choice of a device ask.
#pragma once

namespace tesselo::platform {

bool HeadlessRequested();

}  // namespace tesselo::platform
