// Typed text: the characters the window's thread takes from WM_UNICHAR and
// WM_CHAR wait in a bounded queue until the body reads them.
#include <cstdint>
#include <mutex>

#include "host.h"
#include "input_record.h"
#include "tesselo.h"

namespace tesselo {
namespace {

constexpr int kCapacity = 256;

// Filled by the window's thread, emptied by the body's reads; a full queue
// drops its oldest character for the new one.
struct TypedQueue {
  std::mutex mutex;
  char32_t characters[kCapacity];  // guarded by mutex, as are the two below
  int first = 0;
  int count = 0;
};
TypedQueue Typed;

// Whether a typed code point is kept: printable characters, and of the
// control characters Backspace, Tab and Enter.
bool Kept(uint32_t c) {
  if (c == 8 || c == 9 || c == 13) return true;
  if (c < 32 || (c >= 0x7F && c < 0xA0)) return false;
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

void Add(uint32_t c) {
  if (!Kept(c)) return;
  std::lock_guard lock(Typed.mutex);
  if (Typed.count == kCapacity) {
    Typed.first = (Typed.first + 1) % kCapacity;
    --Typed.count;
  }
  Typed.characters[(Typed.first + Typed.count) % kCapacity] = static_cast<char32_t>(c);
  ++Typed.count;
}

// Takes the oldest character; with the mutex held, the queue not empty.
char32_t TakeLocked() {
  char32_t c = Typed.characters[Typed.first];
  Typed.first = (Typed.first + 1) % kCapacity;
  --Typed.count;
  return c;
}

// The byte of a code point in code page 1251, '?' when it has none.
char ByteOf(char32_t c) {
  if (c > 0xFFFF) return '?';
  const WCHAR unit = static_cast<WCHAR>(c);
  char byte = '?';
  BOOL lacking = FALSE;
  if (WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, &unit, 1, &byte, 1, "?", &lacking) != 1)
    return '?';
  return lacking ? '?' : byte;
}

// The character of a WM_CHAR byte, in the code page the window's messages
// come in.
uint32_t CharacterOfByte(WPARAM wParam) {
  const char byte = static_cast<char>(wParam & 0xFF);
  WCHAR unit = 0;
  if (MultiByteToWideChar(InputCodePage(), 0, &byte, 1, &unit, 1) != 1) return 0;
  return unit;
}

}  // namespace

bool RecordCharacter(UINT message, WPARAM wParam, LRESULT* result) {
  switch (message) {
    case WM_UNICHAR:
      // Asked whether this window takes WM_UNICHAR: it does.
      if (wParam == UNICODE_NOCHAR) {
        *result = TRUE;
        return true;
      }
      Add(static_cast<uint32_t>(wParam));
      *result = FALSE;
      return true;
    case WM_CHAR:
      Add(CharacterOfByte(wParam));
      *result = 0;
      return true;
    default: return false;
  }
}

}  // namespace tesselo

using tesselo::Typed;

uint32_t ReadTypedCharacter(void) {
  tesselo::EndWithTheWindow();
  std::lock_guard lock(Typed.mutex);
  return Typed.count ? static_cast<uint32_t>(tesselo::TakeLocked()) : 0;
}

int32_t ReadTypedText(char* text, int32_t size) {
  tesselo::EndWithTheWindow();
  if (!text || size < 1) return 0;
  std::lock_guard lock(Typed.mutex);
  int32_t n = 0;
  while (n < size - 1 && Typed.count) text[n++] = tesselo::ByteOf(tesselo::TakeLocked());
  text[n] = '\0';
  return n;
}
