// first-frame-wayland: exec to the first picture of a program's window on a
// Wayland compositor, from the compositor's side: copies of the output's
// pictures as the compositor shows them (screen copies), until one shows
// the window's picture. No moment of mapping is told: the map column is 0.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "screencopy-client.h"
#include "watch.h"

namespace {

// How often the watcher looks whether the program still runs.
constexpr int kLookMs = 100;
constexpr const char* kTool = "first-frame-wayland";

// The window the picture is looked for in: the demo's client area.
constexpr size_t kWindowPixels = 594 * 375;

// State shared by main and the Wayland callbacks, which get it as their data pointer. The flags
// concern the current frame only.
struct Watch {
  wl_shm* shm = nullptr;
  wl_output* output = nullptr;
  zwlr_screencopy_manager_v1* copies = nullptr;
  // The buffer the copies go to, made at the first frame's size.
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  // The stride is in bytes, as the compositor gives it; main divides it by 4 for CountColour.
  uint32_t width = 0, height = 0, stride = 0;
  bool ready = false, failed = false;
};

// Runs during main's roundtrip, once for each global announced. The first output is kept and later
// ones are passed over. Binding version 1 of the copy manager limits its frames to the four events
// that kFrame handles.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* w = static_cast<Watch*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_output_interface.name) == 0 && !w->output)
    w->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
  else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
    w->copies = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
}

// A buffer of shared memory for the copies.
bool MakeBuffer(Watch& w, uint32_t format, uint32_t width, uint32_t height, uint32_t stride) {
  const size_t size = static_cast<size_t>(stride) * height;
  const int fd = memfd_create("first-frame", MFD_CLOEXEC);
  // A new memfd is empty: without a size, touching the mapped pages would raise SIGBUS.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
  // The mapping must be shared for the compositor's writes to show up in pixels.
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return false;
  wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, static_cast<int32_t>(size));
  w.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(width),
                                       static_cast<int32_t>(height), static_cast<int32_t>(stride),
                                       format);
  // The buffer keeps the pool's memory alive, and the mapping outlasts the closed descriptor, so
  // neither handle is needed further.
  wl_shm_pool_destroy(pool);
  close(fd);
  w.pixels = static_cast<uint32_t*>(map);
  w.width = width, w.height = height, w.stride = stride;
  return true;
}

// The entries follow the protocol's order: buffer, flags, ready, failed. The buffer event asks for
// the copy; ready or failed then ends main's wait.
const zwlr_screencopy_frame_v1_listener kFrame = {
    [](void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
       uint32_t height, uint32_t stride) {
      auto* w = static_cast<Watch*>(data);
      // Only the first frame makes the buffer. A callback cannot return an error, so a failure
      // reaches main through the flag.
      if (!w->buffer && !MakeBuffer(*w, format, width, height, stride)) {
        w->failed = true;
        return;
      }
      zwlr_screencopy_frame_v1_copy(frame, w->buffer);
    },
    [](void*, zwlr_screencopy_frame_v1*, uint32_t) {},
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
      static_cast<Watch*>(data)->ready = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Watch*>(data)->failed = true; },
};

}  // namespace

int main(int argc, char** argv) {
  const first_frame::Options options =
      first_frame::Parse(argc, argv, kTool, "the compositor WAYLAND_DISPLAY names");
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "%s: no Wayland compositor answers\n", kTool);
    return 2;
  }
  Watch w;
  static const wl_registry_listener registry = {OnGlobal, [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(wl_display_get_registry(display), &registry, &w);
  // Blocks until the compositor has answered, so OnGlobal has seen the announced globals before
  // the check below.
  wl_display_roundtrip(display);
  if (!w.shm || !w.output || !w.copies) {
    std::fprintf(stderr, "%s: the compositor offers no %s\n", kTool,
                 !w.copies ? "screen copies" : !w.output ? "output" : "wl_shm");
    return 2;
  }

  // From here on only the watcher runs, since the parent becomes the program. The checks above
  // come first so that a missing interface exits with 2 before anything is started.
  const double start = first_frame::StartProgram(options, kTool);
  for (;;) {
    // A flag left over from the previous frame would end the wait before the new copy arrived.
    w.ready = w.failed = false;
    // The 0 leaves the pointer's image out of the copy.
    zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output(w.copies, 0, w.output);
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrame, &w);
    while (!w.ready && !w.failed) {
      const double left = start + options.timeoutMs - first_frame::NowMs();
      if (left <= 0 || !first_frame::ProgramRuns()) first_frame::Report(options, 0, -1);
      // Events already queued are handled before poll, which watches only the socket and would
      // sleep despite them.
      if (wl_display_dispatch_pending(display) < 0) first_frame::Report(options, 0, -1);
      if (w.ready || w.failed) break;
      // Requests wait in a client-side buffer; unless flushed, the capture might never reach the
      // compositor.
      wl_display_flush(display);
      pollfd p{wl_display_get_fd(display), POLLIN, 0};
      // With 250 ms left this waits at most 100, then looks at the program again; with 0.4 ms left
      // it waits 1 rather than spinning on 0.
      if (poll(&p, 1, std::min(static_cast<int>(left) + 1, kLookMs)) > 0 &&
          wl_display_dispatch(display) < 0)
        first_frame::Report(options, 0, -1);
    }
    // Taken before the pixels are counted, so that the scan does not add to the reported time.
    const double at = first_frame::NowMs();
    zwlr_screencopy_frame_v1_destroy(frame);
    if (w.failed) first_frame::Report(options, 0, -1);
    // The count covers the whole output, and the threshold is a tenth of 594 x 375 = 222750: 22275
    // matching pixels are enough, 22274 are not. Below it, the loop captures another frame.
    if (first_frame::CountColour(w.pixels, static_cast<int>(w.width), static_cast<int>(w.height),
                                 static_cast<int>(w.stride / 4), options.colour) * 10 >=
        kWindowPixels)
      first_frame::Report(options, 0, at - start);
  }
}
