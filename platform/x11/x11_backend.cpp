// Placeholder until the X11 back end lands.
#include "../window/backend.h"

namespace platform {
Backend* X11BackendForThisThread() { return nullptr; }
bool X11MessageBox(const std::string&, const std::string&) { return false; }
}  // namespace platform
