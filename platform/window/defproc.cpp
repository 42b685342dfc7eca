// The default window procedure.
#include "../common/codepage.h"
#include "messages.h"
#include "window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

LRESULT SystemCommand(const std::shared_ptr<Window>& w, WPARAM command) {
  // The low four bits of a system command are not part of its code: 0xF063 is handled as SC_CLOSE,
  // 0xF060.
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessageA(w->handle, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: w->backend->Minimize(*w); break;
    case SC_RESTORE: w->backend->Restore(*w); break;
  }
  return 0;
}

// A null text empties the caption. The queue's mutex covers only the store and is released before
// the back end is called; without an on-screen part the text is just kept.
void SetCaption(const std::shared_ptr<Window>& w, LPCSTR text) {
  {
    std::lock_guard lock(w->queue->mutex);
    w->caption = text ? text : "";
  }
  if (w->native) w->backend->ShowCaption(*w);
}

// A window that takes no WM_UNICHAR gets the character as WM_CHAR, in the
// code page of its text (1251): '?' where the code page has none.
void PostCharacter(HWND window, WPARAM codePoint, LPARAM lParam) {
  // The range is checked before the cast, which could otherwise cut a large value down to a valid
  // character.
  int byte = codePoint <= 0x10FFFF ? ByteOf1251(static_cast<char32_t>(codePoint)) : -1;
  PostMessageA(window, WM_CHAR, static_cast<WPARAM>(byte < 0 ? '?' : byte), lParam);
}

}  // namespace
}  // namespace tesselo::platform

extern "C" LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<platform::Window> w = platform::LookupWindow(window);
  // The shared pointer keeps the Window object alive through the call, even when WM_CLOSE destroys
  // the window below.
  if (!w || !w->OnOwnerThread()) return 0;
  switch (message) {
    case platform::kNcCreateMessage: {
      auto* record = reinterpret_cast<const platform::CreateRecord*>(lParam);
      platform::SetCaption(w, record ? record->name : nullptr);
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND: return platform::SystemCommand(w, wParam);
    // Alt+F4 goes by way of WM_SYSCOMMAND and then WM_CLOSE, so the window's own procedure can
    // step in at either message before DestroyWindow is reached.
    case WM_SYSKEYDOWN:
      if (wParam == platform::kF4Key && (lParam & platform::kAltDownBit))
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Even with nothing to draw, BeginPaint must run: it validates the update region, which
      // would otherwise keep bringing WM_PAINT.
      if (BeginPaint(window, &paint)) EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return platform::EraseBackground(*w, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SETTEXT: platform::SetCaption(w, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_UNICHAR:
      // UNICODE_NOCHAR only asks whether the window takes WM_UNICHAR; FALSE answers no, and no
      // character is posted.
      if (wParam != UNICODE_NOCHAR) platform::PostCharacter(window, wParam, lParam);
      return FALSE;
    default: return 0;
  }
}
