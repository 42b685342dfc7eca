// A build without the Wayland back end: no window ever goes to it.
#include "../window/backend.h"

namespace platform {

Backend* WaylandBackendForThisThread() { return nullptr; }

}  // namespace platform
