// Alt held (or F10) turns key messages into system key messages; lParam
// carries a repeat count of 1, bit 29 when Alt is down, bit 30 when the key
// was already down and bit 31 for a release.
#include "keyboard.h"

#include "messages.h"

namespace tesselo::platform {

int GenericKey(int virtualKey) {
  switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return virtualKey;
  }
}

bool KeyboardState::IsDown(int virtualKey) const {
  return virtualKey > 0 && virtualKey < 255 && down_[static_cast<size_t>(virtualKey)];
}

bool KeyboardState::Translate(int virtualKey, bool down, KeyMessage* out) {
  int key = GenericKey(virtualKey);
  if (key < 1 || key > 254) return false;
  auto index = static_cast<size_t>(key);
  bool wasDown = down_[index];
  down_[index] = down;
  bool alt = down_[VK_MENU];
  bool system = alt || key == VK_F10 || (key == VK_MENU && !down);
  LPARAM lParam = 1;
  if (alt) lParam |= kAltDownBit;
  if (wasDown || !down) lParam |= LPARAM{1} << 30;
  if (!down) lParam |= static_cast<LPARAM>(uint32_t{1} << 31);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  *out = {message, static_cast<WPARAM>(key), lParam};
  return true;
}

}  // namespace tesselo::platform
