// The shared-memory buffers through which a window's pixels reach the
// compositor: two of them, each written only while the compositor has
// released it, and a frame that holds what the window should show next.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../window/view.h"

struct wl_buffer;
struct wl_shm;
struct wl_surface;

namespace tesselo::platform::wayland {

class SurfaceBuffers {
 public:
  // Buffers of width x height pixels on `shm`, black; null when none can be
  // made.
  static std::unique_ptr<SurfaceBuffers> Make(wl_shm* shm, int width, int height);
  ~SurfaceBuffers();
  SurfaceBuffers(const SurfaceBuffers&) = delete;
  SurfaceBuffers& operator=(const SurfaceBuffers&) = delete;

  // Copies the client rectangle r of pixels (rows of 0x00RRGGBB, `stride`
  // pixels apart, `origin` its top-left one) into the next frame as the
  // view shows it (view.h: scaled, at its place), and marks what it covers.
  // The buffers are the view's area.
  void Take(const uint32_t* origin, size_t stride, const RECT& r, const View& view);
  // Marks the whole frame, for its first showing.
  void MarkAll();
  // Attaches a released buffer holding the frame to the surface with the
  // marked rectangles as damage and commits; with none released yet, the
  // marks wait for the next release. True when a buffer was committed.
  bool Send(wl_surface* surface);
  // Whether marks wait for a buffer.
  bool Waiting() const { return !marks_.empty(); }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    bool busy = false;         // the compositor may read it
    std::vector<RECT> stale;  // where it differs from the frame
  };
  SurfaceBuffers(int width, int height) : width_(width), height_(height) {}
  static void OnRelease(void* data, wl_buffer* buffer);
  void Mark(const RECT& r);
  // Adds r to the rectangles of `list`, which past `most` merge into their
  // bounding box.
  static void Add(std::vector<RECT>& list, const RECT& r, size_t most);
  void CopyFrame(Buffer& b, const RECT& r);

  int width_, height_;
  void* memory_ = nullptr;
  size_t bytes_ = 0;
  Buffer buffers_[2];
  std::vector<uint32_t> frame_;
  std::vector<RECT> marks_;  // damage not yet sent
};

}  // namespace tesselo::platform::wayland
