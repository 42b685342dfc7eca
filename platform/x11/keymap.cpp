// The X display's keymap through libxkbcommon-x11, on the display's own
// connection.
#include "keymap.h"

#include <X11/Xlib-xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tesselo::platform::x11 {

// The XKB extension has to be set up on the connection before the device or its keymap can be
// asked for. The connection stays the display's own, so no path here closes it.
std::unique_ptr<KeyMap> KeyMapOf(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  if (!connection ||
      !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                   XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                   nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  // The library gives -1 when it finds no core keyboard.
  if (device < 0) return nullptr;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context) return nullptr;
  // A null keymap is let through to the return, so the context is released either way.
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_context_unref(context);  // the keymap holds its own reference
  return keymap ? std::make_unique<KeyMap>(keymap) : nullptr;
}

}  // namespace tesselo::platform::x11
