// Message boxes: the back end's own, where the host's table gives one that
// shows them, else a line on standard error (headless runs included). A
// display that failed the program's window gets no box either; the line is
// followed by the display's failure.
#include <unistd.h>

#include <string>

#include "backend.h"
#include "text.h"

namespace platform = tesselo::platform;

extern "C" int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";
  const std::string failure = platform::DisplayFailure();
  platform::Backend* backend = platform::BackendForMessageBox();
  if (backend && backend->ShowMessageBox(body, title)) return IDOK;
  std::string line = platform::Utf8From1251(title) + ": " + platform::Utf8From1251(body) + "\n";
  if (!failure.empty()) line += failure + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nowhere left to report to.
  }
  return IDOK;
}
