/*
 * Converts caption text from code page 1251 to UTF-16 and on to UTF-8, and decodes typed UTF-8
 * into code points. Neither direction fails: what has no valid character is replaced, by a
 * question mark or by U+FFFD.
 */
#include "text.h"

#include "../common/codepage.h"

namespace tesselo::platform {

std::u16string Utf16From1251(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    char16_t u = UnicodeOf1251(static_cast<unsigned char>(c));
    // One unit per byte in every case, so the result is as long as the input.
    out.push_back(u == kNoCharacter ? u'?' : u);
  }
  return out;
}

std::string Utf8From1251(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t u : Utf16From1251(text)) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      // U+0416 gives the bytes 0xD0 0x96.
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte starts and the bits it carries;
// 0 for a byte that starts none.
int SequenceLength(unsigned char lead, char32_t& bits) {
  if (lead < 0x80) return bits = lead, 1;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no such test later.
  if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
  if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
  if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
  return 0;
}

}  // namespace

std::u32string CodePointsOfUtf8(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    int n = SequenceLength(static_cast<unsigned char>(utf8[i]), c);
    // Checked before the loop reads on, so a sequence cut off by the end of the text is not read
    // past it.
    bool ok = n > 0 && i + static_cast<size_t>(n) <= utf8.size();
    for (int k = 1; ok && k < n; ++k) {
      auto b = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      c = c << 6 | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    ok = ok && !(n == 3 && c < 0x800) && !(n == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
         !(c >= 0xD800 && c <= 0xDFFF);
    out.push_back(ok ? c : kReplacement);
    // After a bad sequence only its lead byte is skipped, so a good character inside it survives:
    // 0xE2 0x82 0x41 gives U+FFFD twice, then 'A'.
    i += ok ? static_cast<size_t>(n) : 1;
  }
  return out;
}

}  // namespace tesselo::platform
