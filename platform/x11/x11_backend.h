// The X11 back end: windows on the X display DISPLAY names, a connection of
// their own for each window thread, and message boxes as dialogs there.
#pragma once

#include "../window/backend.h"

namespace tesselo::platform {

// The back end once the calling thread's connection is open (opened here on
// its first call); null when the display does not open, the reason noted.
Backend* X11BackendForThisThread();
// The back end for message boxes, which open a connection for the time they
// show, from any thread.
Backend* X11Backend();

}  // namespace tesselo::platform
