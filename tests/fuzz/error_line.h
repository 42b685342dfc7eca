// What a parser's fault must look like whatever the input: one short line
// of printable ASCII that starts with the file's name.
#pragma once

#include <string>

inline bool IsShortErrorLine(const std::string& error, const std::string& file) {
  if (!error.starts_with(file) || error.size() > 200) return false;
  for (char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}
