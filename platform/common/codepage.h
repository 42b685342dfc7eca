// The Cyrillic single-byte code page 1251, as Unicode.
#pragma once

namespace tesselo::platform {

// A code point that no byte of the code page stands for (a Unicode noncharacter).
inline constexpr char16_t kNoCharacter = 0xFFFF;

// The character of a byte of code page 1251; kNoCharacter for 0x98, the one
// byte it leaves undefined.
char16_t UnicodeOf1251(unsigned char byte);

// The byte of code page 1251 that stands for a code point, or -1 when none does.
int ByteOf1251(char32_t codePoint);

}  // namespace tesselo::platform
