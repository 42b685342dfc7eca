#include "faults.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tesselo_platform.h"

namespace platform {
namespace {

struct Armed {
  std::string name;
  int remaining;  // calls to let through before the failing one
};

// Armed failures. Owned by this file, guarded by `mutex`; `any` lets the
// common case skip the lock.
struct Faults {
  std::mutex mutex;
  std::vector<Armed> armed;
  std::atomic<bool> any{false};
};

Faults& TheFaults() {
  static Faults* faults = new Faults;
  return *faults;
}

}  // namespace

bool CallFails(const char* name) {
  Faults& f = TheFaults();
  if (!f.any.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(f.mutex);
  for (size_t i = 0; i < f.armed.size(); ++i) {
    if (f.armed[i].name != name) continue;
    if (f.armed[i].remaining-- > 0) continue;
    f.armed.erase(f.armed.begin() + static_cast<long>(i));
    f.any.store(!f.armed.empty(), std::memory_order_release);
    return true;
  }
  return false;
}

}  // namespace platform

extern "C" void TesseloFailCall(const char* name, int nth) {
  if (!name || nth < 1) return;
  auto& f = platform::TheFaults();
  std::lock_guard lock(f.mutex);
  f.armed.push_back({name, nth - 1});
  f.any.store(true, std::memory_order_release);
}
