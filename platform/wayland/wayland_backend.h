// The Wayland back end: windows on the compositor WAYLAND_DISPLAY (or
// WAYLAND_SOCKET) names, a connection of their own for each window thread.
#pragma once

#include "../window/backend.h"

namespace tesselo::platform {

// The back end once the calling thread's connection is open (opened here on
// its first call); null when no compositor answers (or the library was built
// without the back end), the reason noted.
Backend* WaylandBackendForThisThread();

}  // namespace tesselo::platform
