/*
 * Tells the window manager about a window through properties, and reads back what the manager
 * publishes. The atoms are interned once for a display and handed to the functions that need them,
 * as they mean nothing on another display. A window's description is written as a whole first;
 * later changes to its size limits read the stored hints and alter only their part. Full screen is
 * a request sent to the root window, and whether it was granted is learnt from the window's state
 * property.
 */
#include "properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "../window/text.h"

namespace tesselo::platform::x11 {
namespace {

// The window-manager hints of the Motif toolkit, which window managers read
// for the functions and decorations a window wants.
constexpr long kHintFunctions = 1, kHintDecorations = 2;
// Resizing (2) and maximizing (16) are left out on purpose of the functions a window asks for, in
// keeping with its fixed size.
constexpr long kFunctionMove = 4, kFunctionMinimize = 8, kFunctionClose = 32;
constexpr long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32;

// Format 8 means the length is in bytes; no terminating zero is stored.
void SetText(Display* d, ::Window w, Atom property, Atom type, const std::string& text) {
  XChangeProperty(d, w, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// Latin-1 keeps the characters below 256; the others become '?'.
std::string Latin1From1251(const std::string& text) {
  std::string out;
  for (char16_t u : Utf16From1251(text)) out.push_back(u < 0x100 ? static_cast<char>(u) : '?');
  return out;
}

}  // namespace

Atoms::Atoms(Display* d)
    : protocols(XInternAtom(d, "WM_PROTOCOLS", False)),
      deleteWindow(XInternAtom(d, "WM_DELETE_WINDOW", False)),
      ping(XInternAtom(d, "_NET_WM_PING", False)),
      utf8String(XInternAtom(d, "UTF8_STRING", False)),
      netName(XInternAtom(d, "_NET_WM_NAME", False)),
      netIconName(XInternAtom(d, "_NET_WM_ICON_NAME", False)),
      motifHints(XInternAtom(d, "_MOTIF_WM_HINTS", False)),
      netPid(XInternAtom(d, "_NET_WM_PID", False)),
      netState(XInternAtom(d, "_NET_WM_STATE", False)),
      netFullScreen(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)),
      netCheck(XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)) {}

// The position and gravity hints are written before SetSizeLimits, which reads them back and adds
// the limits. The other way round, this write would replace the limits.
void DescribeTopLevel(Display* d, const Atoms& atoms, ::Window w, int x, int y, int width,
                      int height) {
  XSizeHints size{};
  size.flags = USPosition | PPosition | PWinGravity;
  size.x = x;
  size.y = y;
  size.win_gravity = NorthWestGravity;
  XSetWMNormalHints(d, w, &size);
  SetSizeLimits(d, w, width, height, true);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, w, &hints);

  // Xlib takes format 32 data as an array of long, even where long has 64 bits, so these fields
  // are long.
  long motif[5] = {kHintFunctions | kHintDecorations,
                   kFunctionMove | kFunctionMinimize | kFunctionClose,
                   kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimize, 0, 0};
  XChangeProperty(d, w, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);

  Atom protocols[2] = {atoms.deleteWindow, atoms.ping};
  XSetWMProtocols(d, w, protocols, 2);

  char name[] = "tesselo", group[] = "Tesselo";
  XClassHint classes{name, group};
  XSetClassHint(d, w, &classes);

  // Widened from pid_t for the same reason: Xlib reads a whole long from this address.
  long pid = getpid();
  XChangeProperty(d, w, atoms.netPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
}

// Replaces only the minimum and maximum size and keeps the other hints, such as the position. With
// fixed false both limits go and the width and height are not used.
void SetSizeLimits(Display* d, ::Window w, int width, int height, bool fixed) {
  XSizeHints size{};
  long supplied = 0;
  // A window without hints yet starts from blank ones.
  if (!XGetWMNormalHints(d, w, &size, &supplied)) size = {};
  size.flags &= ~(PMinSize | PMaxSize);
  if (fixed) {
    size.flags |= PMinSize | PMaxSize;
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
  }
  XSetWMNormalHints(d, w, &size);
}

// True when the root window's check property holds exactly one window id; a missing property comes
// back with type None and gives false.
bool WindowManagerRuns(Display* d, const Atoms& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = XGetWindowProperty(d, DefaultRootWindow(d), atoms.netCheck, 0, 1, False, XA_WINDOW,
                                 &type, &format, &count, &after, &data) == Success &&
              type == XA_WINDOW && format == 32 && count == 1;
  if (data) XFree(data);
  return runs;
}

// Only asks: the window manager decides, and FullScreenState shows the outcome once it has acted.
void AskFullScreen(Display* d, const Atoms& atoms, ::Window w, bool on) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atoms.netState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
  e.xclient.data.l[1] = static_cast<long>(atoms.netFullScreen);
  e.xclient.data.l[3] = 1;  // from an application
  // Sent to the root window with the substructure masks, because that is where a window manager
  // listens for such requests.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool FullScreenState(Display* d, const Atoms& atoms, ::Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool full = false;
  // Reads up to 64 states. A window without the property gives type None, so data is not looked at
  // and the answer is false.
  if (XGetWindowProperty(d, w, atoms.netState, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    const auto* atoms32 = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count && !full; ++i)
      full = static_cast<Atom>(atoms32[i]) == atoms.netFullScreen;
  }
  if (data) XFree(data);
  return full;
}

// Writes the caption twice: in UTF-8 for managers that read the _NET names, and in Latin-1 for the
// older properties, where Cyrillic letters turn into '?'.
void SetCaption(Display* d, const Atoms& atoms, ::Window w, const std::string& text1251) {
  std::string utf8 = Utf8From1251(text1251);
  std::string latin1 = Latin1From1251(text1251);
  SetText(d, w, atoms.netName, atoms.utf8String, utf8);
  SetText(d, w, atoms.netIconName, atoms.utf8String, utf8);
  SetText(d, w, XA_WM_NAME, XA_STRING, latin1);
  SetText(d, w, XA_WM_ICON_NAME, XA_STRING, latin1);
}

}  // namespace tesselo::platform::x11
