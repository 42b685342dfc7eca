// Placeholder until the window system lands.
#include "present.h"

namespace platform {
void PresentWindow(HWND, const RECT&) {}
}  // namespace platform
