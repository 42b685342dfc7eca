// Which back end a new window goes to.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "backend.h"
#ifndef __EMSCRIPTEN__
#include "../crt/standard_streams.h"
#endif
#include "tesselo_platform.h"

namespace tesselo::platform {
namespace {

// Set by TesseloUseHeadless; process-wide, owned by this file.
std::atomic<bool> HeadlessAsked{false};

// Unused in a browser, where the environment names no display.
[[maybe_unused]] bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool Is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool EnvironmentAsksHeadless() {
  return Is("TESSELO_HEADLESS", "1") || Is("TESSELO_BACKEND", "headless");
}

// The last display failure; process-wide, owned by this file.
struct Failure {
  std::mutex mutex;
  std::string line;  // guarded by mutex
};
Failure& DisplayFailed() {
  static Failure* failure = new Failure;
  return *failure;
}

}  // namespace

void NoteDisplayFailure(const std::string& line) {
  std::lock_guard lock(DisplayFailed().mutex);
  DisplayFailed().line = line;
}

std::string DisplayFailure() {
  std::lock_guard lock(DisplayFailed().mutex);
  return DisplayFailed().line;
}

bool HeadlessRequested() {
  return HeadlessAsked.load(std::memory_order_acquire) || EnvironmentAsksHeadless();
}

Backend* BackendForNewWindow() {
  if (HeadlessRequested()) return HeadlessBackend();
#ifdef __EMSCRIPTEN__
  return WebBackend();
#else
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
#endif
}

}  // namespace tesselo::platform

extern "C" void TesseloUseHeadless(void) {
  tesselo::platform::HeadlessAsked.store(true, std::memory_order_release);
}
