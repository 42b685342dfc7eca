// Which back end a new window goes to.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "tesselo_platform.h"

namespace platform {
namespace {

// Set by TesseloUseHeadless; process-wide, owned by this file.
std::atomic<bool> HeadlessAsked{false};

bool EnvironmentAsksHeadless() {
  const char* value = std::getenv("TESSELO_HEADLESS");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool HeadlessRequested() {
  return HeadlessAsked.load(std::memory_order_acquire) || EnvironmentAsksHeadless();
}

Backend* BackendForNewWindow() {
  if (HeadlessRequested()) return HeadlessBackend();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  return X11BackendForThisThread();
}

}  // namespace platform

extern "C" void TesseloUseHeadless(void) {
  platform::HeadlessAsked.store(true, std::memory_order_release);
}
