// Message boxes: a dialog on the X display, or a line on stderr when there
// is none (headless runs included). A display that failed the program's
// window gets no dialog either; the line is followed by the display's
// failure.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../crt/standard_streams.h"
#include "backend.h"
#include "text.h"

namespace platform = tesselo::platform;

extern "C" int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  const char* display = std::getenv("DISPLAY");
  std::string failure = platform::DisplayFailure();
  platform::KeepStandardStreamsOpen();
  if (!platform::HeadlessRequested() && display && *display && failure.empty() &&
      platform::X11MessageBox(body, title))
    return IDOK;
  std::string line = platform::Utf8From1251(title) + ": " + platform::Utf8From1251(body) + "\n";
  if (!failure.empty()) line += failure + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nowhere left to report to.
  }
  return IDOK;
}
