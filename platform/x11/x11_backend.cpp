// The X11 back end: each window thread has its own connection to the
// display (display/connection.h), which only that thread uses, so no Xlib
// call ever comes from two threads on one connection.
//
// A window shows its client at its view's factor (view.h): the X window is
// the view's area, and every rectangle and pointer position the back end
// sends or receives goes between client and screen pixels there. Full screen is the window
// manager's (_NET_WM_STATE_FULLSCREEN), or with none the back end's own
// move to cover the monitor; the view follows what the window manager says.
//
// Every call that talks to the server is bounded in time (DisplayWait),
// from the connection's opening to its close. A
// window destroyed by another client ends the process as a lost server
// does: its DestroyNotify, or the error of a request on it, whichever the
// thread reads first.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "../common/display_wait.h"
#include "../display/connection.h"
#include "../window/metrics.h"
#include "../window/text.h"
#include "../window/window.h"
#include "connect.h"
#include "dialog.h"
#include "errors.h"
#include "image.h"
#include "keymap.h"
#include "properties.h"
#include "screen.h"
#include "x11_backend.h"

namespace tesselo::platform {
namespace {

struct X11Window : DisplayWindow {
  ::Window id = 0;
  XIC input = nullptr;  // the input method's context: what keys type
  std::unique_ptr<x11::Image> image;  // of the view's area
  bool focused = true;  // as the last focus event told
  int screenFactor = 1;  // the factor the screen asks for (ScreenFactor)
  // Full screen as the window manager last told it (with none, as this back
  // end made it), and the window's size as the server last told it.
  bool fullScreen = false;
  int width = 0, height = 0;
  POINT place{};  // with no window manager: where the window was before full screen
};

X11Window* NativeOf(Window& w) { return static_cast<X11Window*>(w.native.get()); }

class Connection final : public DisplayConnection {
 public:
  static Connection* Open();

  void Show(Window& w) override;
  void Minimize(Window& w) override;
  void Restore(Window& w) override;
  void ApplyView(Window& w) override;

  int Fd() const override { return fd_; }
  void Drain() override;
  bool ReadyToWait() override;

 private:
  explicit Connection(Display* display);
  static std::string StoppedAnswering();
  std::unique_ptr<DisplayWindow> Make(Window& w) override;
  void Remove(Window& w) override;
  bool Connected() const override { return display_ != nullptr; }
  void Close() override;
  void ShowPieces(Window& w, std::span<const Piece> pieces) override;
  void SetCaption(Window& w, const std::string& caption1251) override;
  void Handle(XEvent& e, bool filtered);
  void HandleKey(Window& w, XKeyEvent& e, bool filtered);
  void HandleButton(Window& w, const XButtonEvent& e);
  void HandleFocus(Window& w, const XFocusChangeEvent& e);
  void OpenInputMethod();
  void HandleClientMessage(Window& w, XClientMessageEvent& e);
  View ViewOf(const Window& w) const;
  void ShowView(Window& w);
  void ShowWithoutWindowManager(Window& w, bool full);
  bool IsAutoRepeatRelease(const XKeyEvent& e);
  Window* Find(::Window id);

  Display* display_;
  int fd_;
  x11::Atoms atoms_;
  std::unique_ptr<KeyMap> keys_;  // null when the server gives no keymap: no keys
  XIM inputMethod_ = nullptr;  // null when none opens: keys then type nothing
  bool detectableRepeat_ = false;
};

// The process's X11 back end; its message boxes are dialogs.
class X11 final : public DisplayBackend<Connection> {
 public:
  bool ShowMessageBox(const std::string& text, const std::string& caption) override {
    return x11::ShowDialog(text, caption);
  }
};

Connection* Connection::Open() {
  Display* display = x11::OpenDisplay();
  if (!display) return nullptr;
  // Making the connection's parts asks the server (atoms, the keyboard).
  const std::string silent = StoppedAnswering();
  DisplayWait wait(silent.c_str());
  if (!x11::ScreenUsable(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return static_cast<Connection*>(KeepForGood(std::unique_ptr<Connection>(new Connection(display))));
}

std::string Connection::StoppedAnswering() {
  return "Error: the X display " + x11::QuotedDisplayName() + " stopped answering\n";
}

Connection::Connection(Display* display)
    : DisplayConnection(StoppedAnswering()),
      display_(display),
      fd_(ConnectionNumber(display)),
      atoms_(display),
      keys_(x11::KeyMapOf(display)) {
  Bool supported = False;
  detectableRepeat_ = XkbSetDetectableAutoRepeat(display_, True, &supported) && supported;
  OpenInputMethod();
  Listen();
}

// The input method XMODIFIERS names, else Xlib's own, which follows the
// keyboard's layout and composes dead keys and Compose sequences.
void Connection::OpenInputMethod() {
  DisplayWait wait(Silent());
  if (XSetLocaleModifiers("")) inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  if (!inputMethod_ && XSetLocaleModifiers("@im=none"))
    inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
}

// The close waits for the server to take what is still buffered (XSync); it
// may come as the process exits, from the thread's last destructors.
void Connection::Close() {
  DisplayWait wait(Silent());
  StopListening();
  keys_.reset();
  if (inputMethod_) XCloseIM(inputMethod_);
  inputMethod_ = nullptr;
  XCloseDisplay(display_);
  display_ = nullptr;
  fd_ = -1;
}

Window* Connection::Find(::Window id) {
  for (Window* w : Windows())
    if (NativeOf(*w)->id == id) return w;
  return nullptr;
}

std::unique_ptr<DisplayWindow> Connection::Make(Window& w) {
  DisplayWait wait(Silent());
  auto native = std::make_unique<X11Window>();
  native->screenFactor = x11::ScreenFactor(display_, w.clientWidth + 2 * kFrameWidth,
                                           w.clientHeight + 2 * kFrameWidth + kCaptionHeight);
  w.view = WindowView(w.clientWidth, w.clientHeight,
                      w.asked.factor ? w.asked.factor : native->screenFactor);
  int width = std::max(w.view.width, 1), height = std::max(w.view.height, 1);
  native->width = width;
  native->height = height;
  int screen = DefaultScreen(display_);
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(display_, screen);
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                 StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                 EnterWindowMask | LeaveWindowMask | PropertyChangeMask;
  native->id =
      XCreateWindow(display_, RootWindow(display_, screen), w.outer.x, w.outer.y,
                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
  if (!native->id) return nullptr;
  x11::DescribeTopLevel(display_, atoms_, native->id, w.outer.x, w.outer.y, width, height);
  if (inputMethod_) {
    native->input = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, native->id, XNFocusWindow, native->id, nullptr);
    long wanted = 0;
    if (native->input && !XGetICValues(native->input, XNFilterEvents, &wanted, nullptr) && wanted)
      XSelectInput(display_, native->id, a.event_mask | wanted);
  }
  native->image = x11::Image::Make(display_, native->id, width, height);
  if (!native->image) {
    XDestroyWindow(display_, native->id);
    XFlush(display_);
    return nullptr;
  }
  x11::WatchWindow(native->id);
  return native;
}

void Connection::Show(Window& w) {
  DisplayWait wait(Silent());
  XMapWindow(display_, NativeOf(w)->id);
  XFlush(display_);
}

void Connection::Remove(Window& w) {
  DisplayWait wait(Silent());
  X11Window* n = NativeOf(w);
  x11::UnwatchWindow(n->id);
  n->image.reset();
  if (n->input) XDestroyIC(n->input);
  n->input = nullptr;
  XDestroyWindow(display_, n->id);
  XFlush(display_);
}

void Connection::SetCaption(Window& w, const std::string& caption) {
  DisplayWait wait(Silent());
  x11::SetCaption(display_, atoms_, NativeOf(w)->id, caption);
  XFlush(display_);
}

void Connection::Minimize(Window& w) {
  DisplayWait wait(Silent());
  XIconifyWindow(display_, NativeOf(w)->id, DefaultScreen(display_));
  XFlush(display_);
}

void Connection::Restore(Window& w) {
  DisplayWait wait(Silent());
  XMapRaised(display_, NativeOf(w)->id);
  XFlush(display_);
}

void Connection::ShowPieces(Window& w, std::span<const Piece> pieces) {
  NativeOf(w)->image->Put(pieces, w.view);
}

void Connection::Drain() {
  if (!display_) return;
  DisplayWait wait(Silent());
  ShowHandovers();
  // One read from the socket; the events it brought are handled from the
  // queue without asking the socket again after each.
  if (!XPending(display_)) return;
  do {
    XEvent e;
    XNextEvent(display_, &e);
    // The input method takes the keys of a sequence it composes; their
    // key messages still go, their text comes with the key that ends it.
    const bool filtered = XFilterEvent(&e, None);
    if (!filtered || e.type == KeyPress || e.type == KeyRelease) Handle(e, filtered);
  } while (display_ && XEventsQueued(display_, QueuedAlready) > 0);
}

bool Connection::ReadyToWait() {
  if (!display_) return true;
  {
    DisplayWait wait(Silent());
    XFlush(display_);
  }
  if (XEventsQueued(display_, QueuedAlready) > 0) return false;
  return !HandoversWaiting();
}

void Connection::Handle(XEvent& e, bool filtered) {
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    if (e.xmapping.request != MappingPointer) keys_ = x11::KeyMapOf(display_);
    return;
  }
  for (Window* w : Windows())
    if (NativeOf(*w)->image->TakeCompletion(e)) return;
  Window* w = Find(e.xany.window);
  if (!w) return;
  switch (e.type) {
    case DestroyNotify: x11::EndIfWatched(e.xdestroywindow.window); break;
    case Expose: {
      // The server clears the area black first: a bar needs nothing more.
      const XExposeEvent& x = e.xexpose;
      RECT r = ClientRectOf(w->view, {x.x, x.y, x.x + x.width, x.y + x.height}, w->clientWidth,
                            w->clientHeight);
      if (r.right > r.left) Invalidate(*w, &r, true);
      break;
    }
    case ConfigureNotify: {
      X11Window* n = NativeOf(*w);
      if (n->width == e.xconfigure.width && n->height == e.xconfigure.height) break;
      n->width = e.xconfigure.width;
      n->height = e.xconfigure.height;
      if (n->fullScreen) ShowView(*w);
      break;
    }
    case PropertyNotify: {
      if (e.xproperty.atom != atoms_.netState) break;
      X11Window* n = NativeOf(*w);
      const bool full = x11::FullScreenState(display_, atoms_, n->id);
      if (full == n->fullScreen) break;
      // The window manager's word holds, whoever asked (its own keys too).
      n->fullScreen = w->asked.fullScreen = full;
      ShowView(*w);
      break;
    }
    case KeyPress:
    case KeyRelease: HandleKey(*w, e.xkey, filtered); break;
    case ButtonPress:
    case ButtonRelease: HandleButton(*w, e.xbutton); break;
    case MotionNotify: {
      const POINT at = ClientPointOf(w->view, {e.xmotion.x, e.xmotion.y});
      QueuePointerMove(*w, at.x, at.y);
      break;
    }
    case EnterNotify: {
      const POINT at = ClientPointOf(w->view, {e.xcrossing.x, e.xcrossing.y});
      QueuePointerMove(*w, at.x, at.y);
      break;
    }
    case LeaveNotify:
      if (e.xcrossing.detail != NotifyInferior) QueuePointerLeave(*w);
      break;
    case FocusIn:
    case FocusOut: HandleFocus(*w, e.xfocus); break;
    case ClientMessage: HandleClientMessage(*w, e.xclient); break;
    default: break;
  }
}

// Without detectable auto-repeat the server sends a held key as release and
// press pairs with one time stamp; the release is dropped.
bool Connection::IsAutoRepeatRelease(const XKeyEvent& e) {
  if (detectableRepeat_ || e.type != KeyRelease || !XEventsQueued(display_, QueuedAfterReading))
    return false;
  XEvent next;
  XPeekEvent(display_, &next);
  return next.type == KeyPress && next.xkey.keycode == e.keycode && next.xkey.time == e.time &&
         next.xkey.window == e.window;
}

void Connection::HandleKey(Window& w, XKeyEvent& e, bool filtered) {
  if (IsAutoRepeatRelease(e)) return;
  if (int key = keys_ ? keys_->VirtualKeyOf(e.keycode) : 0) QueueKey(w, key, e.type == KeyPress);
  // Alt's keys are the system's and type nothing (AltGr is another modifier);
  // nor do the cursor, function and modifier keys, which are not looked up.
  if (e.type != KeyPress || filtered || (e.state & Mod1Mask)) return;
  const KeySym plain = XLookupKeysym(&e, 0);
  if (IsCursorKey(plain) || IsFunctionKey(plain) || IsModifierKey(plain) ||
      IsMiscFunctionKey(plain) || IsPFKey(plain))
    return;
  char text[64];
  KeySym keysym = NoSymbol;
  Status status = XLookupNone;
  int n = 0;
  if (XIC input = NativeOf(w)->input)
    n = Xutf8LookupString(input, &e, text, sizeof text, &keysym, &status);
  if (n > 0 && (status == XLookupChars || status == XLookupBoth))
    QueueText(w, CodePointsOfUtf8({text, static_cast<size_t>(n)}));
}

// Buttons 1, 2 and 3 are the left, middle and right ones; 4 and 5 are the
// wheel turned away from the user and towards, a notch a press.
void Connection::HandleButton(Window& w, const XButtonEvent& e) {
  const bool down = e.type == ButtonPress;
  const POINT at = ClientPointOf(w.view, {e.x, e.y});
  switch (e.button) {
    case Button1: QueuePointerButton(w, PointerButton::Left, down, at.x, at.y); break;
    case Button2: QueuePointerButton(w, PointerButton::Middle, down, at.x, at.y); break;
    case Button3: QueuePointerButton(w, PointerButton::Right, down, at.x, at.y); break;
    case Button4:
    case Button5:
      if (down) QueuePointerWheel(w, e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, at.x, at.y);
      break;
    default: break;
  }
}

void Connection::HandleFocus(Window& w, const XFocusChangeEvent& e) {
  if (e.detail == NotifyInferior || e.detail == NotifyPointer) return;
  X11Window* n = NativeOf(w);
  bool focused = e.type == FocusIn;
  if (n->focused == focused) return;
  n->focused = focused;
  if (n->input) (focused ? XSetICFocus : XUnsetICFocus)(n->input);
  QueueFocus(w, focused);
}

void Connection::HandleClientMessage(Window& w, XClientMessageEvent& e) {
  if (e.message_type != atoms_.protocols || e.format != 32) return;
  auto protocol = static_cast<Atom>(e.data.l[0]);
  if (protocol == atoms_.deleteWindow) {
    QueueNotify(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (protocol == atoms_.ping) {
    ::Window root = DefaultRootWindow(display_);
    e.window = root;
    XSendEvent(display_, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent*>(&e));
    XFlush(display_);
  }
}

// The view the window is to show: full screen on its present size, or the
// window at the factor asked for (the screen's own when none was).
View Connection::ViewOf(const Window& w) const {
  const X11Window* n = static_cast<const X11Window*>(w.native.get());
  if (n->fullScreen) return FullScreenView(w.clientWidth, w.clientHeight, n->width, n->height);
  return WindowView(w.clientWidth, w.clientHeight,
                    w.asked.factor ? w.asked.factor : n->screenFactor);
}

// Shows the view the window is to show, when it is not the one shown: an
// image of its area, a window of its size (full screen keeps the window
// manager's), and the whole client drawn anew on black.
void Connection::ShowView(Window& w) {
  X11Window* n = NativeOf(w);
  const View v = ViewOf(w);
  if (SameView(v, w.view)) return;
  auto image = x11::Image::Make(display_, n->id, v.width, v.height);
  if (!image) return;  // too large for the server: the window stays as it is
  n->image = std::move(image);
  {
    std::lock_guard lock(w.queue->mutex);
    w.view = v;
  }
  if (!v.fullScreen) {
    x11::SetSizeLimits(display_, n->id, v.width, v.height, true);
    XResizeWindow(display_, n->id, static_cast<unsigned>(v.width), static_cast<unsigned>(v.height));
  }
  XClearWindow(display_, n->id);
  const RECT whole{0, 0, w.clientWidth, w.clientHeight};
  Present(w, {&whole, 1});
  XFlush(display_);
}

// With no window manager the window covers the monitor itself, from the
// screen's corner, and goes back to its place after.
void Connection::ShowWithoutWindowManager(Window& w, bool full) {
  X11Window* n = NativeOf(w);
  n->fullScreen = full;
  if (full) {
    n->place = w.outer;
    int width = 0, height = 0;
    x11::MonitorSize(display_, &width, &height);
    n->width = width;
    n->height = height;
    x11::SetSizeLimits(display_, n->id, width, height, false);
    XMoveResizeWindow(display_, n->id, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  } else {
    const View v = ViewOf(w);
    n->width = v.width;
    n->height = v.height;
    XMoveWindow(display_, n->id, n->place.x, n->place.y);
  }
}

void Connection::ApplyView(Window& w) {
  X11Window* n = NativeOf(w);
  if (!n || !display_) return;
  DisplayWait wait(Silent());
  if (w.asked.factor == 0)
    n->screenFactor = x11::ScreenFactor(display_, w.clientWidth + 2 * kFrameWidth,
                                        w.clientHeight + 2 * kFrameWidth + kCaptionHeight);
  if (w.asked.fullScreen != n->fullScreen) {
    if (x11::WindowManagerRuns(display_, atoms_)) {
      // The view follows once the window manager has done it.
      if (w.asked.fullScreen) x11::SetSizeLimits(display_, n->id, 0, 0, false);
      x11::AskFullScreen(display_, atoms_, n->id, w.asked.fullScreen);
      XFlush(display_);
      if (w.asked.fullScreen) return;
    } else {
      ShowWithoutWindowManager(w, w.asked.fullScreen);
    }
  } else if (!n->fullScreen) {
    // A full screen asked for and taken back before the window manager
    // granted it: the window's size is fixed again.
    x11::SetSizeLimits(display_, n->id, w.view.width, w.view.height, true);
  }
  ShowView(w);
}

}  // namespace

Backend* X11Backend() {
  static X11* backend = new X11;
  return backend;
}

Backend* X11BackendForThisThread() {
  return X11::ForThisThread() ? X11Backend() : nullptr;
}

}  // namespace tesselo::platform
