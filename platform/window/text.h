// Text of captions and message boxes: code page 1251 bytes as UTF-8.
#pragma once

#include <string>

namespace tesselo::platform {

std::string Utf8From1251(const std::string& text);
// The code points, for drawing with 16-bit fonts.
std::u16string Utf16From1251(const std::string& text);

}  // namespace tesselo::platform
