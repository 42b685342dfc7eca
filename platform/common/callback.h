// A routine and its user pointer that one call sets and other threads call:
// a test's observer, the drawing trace's sink, the routine run around new
// threads. Whoever sets it owns it; it is made once and never destroyed, so
// threads still running at exit may read it.
#pragma once

#include <atomic>
#include <mutex>
#include <utility>

namespace tesselo::platform {

template <typename Routine>
class SharedCallback {
 public:
  // The one of this routine type; `Tag` tells apart two of one type.
  template <typename Tag>
  static SharedCallback& Of() {
    static SharedCallback* one = new SharedCallback;
    return *one;
  }

  void Set(Routine routine, void* user) {
    std::lock_guard lock(mutex_);
    routine_ = routine;
    user_ = user;
    set_.store(routine != nullptr, std::memory_order_release);
  }

  // Whether a routine is set, without the lock: a call that finds none skips
  // Get. A routine being set as a call runs may come one call late.
  bool IsSet() const { return set_.load(std::memory_order_acquire); }

  // The routine and its user as they are now; the routine is null when unset.
  std::pair<Routine, void*> Get() const {
    std::lock_guard lock(mutex_);
    return {routine_, user_};
  }

  // Calls the routine, when set, with the lock held: calls from several
  // threads come one after the other, and none after Set has replaced it.
  template <typename... Args>
  void CallAlone(Args&&... args) const {
    std::lock_guard lock(mutex_);
    if (routine_) routine_(user_, std::forward<Args>(args)...);
  }

 private:
  SharedCallback() = default;

  mutable std::mutex mutex_;
  std::atomic<bool> set_{false};
  Routine routine_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace tesselo::platform
