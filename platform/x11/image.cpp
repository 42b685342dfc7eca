// Pixels to the server, converted to the visual's pixels (pixel_format.h).
//
// The shared image: a segment attached by both sides. The server reads it
// after the put request arrives, so a put asks for a completion event and
// the next write waits for it. The puts go through a connection of their
// own, which the window's thread never sleeps on: a completion then wakes
// no one, and is read when the next put comes, long after it arrived (the
// window's own connection serves when a second one cannot be opened). An
// attach the server refuses (a connection from another machine) gives a
// protocol error, which a trap catches; the window then uses the plain
// image.
#include "image.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

#include "../common/faults.h"
#include "errors.h"
#include "pixel_format.h"

namespace tesselo::platform::x11 {
namespace {

// The part of a piece that shows, and where on screen; false when none does.
bool Placed(const Image::Piece& p, const View& view, Image::Piece* client, RECT* screen) {
  const RECT seen = VisibleClientRect(view, p.rect);
  if (seen.left >= seen.right || seen.top >= seen.bottom) return false;
  *client = {
      p.origin + static_cast<size_t>(seen.top - p.rect.top) * p.stride + (seen.left - p.rect.left),
      p.stride, seen};
  *screen = ScreenRectOf(view, seen);
  return true;
}

class PlainImage final : public Image {
 public:
  PlainImage(Display* d, ::Window w, XImage* image, GC gc)
      : display_(d), window_(w), image_(image), gc_(gc) {}
  ~PlainImage() override {
    XDestroyImage(image_);
    XFreeGC(display_, gc_);
  }
  // XPutImage copies the pixels into the request before it returns.
  void Put(std::span<const Piece> pieces, const View& view) override {
    for (const Piece& p : pieces) {
      Piece c;
      RECT r;
      if (!Placed(p, view, &c, &r)) continue;
      Fill(image_, c.origin, c.stride, c.rect, view);
      XPutImage(display_, window_, gc_, image_, r.left, r.top, r.left, r.top,
                static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
    }
  }
  bool TakeCompletion(const XEvent&) override { return false; }
  bool Shared() const override { return false; }

 private:
  Display* display_;
  ::Window window_;
  XImage* image_;
  GC gc_;
};

class SharedImage final : public Image {
 public:
  // `d` is the connection the puts go through; closed with the image when
  // `ownsDisplay`.
  SharedImage(Display* d, bool ownsDisplay, ::Window w, XImage* image, GC gc, XShmSegmentInfo info)
      : display_(d),
        ownsDisplay_(ownsDisplay),
        window_(w),
        image_(image),
        gc_(gc),
        info_(info),
        completion_(XShmGetEventBase(d) + ShmCompletion) {
    image_->obdata = reinterpret_cast<char*>(&info_);  // the segment the puts name
  }
  ~SharedImage() override {
    XShmDetach(display_, &info_);
    XSync(display_, False);
    image_->data = nullptr;
    XDestroyImage(image_);
    shmdt(info_.shmaddr);
    XFreeGC(display_, gc_);
    if (ownsDisplay_) XCloseDisplay(display_);
  }
  // The server reads a client's requests in order, so the completion of the
  // burst's last put tells that it has read them all.
  void Put(std::span<const Piece> pieces, const View& view) override {
    screens_.clear();
    bool waited = false;
    for (const Piece& p : pieces) {
      Piece c;
      RECT r;
      if (!Placed(p, view, &c, &r)) continue;
      if (!waited) WaitUntilRead();
      waited = true;
      Fill(image_, c.origin, c.stride, c.rect, view);
      screens_.push_back(r);
    }
    if (screens_.empty()) return;
    for (size_t i = 0; i < screens_.size(); ++i) {
      const RECT& r = screens_[i];
      XShmPutImage(display_, window_, gc_, image_, r.left, r.top, r.left, r.top,
                   static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top),
                   i + 1 == screens_.size());
    }
    reading_ = true;
    if (ownsDisplay_) XFlush(display_);  // nobody else sends what this connection holds
  }
  bool TakeCompletion(const XEvent& e) override {
    if (!IsMine(e)) return false;
    reading_ = false;
    return true;
  }
  bool Shared() const override { return true; }

 private:
  bool IsMine(const XEvent& e) const {
    return e.type == completion_ &&
           reinterpret_cast<const XShmCompletionEvent&>(e).drawable == window_;
  }
  static Bool IsCompletionOf(Display*, XEvent* e, XPointer self) {
    return reinterpret_cast<SharedImage*>(self)->IsMine(*e) ? True : False;
  }
  // The server answers every put, so this ends (or the connection is lost,
  // which ends the process).
  void WaitUntilRead() {
    if (!reading_) return;
    XEvent e;
    // It has come long since, as a rule: then one read takes it.
    if (!XCheckIfEvent(display_, &e, IsCompletionOf, reinterpret_cast<XPointer>(this)))
      XIfEvent(display_, &e, IsCompletionOf, reinterpret_cast<XPointer>(this));
    reading_ = false;
  }

  Display* display_;
  bool ownsDisplay_;
  ::Window window_;
  XImage* image_;
  GC gc_;
  XShmSegmentInfo info_;
  int completion_;
  bool reading_ = false;  // a put was sent and its completion has not come
  std::vector<RECT> screens_;  // the burst's rectangles on screen, kept for their storage
};

// A shared image, or null when the server has no shared memory or refuses
// the segment.
std::unique_ptr<Image> MakeShared(Display* windows, ::Window w, int width, int height) {
  if (!XShmQueryExtension(windows)) return nullptr;
  XSync(windows, False);  // the window exists before the other connection names it
  Display* puts = CallFails("XOpenDisplay") ? nullptr : XOpenDisplay(DisplayString(windows));
  const bool own = puts != nullptr;
  Display* d = own ? puts : windows;
  auto unused = [&] {
    if (own) XCloseDisplay(puts);
    return nullptr;
  };
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  const int depth = DefaultDepth(d, screen);
  XShmSegmentInfo info{};
  XImage* image = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &info,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return unused();
  size_t size = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (info.shmid < 0) {
    XDestroyImage(image);
    return unused();
  }
  void* address = shmat(info.shmid, nullptr, 0);
  bool attached = false;
  if (address != reinterpret_cast<void*>(-1)) {
    info.shmaddr = image->data = static_cast<char*>(address);
    info.readOnly = False;
    // An injected failure names a segment that does not exist, which the
    // server refuses as it refuses one it cannot reach.
    XShmSegmentInfo asked = info;
    if (CallFails("XShmAttach")) asked.shmid = -1;
    ErrorTrap trap(d);
    attached = XShmAttach(d, &asked) && !trap.Failed();
    info.shmseg = asked.shmseg;
  }
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (address != reinterpret_cast<void*>(-1)) shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return unused();
  }
  return std::make_unique<SharedImage>(d, own, w, image, XCreateGC(d, w, 0, nullptr), info);
}

std::unique_ptr<Image> MakePlain(Display* d, ::Window w, Visual* visual, int depth, int width,
                                 int height) {
  XImage* image = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) return nullptr;
  size_t size = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  image->data = static_cast<char*>(calloc(size, 1));
  if (!image->data) {
    XDestroyImage(image);
    return nullptr;
  }
  return std::make_unique<PlainImage>(d, w, image, XCreateGC(d, w, 0, nullptr));
}

}  // namespace

std::unique_ptr<Image> Image::Make(Display* d, ::Window w, int width, int height) {
  int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  int depth = DefaultDepth(d, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
  if (auto shared = MakeShared(d, w, width, height)) return shared;
  return MakePlain(d, w, visual, depth, width, height);
}

}  // namespace tesselo::platform::x11
