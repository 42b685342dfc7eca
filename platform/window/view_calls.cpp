// The program's controls of a window's view (tesselo_platform.h).
#include <atomic>

#include "tesselo_platform.h"
#include "view.h"
#include "window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {

// The limit published in the platform header and the one TesseloSetWindowScale checks must stay
// equal, so a change to only one of them stops the build.
static_assert(TESSELO_PLATFORM_MAX_SCALE == kMaxScale);

namespace {

// The factor new windows ask for; process-wide, owned by this file.
std::atomic<int> FactorOfNewWindows{0};

// The live window of the calling thread, or null.
std::shared_ptr<Window> OwnWindow(void* handle) {
  std::shared_ptr<Window> w = LookupWindow(static_cast<HWND>(handle));
  // The thread test comes before `native`, since only the owner may read that pointer without the
  // queue's mutex. It is null until the back end has created the window and again after teardown,
  // when there is nothing to apply a view to.
  if (!w || !w->OnOwnerThread() || !w->native) return nullptr;
  return w;
}

// Runs `field` under the queue's mutex, so any thread may ask; an unknown handle gives 0. The
// answer comes from `view`, which the back end sets, and not from `asked`, so it can differ from
// what was last requested.
template <typename Field>
int ReadView(void* handle, Field field) {
  std::shared_ptr<Window> w = LookupWindow(static_cast<HWND>(handle));
  if (!w) return 0;
  std::lock_guard lock(w->queue->mutex);
  return field(w->view);
}

}  // namespace

int FactorAskedOfNewWindows() { return FactorOfNewWindows.load(std::memory_order_relaxed); }

}  // namespace tesselo::platform

extern "C" {

int TesseloSetWindowScale(void* window, int factor) {
  if (factor < 0 || factor > platform::kMaxScale) return 0;
  // Without a window the factor is only stored for later NewWindow calls; windows that exist keep
  // theirs.
  if (!window) {
    platform::FactorOfNewWindows.store(factor, std::memory_order_relaxed);
    return 1;
  }
  std::shared_ptr<platform::Window> w = platform::OwnWindow(window);
  if (!w) return 0;
  w->asked.factor = factor;
  w->backend->ApplyView(*w);
  return 1;
}

int TesseloWindowScale(void* window) {
  return platform::ReadView(window, [](const platform::View& v) { return v.factor; });
}

int TesseloSetFullScreen(void* window, int on) {
  std::shared_ptr<platform::Window> w = platform::OwnWindow(window);
  if (!w) return 0;
  w->asked.fullScreen = on != 0;
  w->backend->ApplyView(*w);
  return 1;
}

int TesseloFullScreen(void* window) {
  return platform::ReadView(window, [](const platform::View& v) { return v.fullScreen ? 1 : 0; });
}

}  // extern "C"
