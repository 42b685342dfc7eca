/*
 * Ties windows to the display connection of their thread and gets their pixels and captions to it.
 * The owning thread presents straight from the window's shown pixels, while another thread copies
 * them aside under the queue mutex and wakes the owner, which sends them later. The connection
 * closes once its thread has ended and its last window is gone, whichever comes last.
 */
#include "connection.h"

#include <algorithm>

#include "../common/display_wait.h"

namespace tesselo::platform {

DisplayConnection::DisplayConnection(std::string silent)
    : queue_(CurrentQueue()), silent_(std::move(silent)) {}

void DisplayConnection::StopListening() {
  // Another source may have taken this one's place on the queue; it is left alone.
  if (queue_->source == this) queue_->source = nullptr;
}

std::unique_ptr<NativeWindow> DisplayConnection::Create(Window& w) {
  if (!Connected()) return nullptr;
  std::unique_ptr<DisplayWindow> n = Make(w);
  if (!n) return nullptr;
  n->connection = this;
  windows_.push_back(&w);
  return n;
}

void DisplayConnection::Destroy(Window& w) {
  // Uncounted before CloseWhenUnused looks, or the last window would keep the connection open.
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &w), windows_.end());
  Remove(w);
  CloseWhenUnused();
}

void DisplayConnection::ThreadEnded() {
  threadGone_ = true;
  CloseWhenUnused();
}

void DisplayConnection::CloseWhenUnused() {
  if (threadGone_ && windows_.empty() && Connected()) Close();
}

void DisplayConnection::ShowCaption(Window& w) {
  std::string caption;
  {
    // Held only for the copy, so SetCaption runs without the mutex.
    std::lock_guard lock(w.queue->mutex);
    caption = w.caption;
  }
  SetCaption(w, caption);
}

void DisplayConnection::Present(Window& w, std::span<const RECT> rects) {
  if (!w.native || !Connected()) return;
  DisplayWait wait(Silent());
  ShowHandovers();  // older pixels first
  std::vector<Piece> pieces;
  pieces.reserve(rects.size());
  // With a client 100 wide, a rectangle at left 5, top 2 starts at pixel 205, and its rows stay
  // 100 apart.
  for (const RECT& r : rects)
    pieces.push_back({w.shown.data() + static_cast<size_t>(r.top) * w.clientWidth + r.left,
                      static_cast<size_t>(w.clientWidth), r});
  ShowPieces(w, pieces);
  Presented(w);
}

void DisplayConnection::HandOverLocked(Window& w, std::span<const RECT> rects) {
  auto* n = static_cast<DisplayWindow*>(w.native.get());
  for (const RECT& r : rects) platform::HandOverLocked(w, r, n->handovers);
  handoversWaiting_ = true;
  NotifyLocked(*w.queue);
}

void DisplayConnection::ShowHandovers() {
  {
    std::lock_guard lock(queue_->mutex);
    if (!handoversWaiting_) return;
    // Cleared before the copies are taken: a handover arriving meanwhile sets it again, at worst
    // costing one look that finds nothing.
    handoversWaiting_ = false;
  }
  for (Window* w : windows_) {
    std::vector<Handover> handovers;
    {
      std::lock_guard lock(queue_->mutex);
      // The swap leaves the window an empty list and keeps the pixels alive here while the pieces
      // point into them.
      handovers.swap(static_cast<DisplayWindow*>(w->native.get())->handovers);
    }
    std::vector<Piece> pieces;
    pieces.reserve(handovers.size());
    for (const Handover& h : handovers)
      pieces.push_back({h.pixels.data(), static_cast<size_t>(h.rect.right - h.rect.left), h.rect});
    if (!pieces.empty()) ShowPieces(*w, pieces);
  }
}

bool DisplayConnection::HandoversWaiting() {
  std::lock_guard lock(queue_->mutex);
  return handoversWaiting_;
}

DisplayConnection* KeepForGood(std::unique_ptr<DisplayConnection> connection) {
  // Every connection ever opened; owned here, guarded by `mutex`.
  struct Kept {
    std::mutex mutex;
    std::vector<std::unique_ptr<DisplayConnection>> all;
  };
  // Never deleted, so no destructor at process exit pulls connections from under threads still
  // running.
  static Kept* kept = new Kept;
  std::lock_guard lock(kept->mutex);
  kept->all.push_back(std::move(connection));
  return kept->all.back().get();
}

DisplayConnection& ConnectionOf(Window& w) {
  return *static_cast<DisplayWindow*>(w.native.get())->connection;
}

void PresentOnDisplay(Window& w, std::span<const RECT> rects) {
  if (w.OnOwnerThread()) {
    if (w.native) ConnectionOf(w).Present(w, rects);
    return;
  }
  // Held across both the check and the copy.
  std::lock_guard lock(w.queue->mutex);
  if (w.destroying || !w.native) return;
  ConnectionOf(w).HandOverLocked(w, rects);
}

}  // namespace tesselo::platform
