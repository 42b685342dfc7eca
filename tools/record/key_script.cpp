// Key scripts: a bounded line at a time, split on blanks after the comment
// is cut (a "#" inside a typed text's quotes is text); a UTF-8 byte-order
// mark before the first line is skipped.
#include "key_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "lines.h"

namespace text = tesselo::text;

namespace tesselo::record {
namespace {

struct NamedKey {
  const char* name;
  int code;
};

// Names stand in lower case because KeyCodeOf lowers the word before comparing. Letters and F1 to
// F12 are not listed, as KeyCodeOf computes them.
constexpr NamedKey kNamedKeys[] = {
    {"backspace", 8}, {"tab", 9},      {"enter", 13},  {"return", 13},   {"shift", 16},
    {"ctrl", 17},     {"control", 17}, {"alt", 18},    {"pause", 19},    {"esc", 27},
    {"escape", 27},   {"space", 32},   {"pageup", 33}, {"pagedown", 34}, {"end", 35},
    {"home", 36},     {"left", 37},    {"up", 38},     {"right", 39},    {"down", 40},
    {"insert", 45},   {"delete", 46},
};

// Works byte by byte and keeps the length, so a position found in the lowered string is valid in
// the original; ParseEvent relies on this. tolower is undefined for negative values, hence the
// cast for bytes of UTF-8 text.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A decimal number of digits only, from lo to hi; false otherwise.
bool ParseBounded(const std::string& s, long lo, long hi, long& value) {
  // The length is tested before stol, which throws on overflow; 12 digits fit a 64-bit long.
  // Leading zeros count towards the 12.
  if (s.empty() || s.size() > 12 || !std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return false;
  value = std::stol(s);
  return value >= lo && value <= hi;
}

// A decimal number with an optional minus sign, from lo to hi.
bool ParseSigned(const std::string& s, long lo, long hi, long& value) {
  // The digits after the minus are checked as a magnitude from 0 to -lo and then negated: with lo
  // -1000, "-1000" passes and "-1001" fails. "--5" fails because ParseBounded takes digits only.
  if (!s.empty() && s[0] == '-') {
    if (!ParseBounded(s.substr(1), 0, -lo, value)) return false;
    value = -value;
    return true;
  }
  return ParseBounded(s, 0, hi, value) && value >= lo;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A word of digits as given, cut after its first 12.
std::string Shortened(const std::string& digits) {
  return digits.size() > 12 ? digits.substr(0, 12) + "..." : digits;
}

}  // namespace

int KeyCodeOf(const std::string& name) {
  long number = 0;
  // A word of digits is a code and not the key with that digit on it: "5" gives 5, while the digit
  // key 5 is written "53". "0" and "256" give 0.
  if (AllDigits(name)) return ParseBounded(name, 1, 255, number) ? static_cast<int>(number) : 0;
  std::string key = Lower(name);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return 'A' + (key[0] - 'a');
  // The letter F has already returned above, so a number must follow here. "f5" gives 111 + 5 =
  // 116; "f13" fails the bound, is not in the table either and ends as 0.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f' && AllDigits(key.substr(1)) &&
      ParseBounded(key.substr(1), 1, 12, number))
    return 111 + static_cast<int>(number);  // F1 is 112
  for (const NamedKey& k : kNamedKeys)
    if (key == k.name) return k.code;
  return 0;
}

namespace {

// ParseEvent's messages spell out both limits as text, so a change here needs the same change
// there.
constexpr long kMaxCoordinate = 100000;
constexpr long kMaxWheelSteps = 1000;

// The line up to its comment: a "#" outside double quotes, where a
// backslash keeps the character after it.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Skipping the character after a backslash keeps an escaped quote from ending the quoted part:
    // in 3 type "a\"#b" # note, the cut comes at the second "#".
    if (quoted && line[i] == '\\') ++i;
    else if (line[i] == '"') quoted = !quoted;
    else if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Whether text is well-formed UTF-8 (no overlong forms or surrogates).
bool WellFormedUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence. 0 marks bytes that cannot start one:
    // continuation bytes, 0xC0 and 0xC1, which could only begin overlong forms, and those above
    // 0xF4.
    size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
             : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    // For a one-byte character this reads the byte itself, so a character at the end of the text
    // causes no read beyond it.
    auto second = static_cast<unsigned char>(text[i + (n > 1 ? 1 : 0)]);
    // These four lead bytes allow only part of the usual 0x80 to 0xBF for the second byte. ED A0
    // 80, for instance, would be the surrogate U+D800, and F4 90 would start a value above
    // U+10FFFF.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
        (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
      return false;
    i += n;
  }
  return true;
}

// The text of `"..."` with its escapes undone; false, saying why, otherwise.
bool QuotedText(const std::string& rest, std::string& text, std::string& why) {
  size_t begin = rest.find_first_not_of(" \t");
  // A carriage return at the end counts as blank, so lines ending in CR LF pass. For a lone quote,
  // end equals begin, the loop does not run and the missing closing quote is reported.
  size_t end = rest.find_last_not_of(" \t\r");
  if (begin == std::string::npos || rest[begin] != '"') {
    why = "expected 'FRAME type \"TEXT\"'";
    return false;
  }
  text.clear();
  for (size_t i = begin + 1; i <= end; ++i) {
    char c = rest[i];
    if (c == '"') {
      if (i != end) {
        why = "the text's closing quote is not the end of the line";
        return false;
      }
      // Checked once the escapes are undone, on the bytes that the event will carry.
      if (!WellFormedUtf8(text)) {
        why = "the text is not well-formed UTF-8";
        return false;
      }
      return true;
    }
    if (c == '\\') {
      // Testing i == end first keeps the look-ahead within the part before the trailing blanks.
      if (i == end || (rest[i + 1] != '"' && rest[i + 1] != '\\')) {
        why = "a backslash in the text comes before neither '\"' nor '\\'";
        return false;
      }
      c = rest[++i];
    }
    text.push_back(c);
  }
  why = "the text has no closing quote";
  return false;
}

// The values are those of VK_LBUTTON, VK_RBUTTON and VK_MBUTTON; 0 means an unknown name, which
// ParseEvent refuses.
int ButtonOf(const std::string& name) {
  std::string b = Lower(name);
  return b == "left" ? 1 : b == "right" ? 2 : b == "middle" ? 4 : 0;
}

// Parses the words after the frame into e; false, saying why, otherwise.
bool ParseEvent(const std::string& line, const std::vector<std::string>& words, KeyEvent& e,
                std::string& why) {
  // The caller must pass at least two words; ParseLines checks this. On failure e may be partly
  // filled, and ParseLines then drops it.
  const std::string action = Lower(words[1]);
  const size_t n = words.size();
  long value = 0;
  if (action == "down" || action == "up") {
    if (n != 3) return why = "expected 'FRAME down KEY' or 'FRAME up KEY'", false;
    e.kind = KeyEvent::Kind::Key;
    e.down = action == "down";
    e.virtualKey = KeyCodeOf(words[2]);
    if (e.virtualKey) return true;
    why = AllDigits(words[2]) ? "key code " + Shortened(words[2]) + " is not from 1 to 255"
                              : "unknown key " + text::Excerpt(words[2]);
    return false;
  }
  if (action == "move") {
    if (n != 4) return why = "expected 'FRAME move X Y'", false;
    e.kind = KeyEvent::Kind::Move;
    for (int i = 0; i < 2; ++i) {
      if (!ParseSigned(words[2 + i], -kMaxCoordinate, kMaxCoordinate, value)) {
        why = std::string(i ? "y " : "x ") + text::Excerpt(words[2 + i]) +
              " is not a number from -100000 to 100000";
        return false;
      }
      (i ? e.y : e.x) = static_cast<int>(value);
    }
    return true;
  }
  if (action == "press" || action == "release") {
    if (n != 3) return why = "expected 'FRAME press BUTTON' or 'FRAME release BUTTON'", false;
    e.kind = KeyEvent::Kind::Button;
    e.down = action == "press";
    e.virtualKey = ButtonOf(words[2]);
    if (e.virtualKey) return true;
    why = "unknown button " + text::Excerpt(words[2]) + " (left, right or middle)";
    return false;
  }
  if (action == "wheel") {
    if (n != 3) return why = "expected 'FRAME wheel STEPS'", false;
    e.kind = KeyEvent::Kind::Wheel;
    if (ParseSigned(words[2], -kMaxWheelSteps, kMaxWheelSteps, value)) {
      e.x = static_cast<int>(value);
      return true;
    }
    why = "steps " + text::Excerpt(words[2]) + " is not a number from -1000 to 1000";
    return false;
  }
  if (action == "leave") {
    if (n != 2) return why = "expected 'FRAME leave'", false;
    e.kind = KeyEvent::Kind::Leave;
    return true;
  }
  if (action == "type") {
    e.kind = KeyEvent::Kind::Type;
    // The text is taken from the line and not from words, since splitting would lose its blanks.
    // Only the frame's digits and blanks precede the action, so the first "type" is the action
    // itself: in 12 TYPE "my type" it is found at 3 and the rest starts at 7.
    const size_t at = Lower(line).find("type");
    return QuotedText(line.substr(at + 4), e.text, why);
  }
  // A shorter excerpt: with the long list after it the line stays within
  // 200 bytes whatever the word's bytes.
  why = text::Excerpt(words[1], 24) + " is not down, up, move, press, release, wheel, leave or type";
  return false;
}

}  // namespace

namespace {

// A script has at most this many lines, so that its events take at most
// some 12 MB.
constexpr int kMaxLines = 1000000;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool ParseLines(text::LineReader& lines, const std::string& path, std::vector<KeyEvent>& events,
                std::string& error) {
  const std::string fileName = text::ShownPath(path);
  std::vector<KeyEvent> parsed;
  std::string line;
  using Got = text::LineReader::Got;
  for (Got got; (got = lines.Next(line)) != Got::End;) {
    auto fault = [&](const std::string& what) {
      error = fileName + ":" + std::to_string(lines.number()) + ": " + what;
      return false;
    };
    // These two results concern the whole script, so their message carries no line number; other
    // faults name the line.
    if (got == Got::TooMany || got == Got::ReadError) {
      error = fileName + ": " + lines.Describe(got);
      return false;
    }
    if (got != Got::Line) return fault(lines.Describe(got));
    // Left in place, the mark would stick to the first word and make its frame number fail.
    if (lines.number() == 1 && line.starts_with(kByteOrderMark))
      line.erase(0, kByteOrderMark.size());
    // The comment goes before the split, so a line with nothing but a comment yields no words and
    // is skipped like a blank one.
    line = WithoutComment(line);
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words.size() < 2) return fault("expected 'FRAME down KEY' or 'FRAME up KEY'");
    long frame = 0;
    if (!ParseBounded(words[0], 1, INT_MAX, frame))
      return fault("frame " + text::Excerpt(words[0]) + " is not a number from 1 to " +
                   std::to_string(INT_MAX));
    KeyEvent e{static_cast<int>(frame)};
    std::string why;
    if (!ParseEvent(line, words, e, why)) return fault(why);
    parsed.push_back(std::move(e));
  }
  // Lines may come in any frame order. The sort must be stable: a key's down and up in the same
  // frame would otherwise be free to swap.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  // The caller's events are replaced only here, so a fault on any line leaves them as they were.
  events = std::move(parsed);
  return true;
}

}  // namespace

bool ParseKeyScript(const std::string& text, const std::string& fileName,
                    std::vector<KeyEvent>& events, std::string& error) {
  text::LineReader lines(text, kMaxLines);
  return ParseLines(lines, fileName, events, error);
}

bool ReadKeyScript(const std::string& path, std::vector<KeyEvent>& events, std::string& error) {
  std::error_code ignored;
  // On Linux fopen can open a folder for reading and only the read fails, so folders are refused
  // first with a clear message. When the query itself fails, as for a missing path, fopen below
  // reports the cause.
  if (std::filesystem::is_directory(path, ignored)) {
    error = text::ShownPath(path) + ": cannot open: is a folder";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = text::ShownPath(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  text::LineReader lines(file, kMaxLines);
  bool parsed = ParseLines(lines, path, events, error);
  std::fclose(file);
  return parsed;
}

}  // namespace tesselo::record
