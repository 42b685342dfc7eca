// A minimal Xlib program for comparisons: it draws the peer frame into a
// shared-memory image and sends only the boxes each frame changed, with
// XShmPutImage, one completion a frame; it writes the image again only once
// the server has read it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "options.h"
#include "scene.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "xlib-peer: %s\n", what);
  std::exit(1);
}

// The server assigns extension event numbers at run time, so main must fill this in before the
// first wait for a completion.
int CompletionType = 0;

Bool IsCompletion(Display*, XEvent* e, XPointer) { return e->type == CompletionType; }

void SleepMs(int ms) {
  timespec t{0, long(ms) * 1000000L};
  nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = peer::ParseOptions(
      argc, argv, "xlib-peer",
      "Draws the peer frame with Xlib and sends the changed boxes with XShmPutImage.");
  Display* d = XOpenDisplay(nullptr);
  if (!d) Fail("cannot open the X display (is DISPLAY set?)");
  if (!XShmQueryExtension(d)) Fail("the X server has no shared-memory extension");
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  const int depth = DefaultDepth(d, screen);
  XShmSegmentInfo info{};
  XImage* image = XShmCreateImage(d, visual, unsigned(depth), ZPixmap, nullptr, &info, peer::kWidth,
                                  peer::kHeight);
  // DrawFrame writes 0x00RRGGBB words straight into the image, so any other pixel layout would
  // show wrong colours. The null test comes first, as the others read the image.
  if (!image || image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 ||
      image->green_mask != 0xFF00 || image->blue_mask != 0xFF)
    Fail("needs a 24-bit TrueColor visual in 32-bit pixels");
  info.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * peer::kHeight, IPC_CREAT | 0600);
  if (info.shmid < 0) Fail("cannot make a shared-memory segment");
  info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  if (!XShmAttach(d, &info)) Fail("the X server refused the shared-memory segment");
  // Waits until the server has handled the attach. Only then is the segment marked for removal,
  // which takes effect when the last process detaches, so it does not outlive the programs even if
  // this one is killed.
  XSync(d, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  CompletionType = XShmGetEventBase(d) + ShmCompletion;

  ::Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 100, 100, peer::kWidth, peer::kHeight,
                                   0, BlackPixel(d, screen), BlackPixel(d, screen));
  XStoreName(d, w, "xlib-peer");
  // Chosen before the window is mapped, so the first Expose is not missed.
  XSelectInput(d, w, ExposureMask);
  XMapWindow(d, w);
  GC gc = XCreateGC(d, w, 0, nullptr);

  peer::CatchStop();
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // reading is true from sending a frame until its completion arrives; the image must not be
  // written meanwhile, or the server could show half-drawn boxes.
  bool reading = false, exposed = false;
  int frames = 0;
  // DrawFrame counts its stride in pixels, the image in bytes, four to a pixel.
  const auto stride = image->bytes_per_line / 4;
  while (!peer::Stop && (seconds == 0 || elapsed() < seconds)) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == CompletionType) reading = false;
      if (e.type == Expose) exposed = true;
    }
    if (reading) {
      XEvent e;
      // Blocks until the completion arrives and takes only that event; an Expose queued before it
      // stays for the next pass.
      XIfEvent(d, &e, IsCompletion, nullptr);
      reading = false;
    }
    const peer::Frame frame = peer::MakeFrame(frames);
    peer::DrawFrame(frame, reinterpret_cast<uint32_t*>(image->data), stride);
    std::vector<peer::Box> boxes = frame.changed;
    // The image holds the complete picture, not just this frame's changes, so one whole-window box
    // repairs uncovered areas and replaces the smaller ones.
    if (exposed) boxes = {{0, 0, peer::kWidth, peer::kHeight}};
    exposed = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const peer::Box& b = boxes[i];
      // Only the last box asks for a completion event. The server handles requests in order, so
      // that one event means every box has been read. The dial's box is in each frame, so there is
      // always a last one.
      XShmPutImage(d, w, gc, image, b.left, b.top, b.left, b.top, unsigned(b.right - b.left),
                   unsigned(b.bottom - b.top), i + 1 == boxes.size());
    }
    reading = true;
    // Sends the buffered requests now; otherwise they could wait in the client through the sleep.
    XFlush(d);
    ++frames;
    SleepMs(peer::kFrameMs);
  }
  std::printf("frames %d\n", frames);
  XShmDetach(d, &info);
  XCloseDisplay(d);
  shmdt(info.shmaddr);
  return 0;
}
