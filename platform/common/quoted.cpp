/*
 * Escapes text byte by byte, so one multi-byte UTF-8 character becomes several \xHH groups.
 */
#include "quoted.h"

#include <cstdio>

namespace tesselo::platform {

std::string Quoted(std::string_view text) {
  constexpr size_t kMost = 40;
  std::string quoted = "\"";
  for (size_t n = 0; n < text.size(); ++n) {
    // Tested before the 41st byte is added, so exactly 40 bytes get no dots.
    if (n == kMost) {
      quoted += "...";
      break;
    }
    auto u = static_cast<unsigned char>(text[n]);
    if (u < 0x20 || u >= 0x7F || u == '"' || u == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      quoted += escaped;
    } else {
      quoted += text[n];
    }
  }
  return quoted + "\"";
}

}  // namespace tesselo::platform
