/*
 * Splits a file or a string into numbered lines under fixed limits, and escapes input for
 * messages. Next pulls bytes through NextByte, which hides the source, and its result tells a line
 * from the end or an error. After an error the caller should stop and pass the result to Describe.
 */
#include "lines.h"

#include <cerrno>
#include <cstring>

namespace tesselo::text {

int LineReader::NextByte() {
  if (file_) return getc_unlocked(file_);
  // The cast keeps byte 0xFF apart from EOF.
  return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : EOF;
}

LineReader::Got LineReader::Next(std::string& line) {
  line.clear();
  // Tells a last line without a newline from the end: "a\nb" gives two lines, and so does
  // "a\nb\n".
  bool any = false;
  for (int c; (c = NextByte()) != EOF;) {
    any = true;
    if (c == '\n') break;
    // Checked before storing, so a line of exactly the limit passes. The rest of a longer one
    // stays unread.
    if (line.size() == maxLineBytes_) {
      ++number_;
      return Got::TooLong;
    }
    line.push_back(static_cast<char>(c));
  }
  if (file_ && std::ferror(file_)) return Got::ReadError;
  if (!any) return Got::End;
  // The extra line has been read but is not counted: with a limit of 2, number() stays 2.
  if (number_ == maxLines_) return Got::TooMany;
  ++number_;
  return Got::Line;
}

std::string LineReader::Describe(Got got) const {
  switch (got) {
    case Got::TooLong: return "the line is longer than " + std::to_string(maxLineBytes_) + " bytes";
    case Got::TooMany: return "more than " + std::to_string(maxLines_) + " lines";
    // Uses errno as it stands, so call this right after Next fails.
    default: return std::string("cannot read: ") + std::strerror(errno);
  }
}

namespace {

// The first `most` bytes of text ("..." after them), every byte that is not
// printable ASCII, the backslash and `quote` written as \xHH.
std::string Escaped(std::string_view text, size_t most, char quote) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit counts input bytes, and one escaped byte takes four characters.
    if (i == most) {
      out += "...";
      break;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F || c == '\\' || (quote && c == static_cast<unsigned char>(quote))) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string Excerpt(std::string_view text, size_t most) {
  return "'" + Escaped(text, most, '\'') + "'";
}

std::string ShownPath(std::string_view path) { return Escaped(path, kMaxShownPathBytes, 0); }

}  // namespace tesselo::text
