// Key messages as the keyboard produces them, shared by the back ends: which
// message a key change gives, and its lParam.
#pragma once

#include <windows.h>

#include <bitset>

namespace tesselo::platform {

struct KeyMessage {
  UINT message;
  WPARAM key;
  LPARAM lParam;
};

// The keys held down in one window, as its key messages reported them.
class KeyboardState {
 public:
  // The message for a key going down (again while held: auto-repeat) or up.
  // Left/right variants report the generic code. False for codes outside 1..254.
  bool Translate(int virtualKey, bool down, KeyMessage* out);
  // Forgets every held key (the window lost the focus).
  void Clear() { down_.reset(); }
  bool IsDown(int virtualKey) const;

 private:
  std::bitset<256> down_;
};

// VK_LSHIFT/VK_RSHIFT to VK_SHIFT, and so on for Ctrl and Alt.
int GenericKey(int virtualKey);

}  // namespace tesselo::platform
