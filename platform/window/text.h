// Text of captions and message boxes: code page 1251 bytes as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tesselo::platform {

std::string Utf8From1251(const std::string& text);
// The code points, for drawing with 16-bit fonts.
std::u16string Utf16From1251(const std::string& text);
// The code points of UTF-8 text (typed text from a back end): a byte that
// starts no well-formed sequence gives U+FFFD.
std::u32string CodePointsOfUtf8(std::string_view utf8);

}  // namespace tesselo::platform
