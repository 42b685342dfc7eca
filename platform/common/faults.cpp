#include "faults.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tesselo::platform {
namespace {

struct Armed {
  std::string name;
  int remaining;  // calls to let through before the failing one
};

// Armed failures. Owned by this file, guarded by `mutex`; AnyCallArmed lets
// the common case skip the lock.
struct Faults {
  std::mutex mutex;
  std::vector<Armed> armed;
};

Faults& TheFaults() {
  static Faults* faults = new Faults;
  return *faults;
}

}  // namespace

std::atomic<bool> AnyCallArmed{false};

bool ArmedCallFails(const char* name) {
  Faults& f = TheFaults();
  std::lock_guard lock(f.mutex);
  for (size_t i = 0; i < f.armed.size(); ++i) {
    if (f.armed[i].name != name) continue;
    if (f.armed[i].remaining-- > 0) continue;
    f.armed.erase(f.armed.begin() + static_cast<long>(i));
    AnyCallArmed.store(!f.armed.empty(), std::memory_order_release);
    return true;
  }
  return false;
}

void ArmFailure(const char* name, int nth) {
  if (!name || nth < 1) return;
  Faults& f = TheFaults();
  std::lock_guard lock(f.mutex);
  f.armed.push_back({name, nth - 1});
  AnyCallArmed.store(true, std::memory_order_release);
}

}  // namespace tesselo::platform
