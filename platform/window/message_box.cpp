// Message boxes: a dialog on the X display, or a line on stderr when there
// is none (headless runs included).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "backend.h"
#include "text.h"

extern "C" int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  const char* display = std::getenv("DISPLAY");
  if (!platform::HeadlessRequested() && display && *display && platform::X11MessageBox(body, title))
    return IDOK;
  std::string line = platform::Utf8From1251(title) + ": " + platform::Utf8From1251(body) + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nowhere left to report to.
  }
  return IDOK;
}
