// Key scripts: a bounded line at a time, split on blanks after the comment
// is cut; a UTF-8 byte-order mark before the first line is skipped.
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

constexpr NamedKey kNamedKeys[] = {
    {"backspace", 8}, {"tab", 9},      {"enter", 13},  {"return", 13},   {"shift", 16},
    {"ctrl", 17},     {"control", 17}, {"alt", 18},    {"pause", 19},    {"esc", 27},
    {"escape", 27},   {"space", 32},   {"pageup", 33}, {"pagedown", 34}, {"end", 35},
    {"home", 36},     {"left", 37},    {"up", 38},     {"right", 39},    {"down", 40},
    {"insert", 45},   {"delete", 46},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A decimal number of digits only, from lo to hi; false otherwise.
bool ParseBounded(const std::string& s, long lo, long hi, long& value) {
  if (s.empty() || s.size() > 12 || !std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return false;
  value = std::stol(s);
  return value >= lo && value <= hi;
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
  if (AllDigits(name)) return ParseBounded(name, 1, 255, number) ? static_cast<int>(number) : 0;
  std::string key = Lower(name);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return 'A' + (key[0] - 'a');
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f' && AllDigits(key.substr(1)) &&
      ParseBounded(key.substr(1), 1, 12, number))
    return 111 + static_cast<int>(number);  // F1 is 112
  for (const NamedKey& k : kNamedKeys)
    if (key == k.name) return k.code;
  return 0;
}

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
    if (got == Got::TooMany || got == Got::ReadError) {
      error = fileName + ": " + lines.Describe(got);
      return false;
    }
    if (got != Got::Line) return fault(lines.Describe(got));
    if (lines.number() == 1 && line.starts_with(kByteOrderMark))
      line.erase(0, kByteOrderMark.size());
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words.size() != 3) return fault("expected 'FRAME down KEY' or 'FRAME up KEY'");
    long frame = 0;
    if (!ParseBounded(words[0], 1, INT_MAX, frame))
      return fault("frame " + text::Excerpt(words[0]) + " is not a number from 1 to " +
                   std::to_string(INT_MAX));
    std::string action = Lower(words[1]);
    if (action != "down" && action != "up")
      return fault(text::Excerpt(words[1]) + " is neither 'down' nor 'up'");
    int key = KeyCodeOf(words[2]);
    if (key == 0)
      return fault(AllDigits(words[2]) ? "key code " + Shortened(words[2]) + " is not from 1 to 255"
                                       : "unknown key " + text::Excerpt(words[2]));
    parsed.push_back({static_cast<int>(frame), key, action == "down"});
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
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
