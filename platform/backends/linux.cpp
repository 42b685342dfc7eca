// Which back end a new window goes to on Linux, and where a message box
// goes:
// - headless when asked for (by the program, TESSELO_HEADLESS=1 or
//   TESSELO_BACKEND=headless);
// - else the one TESSELO_BACKEND names (wayland or x11);
// - else Wayland when WAYLAND_DISPLAY (or WAYLAND_SOCKET) names a
//   compositor that answers, else X11 when a display opens; a compositor
//   that fails with no DISPLAY set gives none, its failure noted.
// A message box is a dialog on the X display DISPLAY names, unless the
// program runs headless or a display failed its window.
#include <cstdlib>
#include <cstring>
#include <string>

#include "../crt/standard_streams.h"
#include "../common/headless_asked.h"
#include "../headless/headless_backend.h"
#include "../wayland/wayland_backend.h"
#include "../x11/x11_backend.h"

namespace tesselo::platform {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool Is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

}  // namespace

Backend* BackendForNewWindow() {
  if (HeadlessRequested()) return HeadlessBackend();
  KeepStandardStreamsOpen();  // before a connection can take one of their numbers
  if (Is("TESSELO_BACKEND", "wayland")) {
    Backend* b = WaylandBackendForThisThread();
    if (!b) NoteDisplayFailure("Error: no Wayland compositor answers (TESSELO_BACKEND=wayland)");
    return b;
  }
  if (Is("TESSELO_BACKEND", "x11")) return X11BackendForThisThread();
  if (Set("TESSELO_BACKEND")) {
    NoteDisplayFailure("Error: TESSELO_BACKEND is none of wayland, x11, headless");
    return nullptr;
  }
  const bool wayland = Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET");
  constexpr const char* kHeadlessHint = " (TESSELO_HEADLESS=1 runs without a display)";
  if (wayland) {
    if (Backend* b = WaylandBackendForThisThread()) return b;
    // Without an X display the compositor's failure is the one to tell, and
    // the line says there is no X display to fall back to.
    if (!Set("DISPLAY")) {
      std::string line = DisplayFailure();
      if (line.empty()) line = "Error: no Wayland compositor answers at WAYLAND_DISPLAY";
      NoteDisplayFailure(line + ", and DISPLAY is not set" + kHeadlessHint);
      return nullptr;
    }
  }
  Backend* x11 = X11BackendForThisThread();
  if (!x11 && !Set("DISPLAY"))
    NoteDisplayFailure(std::string("Error: neither WAYLAND_DISPLAY nor DISPLAY is set") + kHeadlessHint);
  return x11;
}

Backend* BackendForMessageBox() {
  KeepStandardStreamsOpen();  // before the dialog's connection, or the line
  if (HeadlessRequested() || !Set("DISPLAY") || !DisplayFailure().empty()) return nullptr;
  return X11Backend();
}

}  // namespace tesselo::platform
