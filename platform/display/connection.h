// What the back ends that hold a connection to a display server for each
// window thread share (X11, Wayland):
// - the connection of each thread, opened for its first window, the thread's
//   event source (its GetMessageA turns the connection's events into
//   messages), closed once the thread and its windows are gone, and kept as
//   an object for good, since other threads may still present to a window
//   that is just leaving;
// - the process's one back end of the kind (DisplayBackend), which hands
//   each window's calls to its thread's connection;
// - pixels presented by another thread (the one that drew them), copied
//   aside under the window's queue mutex and shown by the window's thread at
//   its next look at the connection, older pixels first;
// - the caption, taken under the queue's mutex;
// - the line the bounded waits (DisplayWait) end the process with.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "../window/window.h"
#include "handover.h"
#include "piece.h"

namespace tesselo::platform {

class DisplayConnection;

// A back end's part of a window on a display connection.
struct DisplayWindow : NativeWindow {
  DisplayConnection* connection = nullptr;  // set by Create, never changed
  // Guarded by the window's queue mutex: what other threads presented.
  std::vector<Handover> handovers;
};

class DisplayConnection : public EventSource {
 public:
  ~DisplayConnection() override = default;
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  // The window calls, on the connection's own thread.
  // Makes the back end's part of the window (its connection set here), and
  // counts the window among the connection's; null when that fails.
  std::unique_ptr<NativeWindow> Create(Window& window);
  // Gives the window's part back, and closes the connection when the thread
  // has ended and this was its last window.
  void Destroy(Window& window);
  virtual void Show(Window& window) = 0;
  virtual void Minimize(Window& window) = 0;
  // A protocol may have no way to bring a minimised window back.
  virtual void Restore(Window&) {}
  virtual void ApplyView(Window& window) = 0;
  void ShowCaption(Window& window);
  // On the window's own thread: shows what waits from other threads, then
  // the rectangles of the window's shown pixels.
  void Present(Window& window, std::span<const RECT> rects);
  // With the window's queue mutex held, from another thread: copies the
  // rectangles of the window's shown pixels aside for the window's thread,
  // and wakes it.
  void HandOverLocked(Window& window, std::span<const RECT> rects);

  // The thread that owns the connection ends: it closes once its windows
  // are gone too.
  void ThreadEnded();

 protected:
  // `silent` is what the process says when the server stops answering, a
  // line ending in a newline.
  explicit DisplayConnection(std::string silent);

  // The line of every DisplayWait on this connection.
  const char* Silent() const { return silent_.c_str(); }
  // The connection becomes, or stops being, its thread's event source.
  void Listen() { queue_->source = this; }
  void StopListening();
  // The connection's windows, oldest first.
  const std::vector<Window*>& Windows() const { return windows_; }
  // Shows what other threads handed over, window by window.
  void ShowHandovers();
  // Whether pixels handed over wait to be shown (the thread must not sleep).
  bool HandoversWaiting();

  // What each back end does.
  // Makes its part of a window; null when that fails.
  virtual std::unique_ptr<DisplayWindow> Make(Window& window) = 0;
  // Gives its part of a window back; the window is no longer counted.
  virtual void Remove(Window& window) = 0;
  // Whether the connection is open (not yet closed).
  virtual bool Connected() const = 0;
  // Closes the connection; once, with no window left.
  virtual void Close() = 0;
  // Shows pieces of the window's pixels (which do not overlap).
  virtual void ShowPieces(Window& window, std::span<const Piece> pieces) = 0;
  // After the pieces of one Present: sends what they made, where the back
  // end gathers pieces first.
  virtual void Presented(Window&) {}
  virtual void SetCaption(Window& window, const std::string& caption1251) = 0;

  const std::shared_ptr<ThreadQueue> queue_;  // the thread's, whose source this is

 private:
  void CloseWhenUnused();

  const std::string silent_;
  std::vector<Window*> windows_;
  bool threadGone_ = false;
  bool handoversWaiting_ = false;  // guarded by queue_->mutex
};

// Keeps the connection until the process ends.
DisplayConnection* KeepForGood(std::unique_ptr<DisplayConnection> connection);

// The connection of a window of a display back end.
DisplayConnection& ConnectionOf(Window& window);
// Present of a display back end: on the window's thread to its connection,
// from another handed over.
void PresentOnDisplay(Window& window, std::span<const RECT> rects);

// The process's one back end of a kind of display connection: Connection
// derives from DisplayConnection and opens with Connection::Open() (null
// when it does not). Every call of a window goes to the connection of the
// window's thread.
template <class Connection>
class DisplayBackend : public Backend {
 public:
  // The calling thread's connection, opened on the first call (and tried
  // again on the next while it does not open).
  static Connection* ForThisThread() {
    thread_local Holder current;
    if (!current.connection) current.connection = Connection::Open();
    return current.connection;
  }

  std::unique_ptr<NativeWindow> Create(Window& w) override {
    Connection* c = ForThisThread();
    return c ? c->Create(w) : nullptr;
  }
  void Destroy(Window& w) override { ConnectionOf(w).Destroy(w); }
  void ApplyView(Window& w) override { ConnectionOf(w).ApplyView(w); }
  void Present(Window& w, std::span<const RECT> rects) override { PresentOnDisplay(w, rects); }
  void Show(Window& w) override { ConnectionOf(w).Show(w); }
  void ShowCaption(Window& w) override { ConnectionOf(w).ShowCaption(w); }
  void Minimize(Window& w) override { ConnectionOf(w).Minimize(w); }
  void Restore(Window& w) override { ConnectionOf(w).Restore(w); }

 private:
  // The thread's connection, told when the thread ends.
  struct Holder {
    Connection* connection = nullptr;
    ~Holder() {
      if (connection) connection->ThreadEnded();
    }
  };
};

}  // namespace tesselo::platform
