// A back end's connection of each window thread (X11, Wayland): opened on
// the thread's first window, told when the thread ends, and kept for good,
// since other threads may still hold the back end of a window that is just
// leaving.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace tesselo::platform {

// The calling thread's connection, in a thread_local: null until one opens.
// Connection::ThreadEnded() runs as the thread ends.
template <class Connection>
struct ThreadConnection {
  Connection* connection = nullptr;
  ~ThreadConnection() {
    if (connection) connection->ThreadEnded();
  }
};

// Keeps the connection until the process ends and gives it back.
template <class Connection>
Connection* KeepForGood(std::unique_ptr<Connection> connection) {
  // Every connection of this kind ever opened; owned here, guarded by `mutex`.
  struct Kept {
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> all;
  };
  static Kept* kept = new Kept;
  std::lock_guard lock(kept->mutex);
  kept->all.push_back(std::move(connection));
  return kept->all.back().get();
}

}  // namespace tesselo::platform
