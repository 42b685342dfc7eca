// The web back end: a window is the page's canvas. A present copies the
// rectangle of the shown pixels into the canvas; the page's key and focus
// events become the window's input, and its close button the window's. The
// newest window has the canvas; an older one keeps drawing but shows nothing.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "../window/text.h"
#include "../window/window.h"
#include "keymap.h"

namespace tesselo::platform {
namespace {

// The canvas side of a window: its pixels as the canvas takes them (bytes
// R, G, B, A).
struct CanvasWindow : NativeWindow {
  std::vector<uint8_t> rgba;
};

// The window that has the canvas and gets the page's input, and whether the
// page has the focus. Owned by this file; used on the browser's thread only.
struct Canvas {
  std::shared_ptr<Window> window;
  bool focused = true;
};

Canvas& TheCanvas() {
  static Canvas* canvas = new Canvas;
  return *canvas;
}

EM_JS(void, SizeCanvas, (int width, int height), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  canvas.width = width;
  canvas.height = height;
});

EM_JS(void, PutCanvasPixels,
      (const uint8_t* rgba, int width, int height, int left, int top, int right, int bottom), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  if (!Module['tesselo2d']) Module['tesselo2d'] = canvas.getContext('2d');
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module['tesselo2d'].putImageData(new ImageData(pixels, width, height), 0, 0, left, top,
                                    right - left, bottom - top);
});

EM_JS(void, SetPageTitle, (const char* utf8), { document.title = UTF8ToString(utf8); });

void ConvertRows(const Window& w, CanvasWindow& c, const RECT& r) {
  for (LONG y = r.top; y < r.bottom; ++y) {
    size_t at = static_cast<size_t>(y) * w.clientWidth;
    for (LONG x = r.left; x < r.right; ++x) {
      uint32_t p = w.shown[at + x];
      uint8_t* to = &c.rgba[(at + x) * 4];
      to[0] = static_cast<uint8_t>(p >> 16);
      to[1] = static_cast<uint8_t>(p >> 8);
      to[2] = static_cast<uint8_t>(p);
      to[3] = 255;
    }
  }
}

// What a key going down types: the event's key when it is one character
// (the layout's, after a dead key its composition), and Enter, Tab and
// Backspace; nothing with Alt, Ctrl or Meta held.
std::u32string TypedBy(const EmscriptenKeyboardEvent* e) {
  if (e->altKey || e->ctrlKey || e->metaKey) return {};
  std::u32string typed = CodePointsOfUtf8(std::string_view(e->key, strnlen(e->key, sizeof e->key)));
  if (typed.size() == 1) return typed;
  const std::string_view name(e->key, strnlen(e->key, sizeof e->key));
  if (name == "Enter") return U"\r";
  if (name == "Tab") return U"\t";
  if (name == "Backspace") return U"\b";
  return {};
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  int key = web::VirtualKeyOfCode(e->code);
  Canvas& canvas = TheCanvas();
  if (!canvas.window) return EM_FALSE;
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (key) QueueKey(*canvas.window, key, down);
  std::u32string typed = down ? TypedBy(e) : std::u32string{};
  if (!typed.empty()) QueueText(*canvas.window, typed);
  // The page would scroll on Space and the arrows, and find on F3.
  return key || !typed.empty() ? EM_TRUE : EM_FALSE;
}

// The canvas's pixels in CSS pixels of the page, which may show it larger
// or smaller than it is.
EM_JS(double, CanvasScale, (), {
  var canvas = Module['canvas'];
  if (!canvas) return 1;
  var shown = canvas.getBoundingClientRect().width;
  return shown > 0 ? canvas.width / shown : 1;
});

POINT CanvasPoint(const EmscriptenMouseEvent* e) {
  const double scale = CanvasScale();
  return {static_cast<LONG>(std::floor(e->targetX * scale)),
          static_cast<LONG>(std::floor(e->targetY * scale))};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  Canvas& canvas = TheCanvas();
  if (!canvas.window) return EM_FALSE;
  Window& w = *canvas.window;
  const POINT p = CanvasPoint(e);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE: QueuePointerMove(w, p.x, p.y); return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE: QueuePointerLeave(w); return EM_FALSE;
    default: break;
  }
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  switch (e->button) {
    case 0: QueuePointerButton(w, PointerButton::Left, down, p.x, p.y); break;
    case 1: QueuePointerButton(w, PointerButton::Middle, down, p.x, p.y); break;
    case 2: QueuePointerButton(w, PointerButton::Right, down, p.x, p.y); break;
    default: return EM_FALSE;
  }
  return EM_TRUE;
}

// A notch is 100 pixels, 3 lines or a page of scrolling; scrolling down
// turns the wheel towards the user. Parts of a notch add up.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  static double pending = 0;
  Canvas& canvas = TheCanvas();
  if (!canvas.window) return EM_FALSE;
  const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 1;
  pending -= e->deltaY / perNotch * WHEEL_DELTA;
  const int delta = static_cast<int>(std::clamp(pending, -32767.0, 32767.0));
  pending -= delta;
  const POINT p = CanvasPoint(&e->mouse);
  if (delta) QueuePointerWheel(*canvas.window, delta, p.x, p.y);
  return EM_TRUE;  // the page itself does not scroll
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
  Canvas& canvas = TheCanvas();
  bool focused = type == EMSCRIPTEN_EVENT_FOCUS;
  if (!canvas.window || canvas.focused == focused) return EM_FALSE;
  canvas.focused = focused;
  QueueFocus(*canvas.window, focused);
  return EM_FALSE;
}

// The page's close button (the element with the id "close", where the page
// has one) is the window's: the window with the canvas closes as it would
// from its system menu.
EM_BOOL OnCloseClick(int, const EmscriptenMouseEvent*, void*) {
  Canvas& canvas = TheCanvas();
  if (canvas.window) QueueNotify(*canvas.window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return EM_TRUE;
}

void ListenOnce() {
  static bool listening = false;
  if (listening) return;
  listening = true;
  emscripten_set_click_callback("#close", nullptr, EM_TRUE, OnCloseClick);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseleave_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, OnWheel);
  // The right button is the program's, not the page's menu.
  EM_ASM({
    if (Module['canvas'])
      Module['canvas'].addEventListener('contextmenu', function(e) { e.preventDefault(); });
  });
}

class Web final : public Backend {
 public:
  std::unique_ptr<NativeWindow> Create(Window& w) override {
    auto c = std::make_unique<CanvasWindow>();
    c->rgba.assign(w.shown.size() * 4, 0);
    for (size_t i = 3; i < c->rgba.size(); i += 4) c->rgba[i] = 255;
    ListenOnce();
    return c;
  }

  void Show(Window& w) override {
    Canvas& canvas = TheCanvas();
    canvas.window = LookupWindow(w.handle);
    SizeCanvas(w.clientWidth, w.clientHeight);
    SetPageTitle(Utf8From1251(w.caption).c_str());
    const RECT whole{0, 0, w.clientWidth, w.clientHeight};
    Present(w, {&whole, 1});
  }

  void Destroy(Window& w) override {
    Canvas& canvas = TheCanvas();
    if (canvas.window.get() == &w) canvas.window.reset();
  }

  void ShowCaption(Window& w) override {
    if (TheCanvas().window.get() == &w) SetPageTitle(Utf8From1251(w.caption).c_str());
  }

  void Minimize(Window&) override {}
  void Restore(Window&) override {}

  void Present(Window& w, std::span<const RECT> rects) override {
    auto* c = static_cast<CanvasWindow*>(w.native.get());
    if (w.destroying || !c || TheCanvas().window.get() != &w) return;
    for (const RECT& r : rects) {
      ConvertRows(w, *c, r);
      PutCanvasPixels(c->rgba.data(), w.clientWidth, w.clientHeight, r.left, r.top, r.right,
                      r.bottom);
    }
  }
};

}  // namespace

Backend* WebBackend() {
  static Web* backend = new Web;
  return backend;
}

}  // namespace tesselo::platform
