// The message box on the X display: a small fixed-size dialog with the
// caption, the text (one line a line of it) and an OK button. Enter, Esc,
// Space, a click on the button or the window's close button dismiss it.
//
// It has a connection of its own for the time it shows, so it may come from
// any thread. Its picture is drawn once with the layer's own drawing calls
// in the default font (which has the code page's letters) and sent whole
// on each exposure.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../common/display_wait.h"
#include "connect.h"
#include "dialog.h"
#include "errors.h"
#include "image.h"
#include "properties.h"
#include "tesselo_platform.h"

namespace tesselo::platform {
namespace {

// All in pixels. The margin surrounds the text and separates it from the button. The width is held
// between 200 and 2000, while the height has only the upper bound.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kMinWidth = 200;
constexpr int kMaxSide = 2000;
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kEdge = RGB(112, 112, 112);

// Splits at each '\n' and drops one '\r' before it, so "a\r\nb" gives "a" and "b". The result is
// never empty: an empty text gives one empty line, and a text ending in '\n' gives an empty last
// line, which still takes its height in the picture.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// The dialog's picture, drawn on a bitmap of the layer.
struct Picture {
  int width = 0, height = 0;
  RECT button{};
  std::vector<uint32_t> pixels;  // 0x00RRGGBB rows
};

SIZE Measure(HDC dc, const std::string& s) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
  return size;
}

// The edges lie inside r, one pixel thick. FillRect leaves out the right and bottom coordinates,
// so for {60, 80, 140, 104} the bottom edge fills row 103.
void Frame(HDC dc, const RECT& r, HBRUSH brush) {
  RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top, r.left + 1, r.bottom},
                   {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& e : edges) FillRect(dc, &e, brush);
}

// Needs the size and button rectangle in p worked out already, and a bitmap of that size selected
// into dc.
void DrawPicture(HDC dc, const std::vector<std::string>& lines, int lineHeight, Picture& p) {
  HBRUSH face = CreateSolidBrush(kFace), edge = CreateSolidBrush(kEdge);
  RECT all{0, 0, p.width, p.height};
  FillRect(dc, &all, face);
  // Text then leaves the face colour between its strokes instead of filling its cells with the
  // background colour.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kInk);
  int y = kMargin;
  for (const std::string& line : lines) {
    TextOutA(dc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
    y += lineHeight;
  }
  Frame(dc, p.button, edge);
  SIZE ok = Measure(dc, "OK");
  TextOutA(dc, (p.button.left + p.button.right - ok.cx) / 2,
           (p.button.top + p.button.bottom - ok.cy) / 2, "OK", 2);
  DeleteObject(face);
  DeleteObject(edge);
}

// Measures the text, sizes the picture from it, draws it and copies the pixels out; p is complete
// only when this returns true. ShowDialog calls it before opening the display, so a failure here
// leaves no connection to close.
bool MakePicture(const std::string& text, Picture& p) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  std::vector<std::string> lines = LinesOf(text);
  int textWidth = 0, lineHeight = Measure(dc, "Ag").cy;
  for (const std::string& line : lines) textWidth = std::max<int>(textWidth, Measure(dc, line).cx);
  p.width = std::clamp(textWidth + 2 * kMargin, kMinWidth, kMaxSide);
  int textHeight = lineHeight * static_cast<int>(lines.size());
  p.height = std::min(kMargin + textHeight + kMargin + kButtonHeight + kMargin, kMaxSide);
  int left = (p.width - kButtonWidth) / 2, top = p.height - kMargin - kButtonHeight;
  p.button = {left, top, left + kButtonWidth, top + kButtonHeight};
  bool ok = false;
  if (HBITMAP bitmap = CreateCompatibleBitmap(dc, p.width, p.height)) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (old) {
      DrawPicture(dc, lines, lineHeight, p);
      int w = 0, h = 0;
      const uint32_t* pixels = TesseloBitmapPixels(bitmap, &w, &h);
      if (pixels && w == p.width && h == p.height) {
        // Copied, because the bitmap that holds them is deleted below.
        p.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
        ok = true;
      }
      // The bitmap has to leave the DC before it can be deleted.
      SelectObject(dc, old);
    }
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  return ok;
}

void DescribeDialog(Display* d, const x11::Atoms& atoms, ::Window w, const Picture& p,
                    const std::string& caption) {
  XSizeHints size{};
  // Equal minimum and maximum sizes ask the window manager not to offer resizing, since the
  // picture is made for one size only.
  size.flags = PMinSize | PMaxSize;
  size.min_width = size.max_width = p.width;
  size.min_height = size.max_height = p.height;
  XSetWMNormalHints(d, w, &size);
  // With this protocol named, the window manager reports its close button as a ClientMessage,
  // which RunDialog takes as a dismissal, instead of killing the connection.
  Atom protocols[1] = {atoms.deleteWindow};
  XSetWMProtocols(d, w, protocols, 1);
  Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dialog), 1);
  char name[] = "tesselo-message", group[] = "Tesselo";
  XClassHint classes{name, group};
  XSetClassHint(d, w, &classes);
  x11::SetCaption(d, atoms, w, caption);
}

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool Dismisses(KeySym s) {
  return s == XK_Return || s == XK_KP_Enter || s == XK_Escape || s == XK_space;
}

// Runs the dialog until it is dismissed.
void RunDialog(Display* d, const x11::Atoms& atoms, ::Window w, x11::Image& image,
               const Picture& p, const std::string& silent) {
  bool pressedOnButton = false;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    // Comes first because a completion has an extension's event type, which no case below knows.
    // It shows up here when the shared image had to use this connection for its puts.
    if (image.TakeCompletion(e)) continue;
    switch (e.type) {
      // Only a viewable window can take the focus, so this waits for the mapping.
      case MapNotify: XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime); break;
      case Expose:
        // A count above zero says more exposures follow. The whole picture is sent each time, so
        // one put at the last of them is enough.
        if (e.xexpose.count == 0) {
          DisplayWait wait(silent.c_str());
          image.Put(p.pixels.data(), p.width, {0, 0, p.width, p.height},
                    WindowView(p.width, p.height, 1));
        }
        break;
      case DestroyNotify: return;  // another client destroyed it
      case KeyPress:
        // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
        if (Dismisses(XLookupKeysym(&e.xkey, 0))) return;
        break;
      case ButtonPress:
        // A click counts only when the left button goes down and comes up inside OK; dragging off
        // before letting go cancels it. Pressing another mouse button in between clears the flag
        // too.
        pressedOnButton = e.xbutton.button == Button1 && Inside(p.button, e.xbutton.x, e.xbutton.y);
        break;
      case ButtonRelease:
        if (pressedOnButton && e.xbutton.button == Button1 &&
            Inside(p.button, e.xbutton.x, e.xbutton.y))
          return;
        pressedOnButton = false;
        break;
      case ClientMessage:
        if (e.xclient.message_type == atoms.protocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == atoms.deleteWindow)
          return;
        break;
      default: break;
    }
  }
}

}  // namespace

namespace x11 {

bool ShowDialog(const std::string& text, const std::string& caption) {
  Picture picture;
  if (!MakePicture(text, picture)) return false;
  Display* d = x11::OpenDisplay();
  if (!d) return false;
  // Every step but the wait for the user's answer is bounded.
  const std::string silent =
      "Error: the X display " + x11::QuotedDisplayName() + " stopped answering\n";
  std::optional<DisplayWait> wait(std::in_place, silent.c_str());
  int screen = DefaultScreen(d);
  // Centred, but never off the left or top: a picture 2000 wide on a screen of 1920 would start at
  // -40 and starts at 0.
  int x = std::max(0, (DisplayWidth(d, screen) - picture.width) / 2);
  int y = std::max(0, (DisplayHeight(d, screen) - picture.height) / 2);
  XSetWindowAttributes a{};
  a.background_pixel = WhitePixel(d, screen);
  // Selected at creation, before the window is mapped, so the first MapNotify and Expose cannot be
  // missed.
  a.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  ::Window w = XCreateWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(picture.width),
                             static_cast<unsigned>(picture.height), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWEventMask, &a);
  x11::Atoms atoms(d);
  DescribeDialog(d, atoms, w, picture, caption);
  bool shown = false;
  // The image lives only in this block: its destructor still uses the connection, so it must run
  // before XCloseDisplay.
  if (std::unique_ptr<x11::Image> image = x11::Image::Make(d, w, picture.width, picture.height)) {
    XMapRaised(d, w);
    // The user may take any time to answer, so the limit is lifted for the loop; RunDialog sets
    // its own around each put.
    wait.reset();
    RunDialog(d, atoms, w, *image, picture, silent);
    // Bounded again from here, which covers the image's destruction as well as the closing calls
    // below.
    wait.emplace(silent.c_str());
    shown = true;
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
  return shown;
}

}  // namespace x11
}  // namespace tesselo::platform
