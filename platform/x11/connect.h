// Opening the X display named by DISPLAY, bounded in time, with the reason
// it failed kept for the error report.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace tesselo::platform::x11 {

// The display, or null with the reason noted (NoteDisplayFailure). A
// display that does not answer within the time limit ends the process with
// one line naming it.
Display* OpenDisplay();

// DISPLAY's value, quoted and escaped for a message.
std::string QuotedDisplayName();

// Whether windows can show on the display's default screen (true colour of
// 15 bits or more); when not, the reason is noted.
bool ScreenUsable(Display* display);

}  // namespace tesselo::platform::x11
