#include "text.h"

#include "../common/codepage.h"

namespace tesselo::platform {

std::u16string Utf16From1251(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    char16_t u = UnicodeOf1251(static_cast<unsigned char>(c));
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

}  // namespace tesselo::platform
