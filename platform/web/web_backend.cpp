// The web back end: a window is the page's canvas. A present copies the
// rectangle of the shown pixels into the canvas; the page's key and focus
// events become the window's input, and its close button the window's. The
// newest window has the canvas; an older one keeps drawing but shows nothing.
//
// The canvas is the view's blocks (view.h), in the screen's own pixels: at
// the factor nearest the page's devicePixelRatio (or the one asked for),
// its size on the page that factor over the ratio, so that each of its
// pixels is one of the screen's, and pixelated where the browser rounds. A
// change of zoom changes the ratio, and the canvas follows. Full screen is
// the page's: the canvas's frame (#screen) fills the screen, black, with
// the canvas at the largest factor that fits in its middle.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "../window/text.h"
#include "../window/window.h"
#include "keymap.h"
#include "web_backend.h"

namespace tesselo::platform {
namespace {

// The canvas side of a window: its pixels as the canvas takes them (bytes
// R, G, B, A), the view's area.
struct CanvasWindow : NativeWindow {
  std::vector<uint8_t> rgba;
  double ratio = 1;  // the devicePixelRatio the canvas was sized for
};

// The window that has the canvas and gets the page's input, whether the
// page has the focus, and whether its canvas shows full screen. Owned by
// this file; used on the browser's thread only.
struct Canvas {
  std::shared_ptr<Window> window;
  bool focused = true;
  bool fullScreen = false;
};

Canvas& TheCanvas() {
  static Canvas* canvas = new Canvas;
  return *canvas;
}

// The canvas's pixels, and its size on the page in CSS pixels.
EM_JS(void, SizeCanvas, (int width, int height, double cssWidth, double cssHeight), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = cssWidth + 'px';
  canvas.style.height = cssHeight + 'px';
});

// The page's inner size in CSS pixels.
EM_JS(void, PageSize, (int* width, int* height), {
  HEAP32[width >> 2] = window.innerWidth;
  HEAP32[height >> 2] = window.innerHeight;
});

// Full screen for the canvas's frame, or out of it. The browser may refuse
// (no recent key or click on the page): then nothing changes.
EM_JS(void, AskPageFullScreen, (int on), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  var frame = canvas.parentElement || canvas;
  try {
    var asked = on ? (document.fullscreenElement ? null : frame.requestFullscreen())
                   : (document.fullscreenElement ? document.exitFullscreen() : null);
    if (asked && asked.catch) asked.catch(function(){});
  } catch (e) {
  }
});

EM_JS(int, PageShowsFullScreen, (), { return document.fullscreenElement ? 1 : 0; });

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

// A message box: a line on the console, and the browser's alert.
EM_JS(void, AlertPage, (const char* utf8), {
  var text = UTF8ToString(utf8);
  console.error(text);
  if (typeof alert === 'function') alert(text);
});

// The client rectangle r into the canvas's pixels as the view shows it.
void ConvertRows(const Window& w, CanvasWindow& c, const RECT& r) {
  const View& v = w.view;
  const uint32_t* origin = w.shown.data() + static_cast<size_t>(r.top) * w.clientWidth + r.left;
  // Bytes R, G, B, A in the little-endian words of the page's memory.
  CopyScaled<uint32_t>(
      v, origin, static_cast<size_t>(w.clientWidth), r, reinterpret_cast<char*>(c.rgba.data()),
      static_cast<size_t>(v.width) * 4, [](uint32_t p) {
        return 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      });
}

// The view the canvas is to show: full screen at the largest factor that
// fits the page, or the factor asked for (the ratio's own when none was).
View ViewOf(const Window& w) {
  const double ratio = emscripten_get_device_pixel_ratio();
  if (TheCanvas().fullScreen) {
    int width = 0, height = 0;
    PageSize(&width, &height);
    const int factor =
        FullScreenView(w.clientWidth, w.clientHeight, static_cast<int>(width * ratio + 0.5),
                       static_cast<int>(height * ratio + 0.5))
            .factor;
    View v = WindowView(w.clientWidth, w.clientHeight, factor);
    v.fullScreen = true;  // the black around it is the frame's
    return v;
  }
  return WindowView(w.clientWidth, w.clientHeight,
                    w.asked.factor ? w.asked.factor : FactorForScale(ratio));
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
  // The page would scroll on Space and the arrows, and find on F3; F11 is
  // the browser's full screen, which it keeps.
  if (key == VK_F11) return EM_FALSE;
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

// The client pixel under the event: the canvas's pixel under it, through
// the view. Where the canvas has the size on the page ShowView gave it
// (rounded up to a 64th of a pixel), its pixels are the screen's.
POINT CanvasPoint(const Window& w, const EmscriptenMouseEvent* e) {
  double scale = CanvasScale();
  const auto* c = static_cast<const CanvasWindow*>(w.native.get());
  if (c && std::abs(scale - c->ratio) * w.view.width / c->ratio < 0.05) scale = c->ratio;
  return ClientPointOf(w.view, {static_cast<LONG>(std::floor(e->targetX * scale)),
                                static_cast<LONG>(std::floor(e->targetY * scale))});
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  Canvas& canvas = TheCanvas();
  if (!canvas.window) return EM_FALSE;
  Window& w = *canvas.window;
  const POINT p = CanvasPoint(w, e);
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

void ShowView(Window& w);

// A zoom changes the ratio (and fires resize); full screen changes the area.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (Canvas& canvas = TheCanvas(); canvas.window) ShowView(*canvas.window);
  return EM_FALSE;
}

EM_BOOL OnFullScreenChange(int, const EmscriptenFullscreenChangeEvent*, void*) {
  Canvas& canvas = TheCanvas();
  canvas.fullScreen = PageShowsFullScreen() != 0;
  if (!canvas.window) return EM_FALSE;
  // The page's word holds, whoever asked (Esc, the browser's own controls).
  canvas.window->asked.fullScreen = canvas.fullScreen;
  ShowView(*canvas.window);
  return EM_FALSE;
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
  const POINT p = CanvasPoint(*canvas.window, &e->mouse);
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
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                           OnFullScreenChange);
}

// Sizes the canvas for the view the window is to show, when it or the
// ratio changed, and draws the whole client anew.
void ShowView(Window& w) {
  auto* c = static_cast<CanvasWindow*>(w.native.get());
  if (w.destroying || !c || TheCanvas().window.get() != &w) return;
  const View v = ViewOf(w);
  const double ratio = emscripten_get_device_pixel_ratio();
  if (SameView(v, w.view) && ratio == c->ratio &&
      c->rgba.size() == static_cast<size_t>(v.width) * v.height * 4)
    return;
  {
    std::lock_guard lock(w.queue->mutex);
    w.view = v;
  }
  c->ratio = ratio;
  c->rgba.assign(static_cast<size_t>(v.width) * v.height * 4, 255);
  // The page lays sizes out in 64ths of its pixels, cut down: up to the
  // next 64th, the canvas is not a screen pixel short (and so resampled).
  auto css = [&](int pixels) { return std::ceil(pixels / ratio * 64 - 1e-6) / 64; };
  SizeCanvas(v.width, v.height, css(v.width), css(v.height));
  const RECT whole{0, 0, w.clientWidth, w.clientHeight};
  ConvertRows(w, *c, whole);
  PutCanvasPixels(c->rgba.data(), v.width, v.height, 0, 0, v.width, v.height);
}

class Web final : public Backend {
 public:
  std::unique_ptr<NativeWindow> Create(Window&) override {
    ListenOnce();
    return std::make_unique<CanvasWindow>();
  }

  void Show(Window& w) override {
    Canvas& canvas = TheCanvas();
    canvas.window = LookupWindow(w.handle);
    canvas.fullScreen = PageShowsFullScreen() != 0;
    w.asked.fullScreen = canvas.fullScreen;
    SetPageTitle(Utf8From1251(w.caption).c_str());
    ShowView(w);
  }

  void Destroy(Window& w) override {
    Canvas& canvas = TheCanvas();
    if (canvas.window.get() == &w) canvas.window.reset();
  }

  void ShowCaption(Window& w) override {
    if (TheCanvas().window.get() == &w) SetPageTitle(Utf8From1251(w.caption).c_str());
  }

  void ApplyView(Window& w) override {
    if (TheCanvas().window.get() != &w) return;
    // Full screen follows once the page has it (OnFullScreenChange).
    if (w.asked.fullScreen != TheCanvas().fullScreen) AskPageFullScreen(w.asked.fullScreen);
    ShowView(w);
  }

  void Present(Window& w, std::span<const RECT> rects) override {
    auto* c = static_cast<CanvasWindow*>(w.native.get());
    if (w.destroying || !c || TheCanvas().window.get() != &w) return;
    const View& v = w.view;
    if (c->rgba.size() != static_cast<size_t>(v.width) * v.height * 4) return;  // not yet shown
    for (const RECT& r : rects) {
      ConvertRows(w, *c, r);
      const RECT s = ScreenRectOf(v, r);
      PutCanvasPixels(c->rgba.data(), v.width, v.height, s.left, s.top, s.right, s.bottom);
    }
  }

  bool ShowMessageBox(const std::string& text, const std::string& caption) override {
    AlertPage((Utf8From1251(caption) + ": " + Utf8From1251(text)).c_str());
    return true;
  }
};

}  // namespace

Backend* WebBackend() {
  static Web* backend = new Web;
  return backend;
}

}  // namespace tesselo::platform
