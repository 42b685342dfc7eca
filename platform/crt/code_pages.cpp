// Conversions between this layer's one single-byte code page, 1251 (which
// CP_ACP names too), and UTF-16.
#include <windows.h>

#include "../common/codepage.h"

namespace {

constexpr UINT kCyrillic = 1251;

bool Known(UINT codePage) { return codePage == CP_ACP || codePage == kCyrillic; }

// The length of a text whose size is -1: up to and with its terminating zero.
template <typename C>
int Measured(const C* text, int size) {
  if (size >= 0) return size;
  int n = 0;
  while (text[n]) ++n;
  return n + 1;
}

}  // namespace

extern "C" {

// Each byte gives one UTF-16 unit; 0x98, which 1251 leaves undefined, gives U+FFFD.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int size, LPWSTR out,
                               int outSize) {
  if (!Known(codePage) || !text || size == 0 || size < -1 || outSize < 0) return 0;
  int n = Measured(text, size);
  if (outSize == 0) return n;
  if (!out || outSize < n) return 0;
  for (int i = 0; i < n; ++i) {
    char16_t c = tesselo::platform::UnicodeOf1251(static_cast<unsigned char>(text[i]));
    out[i] = c == tesselo::platform::kNoCharacter ? 0xFFFD : c;
  }
  return n;
}

// A unit without a byte (a surrogate among them) becomes the default
// character, '?' unless one is given.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int size, LPSTR out,
                               int outSize, LPCSTR defaultChar, BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!Known(codePage) || !text || size == 0 || size < -1 || outSize < 0) return 0;
  int n = Measured(text, size);
  if (outSize == 0) return n;
  if (!out || outSize < n) return 0;
  for (int i = 0; i < n; ++i) {
    int byte = tesselo::platform::ByteOf1251(text[i]);
    if (byte < 0) {
      byte = static_cast<unsigned char>(defaultChar ? *defaultChar : '?');
      if (usedDefault) *usedDefault = TRUE;
    }
    out[i] = static_cast<char>(byte);
  }
  return n;
}

}  // extern "C"
