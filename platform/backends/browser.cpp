// Which back end a new window goes to in a browser: the page's canvas, or
// headless when the program asks for it (TesseloUseHeadless,
// TESSELO_HEADLESS=1 or TESSELO_BACKEND=headless). A message box is the
// page's alert either way.
#include "../common/headless_asked.h"
#include "../headless/headless_backend.h"
#include "../web/web_backend.h"

namespace tesselo::platform {

Backend* BackendForNewWindow() { return HeadlessRequested() ? HeadlessBackend() : WebBackend(); }

Backend* BackendForMessageBox() { return WebBackend(); }

}  // namespace tesselo::platform
