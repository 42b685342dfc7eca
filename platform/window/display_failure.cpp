// The last reason noted why windows cannot go to a display.
#include <mutex>
#include <string>

#include "backend.h"

namespace tesselo::platform {
namespace {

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

}  // namespace tesselo::platform
