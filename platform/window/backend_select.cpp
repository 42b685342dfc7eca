// Which back end a new window goes to.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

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
  return X11BackendForThisThread();
}

}  // namespace platform

extern "C" void TesseloUseHeadless(void) {
  platform::HeadlessAsked.store(true, std::memory_order_release);
}
