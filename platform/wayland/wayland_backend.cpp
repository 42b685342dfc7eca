// The Wayland back end: each window thread has its own connection to the
// compositor (display/connection.h), which only that thread uses.
//
// Windows are xdg-shell toplevels through libdecor, which asks the
// compositor for server-side decorations and draws a caption of its own
// where the compositor has none. Pixels go through two shared-memory buffers
// (buffers.h); only the marked rectangles are sent as damage.
//
// Every wait on the compositor is bounded (DisplayWait), from the opening to
// the close. Requests never fail for a full socket: before and after each
// group of them the connection waits, bounded, until the socket has room
// (SendAll), reading what the compositor sends meanwhile.
//
// A window shows its client at its view's factor (view.h): the buffers are
// the view's area, and their size on screen follows the surface's exact
// scale (scale.h), so that each buffer pixel is one of the screen's. Full
// screen is the compositor's; the view follows what it configures.
#include <libdecor.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "../common/display_wait.h"
#include "../common/quoted.h"
#include "../display/connection.h"
#include "../window/text.h"
#include "../window/window.h"
#include "buffers.h"
#include "keymap.h"
#include "scale.h"
#include "wayland_backend.h"

namespace tesselo::platform {
namespace {

// Key repeats taken from one timer expiry at most, however late it is read.
constexpr uint64_t kMaxRepeatsAtOnce = 4;
// A wheel's notch in the compositor's continuous scroll units, where it
// sends no discrete steps.
constexpr double kScrollPerNotch = 10.0;
// The longest caption sent, in bytes of UTF-8: a request must fit the
// 4096-byte buffer of the protocol library, with its header.
constexpr size_t kMaxCaptionBytes = 4000;

class Connection;

struct WaylandWindow : DisplayWindow {
  Window* window = nullptr;
  wl_surface* surface = nullptr;
  libdecor_frame* frame = nullptr;
  std::unique_ptr<wayland::SurfaceBuffers> buffers;  // of the view's area
  std::unique_ptr<wayland::SurfaceScale> scale;
  bool configured = false;  // the compositor has configured it: buffers may go
  // Full screen as the compositor last configured it, and its logical size.
  bool fullScreen = false;
  int fullWidth = 0, fullHeight = 0;

  // Gives the compositor's objects back; before the connection closes.
  void Release() {
    buffers.reset();
    scale.reset();
    if (frame) libdecor_frame_unref(frame);
    if (surface) wl_surface_destroy(surface);
    frame = nullptr;
    surface = nullptr;
  }
};

// Only for windows this back end created, since the cast is unchecked; null while the window has
// no native part.
WaylandWindow* NativeOf(Window& w) { return static_cast<WaylandWindow*>(w.native.get()); }

[[noreturn]] void ConnectionLost() {
  EndProcess("Error: lost the connection to the Wayland compositor\n");
}

// The caption as UTF-8, cut at a character boundary to what a request
// carries.
std::string CaptionToSend(const std::string& caption1251) {
  std::string utf8 = Utf8From1251(caption1251);
  if (utf8.size() <= kMaxCaptionBytes) return utf8;
  size_t end = kMaxCaptionBytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  utf8.resize(end);
  return utf8;
}

class Connection final : public DisplayConnection {
 public:
  static Connection* Open();
  // The compositor as the lines name it: WAYLAND_DISPLAY's value (or the
  // socket WAYLAND_SOCKET hands over), quoted.
  static std::string QuotedName();

  void Show(Window& w) override;
  void Minimize(Window& w) override;
  // Restore does nothing: xdg-shell has no request to bring a minimised
  // window back; the compositor's own controls (its task bar, say) do.
  void ApplyView(Window& w) override;

  int Fd() const override { return epoll_; }
  void Drain() override;
  bool ReadyToWait() override;

  // The frame's callbacks.
  void Configure(WaylandWindow& n, libdecor_configuration* configuration);
  // The button only queues a system command, so the window still exists when this returns and goes
  // through Destroy like any other.
  void CloseRequested(WaylandWindow& n) { QueueNotify(*n.window, WM_SYSCOMMAND, SC_CLOSE, 0); }

 private:
  Connection(wl_display* display, const std::string& name);
  // Makes the connection's parts, with the round trips that bring them;
  // false with the cause noted.
  bool SetUp();
  void NoteFailure(const std::string& what);
  std::unique_ptr<DisplayWindow> Make(Window& w) override;
  void Remove(Window& w) override;
  bool Connected() const override { return display_ != nullptr; }
  void Close() override;
  void ShowPieces(Window& w, std::span<const Piece> pieces) override;
  void Presented(Window& w) override;
  void SetCaption(Window& w, const std::string& caption1251) override;
  // Sends everything buffered and waits until the socket has room for more.
  // Each group of requests between two calls fits the protocol library's
  // buffer (4096 bytes), which it so never sends on its own.
  void SendAll();
  // Reads what has arrived into the queue, for a later dispatch; false when
  // the queue holds events already (nothing more can be read until then).
  bool ReadWithoutDispatch();
  void SendFrames();
  // Commits the frame's marks when a buffer is free; whether it did.
  bool Send(WaylandWindow& n);
  View ViewOf(const Window& w) const;
  int WholeScaleOf(const WaylandWindow& n, const View& v) const;
  bool ShowView(Window& w);
  void CommitSize(WaylandWindow& n, libdecor_configuration* configuration);
  void RepeatKeys();
  void StopRepeat();
  // A key of the focused window pressed (or found down) or released.
  void KeyChanged(uint32_t key, bool down);
  Window* Find(wl_surface* surface);

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void OnKeymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size);
  static void OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys);
  static void OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface);
  static void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state);
  static void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);
  static void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group);
  static void OnPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x,
                             wl_fixed_t y);
  static void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface);
  static void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);
  static void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                              uint32_t state);
  static void OnPointerAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value);
  static void OnPointerDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete);
  void TypeKey(uint32_t key);

  wl_display* display_;
  const std::string name_;  // QuotedName() at the opening
  libdecor* decor_ = nullptr;
  bool decorReady_ = false;  // libdecor and its plug-in have what they asked for
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  Window* pointerFocus_ = nullptr;  // the window the pointer is over
  int pointerX_ = 0, pointerY_ = 0;  // there, in its client's pixels
  int32_t discrete_ = 0;             // the wheel's notches of this pointer frame
  double scroll_ = 0;                // continuous scroll not yet a notch
  int epoll_ = -1;    // the display's descriptor and the repeat timer's
  int repeatFd_ = -1;
  std::unique_ptr<wayland::KeyMap> keys_;
  wayland::Outputs outputs_;
  Window* focus_ = nullptr;  // the window with the keyboard focus
  int repeatRate_ = 25, repeatDelay_ = 600;  // as the compositor said; rate 0: none
  uint32_t repeatKey_ = 0;                   // the evdev key repeating, 0 for none
  bool roomLeft_ = false;  // the socket had room at the end of the last SendAll
};

Connection& ConnectionOf(WaylandWindow& n) { return *static_cast<Connection*>(n.connection); }

libdecor_interface DecorInterface = {
    [](libdecor*, libdecor_error, const char* message) {
      EndProcess((std::string("Error: Wayland decorations: ") + message + "\n").c_str());
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

libdecor_frame_interface FrameInterface = {
    [](libdecor_frame*, libdecor_configuration* c, void* data) {
      auto* n = static_cast<WaylandWindow*>(data);
      ConnectionOf(*n).Configure(*n, c);
    },
    [](libdecor_frame*, void* data) {
      auto* n = static_cast<WaylandWindow*>(data);
      ConnectionOf(*n).CloseRequested(*n);
    },
    [](libdecor_frame*, void* data) { wl_surface_commit(static_cast<WaylandWindow*>(data)->surface); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

std::string Connection::QuotedName() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  if (socket && *socket) return Quoted(std::string("WAYLAND_SOCKET=") + socket);
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return Quoted(name && *name ? name : "wayland-0");
}

Connection* Connection::Open() {
  if (std::string problem = DisplayTimeLimitProblem(); !problem.empty()) {
    NoteDisplayFailure(problem);
    return nullptr;
  }
  const std::string name = QuotedName();
  const std::string silent = "Error: the Wayland compositor " + name + " did not answer within " +
                             DisplayTimeLimitText() + " s\n";
  DisplayWait wait(silent.c_str());
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    NoteDisplayFailure("Error: cannot connect to the Wayland compositor " + name + " (" +
                       std::strerror(errno) + ")");
    return nullptr;
  }
  std::unique_ptr<Connection> c(new Connection(display, name));
  if (!c->SetUp()) {
    c->Close();
    return nullptr;
  }
  return static_cast<Connection*>(KeepForGood(std::move(c)));
}

Connection::Connection(wl_display* display, const std::string& name)
    : DisplayConnection("Error: the Wayland compositor " + name + " stopped answering\n"),
      display_(display),
      name_(name) {
  static const wl_registry_listener listener = {
      OnGlobal, [](void* data, wl_registry*, uint32_t name) {
        static_cast<Connection*>(data)->outputs_.Remove(name);
      }};
  outputs_.changed = [this] {
    for (Window* w : Windows()) NativeOf(*w)->scale->OutputsChanged();
  };
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  repeatFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  for (int fd : {wl_display_get_fd(display_), repeatFd_}) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    if (epoll_ >= 0 && fd >= 0) epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
  }
  Listen();
}

// Two round trips: the globals, then the seat's capabilities and keymap.
// libdecor comes only after them, on a connection known to work, and is
// kept only once a third has brought what it and its plug-in asked for: a
// plug-in torn down half-made touches objects it never got.
bool Connection::SetUp() {
  if (epoll_ < 0 || repeatFd_ < 0) {
    NoteFailure(std::string("cannot wait on it: ") + std::strerror(errno));
    return false;
  }
  if (wl_display_roundtrip(display_) < 0) return NoteFailure("failed at start"), false;
  if (!compositor_ || !shm_) {
    NoteDisplayFailure("Error: the Wayland compositor " + name_ + " offers no " +
                       (compositor_ ? "wl_shm" : "wl_compositor"));
    return false;
  }
  if (wl_display_roundtrip(display_) < 0) return NoteFailure("failed at start"), false;
  decor_ = libdecor_new(display_, &DecorInterface);
  if (!decor_) return NoteFailure("gave no window decorations"), false;
  if (wl_display_roundtrip(display_) < 0) return NoteFailure("failed at start"), false;
  decorReady_ = true;
  return true;
}

// The line says what failed and, when the connection broke, the system's cause.
void Connection::NoteFailure(const std::string& what) {
  std::string line = "Error: the Wayland compositor " + name_ + " " + what;
  if (int error = wl_display_get_error(display_)) line += std::string(": ") + std::strerror(error);
  NoteDisplayFailure(line);
}

// Only what was made whole is given back: a libdecor that never got its
// answers is left as it is (its plug-in would destroy objects it never made).
void Connection::Close() {
  if (!display_) return;
  DisplayWait wait(Silent());
  StopListening();
  keys_.reset();
  if (pointer_) wl_pointer_destroy(pointer_);
  outputs_.Release();
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (decor_ && decorReady_ && wl_display_get_error(display_) == 0) libdecor_unref(decor_);
  decor_ = nullptr;
  wl_display_disconnect(display_);
  display_ = nullptr;
  for (int fd : {epoll_, repeatFd_})
    if (fd >= 0) close(fd);
  epoll_ = repeatFd_ = -1;
}

void Connection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  auto* c = static_cast<Connection*>(data);
  if (c->outputs_.Offer(registry, name, interface, version)) return;
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    c->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    c->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat_) {
    static const wl_seat_listener listener = {OnSeatCapabilities,
                                              [](void*, wl_seat*, const char*) {}};
    c->seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(c->seat_, &listener, c);
  }
}

void Connection::OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  static const wl_keyboard_listener listener = {OnKeymap,    OnEnter,     OnLeave,
                                                OnKey,       OnModifiers, OnRepeatInfo};
  static const wl_pointer_listener pointerListener = {
      OnPointerEnter,
      OnPointerLeave,
      OnPointerMotion,
      OnPointerButton,
      OnPointerAxis,
      [](void*, wl_pointer*) {},
      [](void*, wl_pointer*, uint32_t) {},
      [](void*, wl_pointer*, uint32_t, uint32_t) {},
      OnPointerDiscrete,
      nullptr};
  auto* c = static_cast<Connection*>(data);
  bool pointing = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (pointing && !c->pointer_) {
    c->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(c->pointer_, &pointerListener, c);
  } else if (!pointing && c->pointer_) {
    wl_pointer_destroy(c->pointer_);
    c->pointer_ = nullptr;
    if (c->pointerFocus_) QueuePointerLeave(*c->pointerFocus_);
    c->pointerFocus_ = nullptr;
  }
  bool has = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (has && !c->keyboard_) {
    c->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(c->keyboard_, &listener, c);
  } else if (!has && c->keyboard_) {
    wl_keyboard_destroy(c->keyboard_);
    c->keyboard_ = nullptr;
    c->StopRepeat();
  }
}

void Connection::OnKeymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
  auto* c = static_cast<Connection*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    // A keymap that cannot be read leaves the previous one in use.
    if (auto keys = wayland::KeyMap::FromFd(fd, size)) c->keys_ = std::move(keys);
  }
  // The descriptor is the client's to close, whatever the format.
  close(fd);
}

// The keys already down when the focus comes (pressed before the window
// showed, or held across a change of focus) come with it, not as presses
// of their own: each is down from here, and the last that repeats repeats.
void Connection::OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
  auto* c = static_cast<Connection*>(data);
  c->focus_ = c->Find(surface);
  if (!c->focus_) return;
  QueueFocus(*c->focus_, true);
  if (!keys || !c->keys_) return;
  const auto* held = static_cast<const uint32_t*>(keys->data);
  for (size_t i = 0; i < keys->size / sizeof(uint32_t); ++i) c->KeyChanged(held[i], true);
}

void Connection::OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  auto* c = static_cast<Connection*>(data);
  // The release of a held key goes elsewhere once the focus has left, so the repeat has to end
  // here.
  c->StopRepeat();
  Window* w = c->Find(surface);
  if (w) QueueFocus(*w, false);
  if (w == c->focus_) c->focus_ = nullptr;
}

void Connection::OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
                       uint32_t state) {
  auto* c = static_cast<Connection*>(data);
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  c->KeyChanged(key, down);
  if (down && c->focus_ && c->keys_) c->TypeKey(key);
}

void Connection::KeyChanged(uint32_t key, bool down) {
  if (!focus_ || !keys_) return;
  int code = keys_->VirtualKeyOf(key);
  if (code) QueueKey(*focus_, code, down);
  // The compositor sends each press once; a held key repeats here.
  if (down && code && repeatRate_ > 0 && keys_->Repeats(key)) {
    repeatKey_ = key;
    itimerspec t{};
    t.it_value.tv_sec = repeatDelay_ / 1000;
    t.it_value.tv_nsec = (repeatDelay_ % 1000) * 1000000L + 1;
    long interval = 1000000000L / repeatRate_;
    t.it_interval.tv_sec = interval / 1000000000L;
    t.it_interval.tv_nsec = interval % 1000000000L;
    timerfd_settime(repeatFd_, 0, &t, nullptr);
  } else if (!down && key == repeatKey_) {
    StopRepeat();
  }
}

void Connection::TypeKey(uint32_t key) {
  std::u32string typed = keys_->Typed(key);
  if (!typed.empty()) QueueText(*focus_, typed);
}

void Connection::OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                             uint32_t latched, uint32_t locked, uint32_t group) {
  auto* c = static_cast<Connection*>(data);
  if (c->keys_) c->keys_->SetModifiers(depressed, latched, locked, group);
}

void Connection::OnPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface,
                                wl_fixed_t x, wl_fixed_t y) {
  auto* c = static_cast<Connection*>(data);
  c->pointerFocus_ = c->Find(surface);
  OnPointerMotion(data, nullptr, 0, x, y);
}

void Connection::OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
  auto* c = static_cast<Connection*>(data);
  Window* w = c->Find(surface);
  if (w) QueuePointerLeave(*w);
  if (w == c->pointerFocus_) c->pointerFocus_ = nullptr;
}

// The surface's logical position as a pixel of the view's area (its
// buffer), then as the client's.
void Connection::OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* c = static_cast<Connection*>(data);
  if (!c->pointerFocus_) return;
  Window& w = *c->pointerFocus_;
  WaylandWindow* n = NativeOf(w);
  const View& v = w.view;
  int width = 0, height = 0;
  n->scale->LogicalSize(v.width, v.height, c->WholeScaleOf(*n, v), &width, &height);
  const POINT at = ClientPointOf(
      v, {static_cast<LONG>(std::floor(wl_fixed_to_double(x) * v.width / std::max(width, 1))),
          static_cast<LONG>(std::floor(wl_fixed_to_double(y) * v.height / std::max(height, 1)))});
  c->pointerX_ = at.x;
  c->pointerY_ = at.y;
  QueuePointerMove(w, c->pointerX_, c->pointerY_);
}

void Connection::OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                                 uint32_t state) {
  auto* c = static_cast<Connection*>(data);
  if (!c->pointerFocus_) return;
  const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  PointerButton b;
  switch (button) {
    case BTN_LEFT: b = PointerButton::Left; break;
    case BTN_RIGHT: b = PointerButton::Right; break;
    case BTN_MIDDLE: b = PointerButton::Middle; break;
    default: return;
  }
  QueuePointerButton(*c->pointerFocus_, b, down, c->pointerX_, c->pointerY_);
}

void Connection::OnPointerDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) static_cast<Connection*>(data)->discrete_ += discrete;
}

// Scrolling down (positive) turns the wheel towards the user. The discrete
// notches of the frame, when the compositor sent them, come first.
void Connection::OnPointerAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  auto* c = static_cast<Connection*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !c->pointerFocus_) return;
  double notches;
  if (c->discrete_) {
    notches = c->discrete_;
    c->discrete_ = 0;
  } else {
    notches = wl_fixed_to_double(value) / kScrollPerNotch;
  }
  c->scroll_ += notches * WHEEL_DELTA;
  const int delta = static_cast<int>(std::clamp(c->scroll_, -32767.0, 32767.0));
  c->scroll_ -= delta;
  if (delta) QueuePointerWheel(*c->pointerFocus_, -delta, c->pointerX_, c->pointerY_);
}

void Connection::OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  auto* c = static_cast<Connection*>(data);
  // The limits rule out negative values and keep the interval in OnKey at 1 ms or more.
  c->repeatRate_ = std::clamp(rate, 0, 1000);
  c->repeatDelay_ = std::clamp(delay, 0, 60000);
  if (c->repeatRate_ == 0) c->StopRepeat();
}

void Connection::StopRepeat() {
  repeatKey_ = 0;
  // An all-zero setting disarms the timer.
  itimerspec off{};
  if (repeatFd_ >= 0) timerfd_settime(repeatFd_, 0, &off, nullptr);
}

// With no key repeating the timer is off (StopRepeat), and has nothing to read.
void Connection::RepeatKeys() {
  uint64_t expiries = 0;
  if (!repeatKey_ || read(repeatFd_, &expiries, sizeof expiries) != sizeof expiries) return;
  if (!focus_ || !keys_) return;
  int code = keys_->VirtualKeyOf(repeatKey_);
  for (uint64_t i = 0; code && i < std::min(expiries, kMaxRepeatsAtOnce); ++i) {
    QueueKey(*focus_, code, true);
    TypeKey(repeatKey_);
  }
}

Window* Connection::Find(wl_surface* surface) {
  for (Window* w : Windows())
    if (NativeOf(*w)->surface == surface) return w;
  return nullptr;
}

std::unique_ptr<DisplayWindow> Connection::Make(Window& w) {
  SendAll();
  auto n = std::make_unique<WaylandWindow>();
  n->connection = this;  // the frame's callbacks may come before Create returns
  n->window = &w;
  n->surface = wl_compositor_create_surface(compositor_);
  if (n->surface) {
    Window* self = &w;
    n->scale = std::make_unique<wayland::SurfaceScale>(outputs_, n->surface, [this, self] {
      // A scale of the window's own follows the screen's.
      if (!self->asked.factor || NativeOf(*self)->fullScreen) ShowView(*self);
    });
    w.native = std::move(n);  // for ViewOf; given back below
    w.view = ViewOf(w);
    n.reset(static_cast<WaylandWindow*>(w.native.release()));
    n->buffers =
        wayland::SurfaceBuffers::Make(shm_, std::max(w.view.width, 1), std::max(w.view.height, 1));
  }
  if (n->buffers) n->frame = libdecor_decorate(decor_, n->surface, &FrameInterface, n.get());
  if (!n->frame) {
    n->Release();
    return nullptr;
  }
  int width = 0, height = 0;
  n->scale->LogicalSize(w.view.width, w.view.height, WholeScaleOf(*n, w.view), &width, &height);
  libdecor_frame_set_app_id(n->frame, "tesselo");
  libdecor_frame_set_min_content_size(n->frame, width, height);
  libdecor_frame_set_max_content_size(n->frame, width, height);
  libdecor_frame_unset_capabilities(
      n->frame, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  return n;
}

void Connection::Show(Window& w) {
  WaylandWindow* n = NativeOf(w);
  SendAll();
  libdecor_frame_map(n->frame);
  SendAll();
}

void Connection::Configure(WaylandWindow& n, libdecor_configuration* configuration) {
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  const bool full = libdecor_configuration_get_window_state(configuration, &state) &&
                    (state & LIBDECOR_WINDOW_STATE_FULLSCREEN);
  int width = 0, height = 0;
  if (full && libdecor_configuration_get_content_size(configuration, n.frame, &width, &height) &&
      width > 0 && height > 0) {
    n.fullWidth = width;
    n.fullHeight = height;
  }
  if (full != n.fullScreen) {
    // The compositor's word holds, whoever asked (its own keys too).
    n.fullScreen = n.window->asked.fullScreen = full;
  }
  const bool remade = ShowView(*n.window);
  CommitSize(n, configuration);
  if (!n.configured || remade) n.buffers->MarkAll();
  n.configured = true;
  // The acknowledgement takes effect with the surface's next commit: the
  // frame's, or one without a buffer when none is free (the compositor
  // keeps showing the one it has), so that the compositor never waits for
  // a buffer's release to finish configuring the window.
  if (!Send(n)) wl_surface_commit(n.surface);
}

// The frame's content size: the logical size of the view's area; in a
// window also its smallest and largest.
void Connection::CommitSize(WaylandWindow& n, libdecor_configuration* configuration) {
  const View& v = n.window->view;
  int width = 0, height = 0;
  n.scale->LogicalSize(v.width, v.height, WholeScaleOf(n, v), &width, &height);
  if (!v.fullScreen) {
    libdecor_frame_set_min_content_size(n.frame, width, height);
    libdecor_frame_set_max_content_size(n.frame, width, height);
  }
  libdecor_state* state = libdecor_state_new(width, height);
  libdecor_frame_commit(n.frame, state, configuration);
  libdecor_state_free(state);
}

// The view the window is to show: full screen on the area the compositor
// gave, or the window at the factor asked for (the screen's own when none
// was, no larger than fits the output).
View Connection::ViewOf(const Window& w) const {
  const auto* n = static_cast<const WaylandWindow*>(w.native.get());
  const double scale = n->scale->Scale();
  if (n->fullScreen && n->fullWidth > 0) {
    const int whole = std::max(1, static_cast<int>(std::lround(scale)));
    if (outputs_.viewporter())
      return FullScreenView(w.clientWidth, w.clientHeight,
                            std::max(1, static_cast<int>(std::lround(n->fullWidth * scale))),
                            std::max(1, static_cast<int>(std::lround(n->fullHeight * scale))));
    return FullScreenView(w.clientWidth, w.clientHeight, n->fullWidth * whole,
                          n->fullHeight * whole);
  }
  int factor = w.asked.factor;
  if (!factor) {
    factor = FactorForScale(scale);
    int width = 0, height = 0;
    outputs_.ModeSize(n->scale->Output(), &width, &height);
    if (width > 0 && height > 0)
      factor = std::min(factor, FactorToFit(w.clientWidth, w.clientHeight, width, height));
  }
  return WindowView(w.clientWidth, w.clientHeight, factor);
}

// The buffer scale that gives the view's area its size with no viewport.
int Connection::WholeScaleOf(const WaylandWindow& n, const View& v) const {
  if (!v.fullScreen) return v.factor;
  return std::max(1, static_cast<int>(std::lround(n.scale->Scale())));
}

// Shows the view the window is to show, when it is not the one shown:
// buffers of its area with the whole client drawn anew on black. True when
// it changed.
bool Connection::ShowView(Window& w) {
  WaylandWindow* n = NativeOf(w);
  const View v = ViewOf(w);
  if (n->buffers && SameView(v, w.view)) return false;
  auto buffers = wayland::SurfaceBuffers::Make(shm_, v.width, v.height);
  if (!buffers) return false;  // no memory for them: the window stays as it is
  n->buffers = std::move(buffers);
  {
    std::lock_guard lock(w.queue->mutex);
    w.view = v;
  }
  n->buffers->Take(w.shown.data(), static_cast<size_t>(w.clientWidth),
                   {0, 0, w.clientWidth, w.clientHeight}, v);
  n->buffers->MarkAll();
  if (n->configured) {
    CommitSize(*n, nullptr);
    Send(*n);
  }
  return true;
}

bool Connection::Send(WaylandWindow& n) {
  const View& v = n.window->view;
  SendAll();
  n.scale->Describe(v.width, v.height, WholeScaleOf(n, v));
  return n.buffers->Send(n.surface);
}

void Connection::ApplyView(Window& w) {
  WaylandWindow* n = NativeOf(w);
  if (!n || !display_) return;
  SendAll();
  if (w.asked.fullScreen != n->fullScreen) {
    // The view follows once the compositor configures it.
    if (w.asked.fullScreen) {
      libdecor_frame_set_min_content_size(n->frame, 0, 0);
      libdecor_frame_set_max_content_size(n->frame, 0, 0);
      libdecor_frame_set_fullscreen(n->frame, nullptr);
    } else {
      libdecor_frame_unset_fullscreen(n->frame);
    }
  } else {
    ShowView(w);
  }
  SendAll();
}

void Connection::Remove(Window& w) {
  WaylandWindow* n = NativeOf(w);
  if (focus_ == &w) {
    focus_ = nullptr;
    StopRepeat();
  }
  if (pointerFocus_ == &w) pointerFocus_ = nullptr;
  if (display_) SendAll();
  n->Release();
  if (display_) SendAll();
}

void Connection::SetCaption(Window& w, const std::string& caption) {
  SendAll();
  libdecor_frame_set_title(NativeOf(w)->frame, CaptionToSend(caption).c_str());
  SendAll();
}

void Connection::Minimize(Window& w) {
  SendAll();
  libdecor_frame_set_minimized(NativeOf(w)->frame);
  SendAll();
}

void Connection::ShowPieces(Window& w, std::span<const Piece> pieces) {
  for (const Piece& p : pieces) NativeOf(w)->buffers->Take(p.origin, p.stride, p.rect, w.view);
}

void Connection::Presented(Window& w) {
  if (NativeOf(w)->configured) Send(*NativeOf(w));
}

// Frames whose marks waited for a released buffer go now.
void Connection::SendFrames() {
  for (Window* w : Windows()) {
    WaylandWindow* n = NativeOf(*w);
    if (n->configured && n->buffers->Waiting()) Send(*n);
  }
}

// The handlers of what is dispatched make requests of their own (a
// configure's commit): the socket has room for them first.
void Connection::Drain() {
  if (!display_) return;
  ShowHandovers();
  SendAll();
  int dispatched;
  {
    DisplayWait wait(Silent());
    dispatched = libdecor_dispatch(decor_, 0);
  }
  if (dispatched < 0) ConnectionLost();
  RepeatKeys();
  SendAll();
  SendFrames();
}

// Events that SendAll read wait in the queue, where the socket's readiness
// no longer shows them: they are dispatched here before the thread sleeps.
bool Connection::ReadyToWait() {
  if (!display_) return true;
  SendAll();
  int dispatched = wl_display_dispatch_pending(display_);
  if (dispatched < 0) ConnectionLost();
  if (dispatched > 0) return false;
  return !HandoversWaiting();
}

// A unix socket polls writable while less than a quarter of its buffer is
// in use, so the next group of requests, far smaller than the rest, goes
// without the protocol library ever meeting a full socket.
void Connection::SendAll() {
  DisplayWait wait(Silent());
  const int fd = wl_display_get_fd(display_);
  bool canRead = true;
  for (;;) {
    const int flushed = wl_display_flush(display_);
    if (flushed < 0 && errno != EAGAIN) ConnectionLost();
    // Nothing sent since the socket last had room: it still has.
    if (flushed == 0 && roomLeft_) return;
    roomLeft_ = false;
    pollfd p{fd, static_cast<short>(POLLOUT | (canRead ? POLLIN : 0)), 0};
    // All sent: a look at the room left; else a wait for it.
    const int ready = poll(&p, 1, flushed >= 0 ? 0 : -1);
    if (ready < 0 && errno != EINTR) ConnectionLost();
    if (ready <= 0 && flushed >= 0) {
      // No room yet: wait for it (or for events to read).
      p.revents = 0;
      if (poll(&p, 1, -1) < 0 && errno != EINTR) ConnectionLost();
    }
    if (p.revents & (POLLERR | POLLNVAL)) ConnectionLost();
    // The compositor may wait to send to us before it reads again.
    if (p.revents & (POLLIN | POLLHUP)) canRead = ReadWithoutDispatch();
    if (flushed >= 0 && (p.revents & POLLOUT)) {
      roomLeft_ = true;
      return;
    }
  }
}

bool Connection::ReadWithoutDispatch() {
  if (wl_display_prepare_read(display_) != 0) return false;
  if (wl_display_read_events(display_) < 0) ConnectionLost();
  return true;
}

}  // namespace

Backend* WaylandBackendForThisThread() {
  static DisplayBackend<Connection>* backend = new DisplayBackend<Connection>;
  return backend->ForThisThread() ? backend : nullptr;
}

}  // namespace tesselo::platform
