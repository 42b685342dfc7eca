// The web back end: the window is the page's canvas (builds for the browser
// only).
#pragma once

#include "../window/backend.h"

namespace tesselo::platform {

Backend* WebBackend();

}  // namespace tesselo::platform
