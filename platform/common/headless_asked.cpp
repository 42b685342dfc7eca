/*
 * Answers from a process-wide flag, which nothing here clears, or, while it is unset, from two
 * environment variables read afresh.
 */
#include "headless_asked.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "tesselo_platform.h"

namespace tesselo::platform {
namespace {

// Set by TesseloUseHeadless; process-wide, owned by this file.
std::atomic<bool> HeadlessAsked{false};

// An unset variable matches nothing, and the comparison is exact: TESSELO_HEADLESS=true does not
// count.
bool Is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

}  // namespace

bool HeadlessRequested() {
  return HeadlessAsked.load(std::memory_order_acquire) || Is("TESSELO_HEADLESS", "1") ||
         Is("TESSELO_BACKEND", "headless");
}

}  // namespace tesselo::platform

extern "C" void TesseloUseHeadless(void) {
  tesselo::platform::HeadlessAsked.store(true, std::memory_order_release);
}
