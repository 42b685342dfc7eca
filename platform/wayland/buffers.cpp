// Two shared-memory buffers and the next frame, written by the window's thread.
#include "buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace tesselo::platform::wayland {
namespace {

// More marks than this merge into their bounding box; so do more
// rectangles where a buffer differs from the frame (a buffer misses the
// marks of the frames committed while the compositor held it).
constexpr size_t kMaxMarks = 16;
constexpr size_t kMaxStale = 2 * kMaxMarks;

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Union(const RECT& a, const RECT& b) {
  // An empty rectangle must not stretch the box: {0,0,0,0} with {5,5,9,9} stays {5,5,9,9} instead
  // of reaching back to the origin.
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// data is the Buffer that Make registered with the listener. Clearing busy is what lets Send
// choose and write that buffer again.
void SurfaceBuffers::OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

std::unique_ptr<SurfaceBuffers> SurfaceBuffers::Make(wl_shm* shm, int width, int height) {
  static const wl_buffer_listener listener = {OnRelease};
  std::unique_ptr<SurfaceBuffers> s(new SurfaceBuffers(width, height));
  // One memory block holds both buffers, 4 bytes a pixel. For 100 x 50 the stride is 400, one
  // buffer takes 20000 bytes, and the second starts at byte 20000 of 40000.
  size_t stride = static_cast<size_t>(width) * 4;
  size_t one = stride * static_cast<size_t>(height);
  s->bytes_ = one * 2;
  int fd = memfd_create("tesselo-surface", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(s->bytes_)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, s->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  // Stored only once the mapping succeeded, so the destructor, which also runs on the early
  // returns, does not unmap MAP_FAILED.
  s->memory_ = memory;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(s->bytes_));
  // The mapping keeps the memory alive and libwayland sends its own duplicate of the descriptor,
  // so this one can be closed at once.
  close(fd);
  for (int i = 0; i < 2; ++i) {
    Buffer& b = s->buffers_[i];
    b.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + one * static_cast<size_t>(i));
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * static_cast<size_t>(i)),
                                         width, height, static_cast<int32_t>(stride),
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &listener, &b);
  }
  // Buffers made from a pool keep its memory in use after the pool object is gone.
  wl_shm_pool_destroy(pool);
  // A new memfd reads as zeros too, so buffers and frame start out equal and the stale lists can
  // start empty.
  s->frame_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return s;
}

SurfaceBuffers::~SurfaceBuffers() {
  for (Buffer& b : buffers_)
    if (b.buffer) wl_buffer_destroy(b.buffer);
  if (memory_) munmap(memory_, bytes_);
}

void SurfaceBuffers::Add(std::vector<RECT>& list, const RECT& r, size_t most) {
  if (list.size() < most) {
    list.push_back(r);
    return;
  }
  // The full list and r become one rectangle, after which the list can grow again. The box may
  // take in unchanged pixels but loses none that changed.
  RECT all = r;
  for (const RECT& m : list) all = Union(all, m);
  list.assign(1, all);
}

void SurfaceBuffers::Mark(const RECT& r) {
  if (Empty(r)) return;
  // Each change is recorded twice: as what both buffers now lack, and in marks_ as damage the
  // compositor has not been told of.
  for (Buffer& b : buffers_) Add(b.stale, r, kMaxStale);
  Add(marks_, r, kMaxMarks);
}

void SurfaceBuffers::Take(const uint32_t* origin, size_t stride, const RECT& r, const View& view) {
  if (view.width != width_ || view.height != height_) return;  // buffers of another view
  const RECT c = VisibleClientRect(view, r);
  if (Empty(c)) return;
  // origin belongs to r's corner, so clipping must move the start: with r.left = -5 and c.left = 0
  // it moves 5 pixels right.
  const uint32_t* first = origin + static_cast<size_t>(c.top - r.top) * stride + (c.left - r.left);
  CopyScaledPixels(view, first, stride, c, reinterpret_cast<char*>(frame_.data()),
                   static_cast<size_t>(width_) * sizeof(uint32_t));
  Mark(ScreenRectOf(view, c));
}

void SurfaceBuffers::MarkAll() { Mark({0, 0, width_, height_}); }

void SurfaceBuffers::CopyFrame(Buffer& b, const RECT& r) {
  auto width = static_cast<size_t>(r.right - r.left);
  for (LONG y = r.top; y < r.bottom; ++y) {
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(r.left);
    std::copy(frame_.data() + at, frame_.data() + at + width, b.pixels + at);
  }
}

bool SurfaceBuffers::Send(wl_surface* surface) {
  if (marks_.empty()) return false;
  Buffer* free = nullptr;
  for (Buffer& b : buffers_)
    if (!b.busy) free = &b;
  // The marks stay, so a Send after a release still carries them.
  if (!free) return false;
  // The stale list also holds marks from frames sent through the other buffer, so copying it, not
  // just marks_, makes this buffer equal to the frame. It must happen before the commit, while the
  // compositor is not reading.
  for (const RECT& r : free->stale) CopyFrame(*free, r);
  free->stale.clear();
  wl_surface_attach(surface, free->buffer, 0, 0);
  // Buffer damage came with version 4; before it, surface damage at scale 1.
  bool inBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= 4;
  for (const RECT& m : marks_) {
    if (inBuffer)
      wl_surface_damage_buffer(surface, m.left, m.top, m.right - m.left, m.bottom - m.top);
    else
      wl_surface_damage(surface, m.left, m.top, m.right - m.left, m.bottom - m.top);
  }
  wl_surface_commit(surface);
  // From the commit until OnRelease the pixels may be read by the compositor and must not be
  // written.
  free->busy = true;
  marks_.clear();
  return true;
}

}  // namespace tesselo::platform::wayland
