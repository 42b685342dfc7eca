// A build without the Wayland back end: no window ever goes to it.
#include "wayland_backend.h"

namespace tesselo::platform {

Backend* WaylandBackendForThisThread() { return nullptr; }

}  // namespace tesselo::platform
