// The view's parts that every platform shares: the program's calls, the
// TESSELO_SCALE setting, and the keys that switch full screen.
#include "view.h"

#include <cstdlib>
#include <cstring>

#include "host.h"
#include "tesselo.h"

namespace tesselo {
namespace {

// Bits of a key message's lParam: Alt was down; the key was down before
// (an auto-repeat).
constexpr LPARAM kAltDown = LPARAM{1} << 29;
constexpr LPARAM kWasDown = LPARAM{1} << 30;

// A value as the error line shows it: quoted, cut after 20 characters,
// control bytes as \xHH.
std::string Quoted(const char* value) {
  std::string out = "\"";
  size_t n = 0;
  for (const char* p = value; *p; ++p, ++n) {
    if (n == 20) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void ToggleFullScreen(HWND window) { ApplyFullScreen(window, !ShownFullScreen(window)); }

}  // namespace

bool ReadScaleSetting(int* factor, std::string* error) {
  *factor = 0;
  const char* value = std::getenv("TESSELO_SCALE");
  if (!value || !*value) return true;
  // One or two digits, nothing else: no sign, blank or fraction.
  const size_t length = std::strlen(value);
  int n = 0;
  bool digits = length <= 2;
  for (size_t i = 0; digits && i < length; ++i) {
    digits = value[i] >= '0' && value[i] <= '9';
    n = n * 10 + (value[i] - '0');
  }
  if (digits && n >= 1 && n <= MaxWindowScale) {
    *factor = n;
    return true;
  }
  *error = "TESSELO_SCALE is " + Quoted(value) + ", not a whole factor from 1 to " +
           std::to_string(MaxWindowScale);
  return false;
}

bool HandleViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case kScaleMessage: *result = ApplyScale(window, static_cast<int>(wParam)) ? 1 : 0; return true;
    case kFullScreenMessage: *result = ApplyFullScreen(window, wParam != 0) ? 1 : 0; return true;
    case WM_KEYDOWN:
      // F11 goes on to the key table as any key does.
      if (wParam == VK_F11 && !(lParam & kWasDown) && F11SwitchesFullScreen())
        ToggleFullScreen(window);
      return false;
    case WM_SYSKEYDOWN:
      if (wParam != VK_RETURN || !(lParam & kAltDown)) return false;
      if (!(lParam & kWasDown)) ToggleFullScreen(window);
      *result = 0;
      return true;
    case WM_SYSCHAR:
      // The Alt+Enter character: taken, so that the system menu does not
      // look for an item under it (and beep).
      if (wParam != '\r') return false;
      *result = 0;
      return true;
    default: return HandlePlatformViewMessage(window, message, wParam, lParam, result);
  }
}

}  // namespace tesselo

using namespace tesselo;

bool SetWindowScale(int32_t factor) {
  CloseCheck();
  if (factor < 0 || factor > MaxWindowScale) return false;
  return SendMessageA(MainWindow, kScaleMessage, static_cast<WPARAM>(factor), 0) == 1;
}

int32_t GetWindowScale(void) {
  const int n = ShownScale(MainWindow);
  return n > 0 ? n : 1;
}

bool SetFullScreen(bool on) {
  CloseCheck();
  return SendMessageA(MainWindow, kFullScreenMessage, on ? 1 : 0, 0) == 1;
}

bool GetFullScreen(void) { return ShownFullScreen(MainWindow); }
