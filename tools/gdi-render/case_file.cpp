#include "case_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "lines.h"

namespace text = tesselo::text;

namespace cases {
namespace {

struct OpInfo {
  const char* name;
  Op op;
  int args;
  unsigned reals;  // bit i set: argument i is a real number
};

constexpr OpInfo kOps[] = {
    {"Clear", Op::Clear, 1, 0},
    {"Pen", Op::Pen, 3, 0},
    {"Brush", Op::Brush, 3, 0},
    {"SetBkColor", Op::SetBkColor, 1, 0},
    {"SetBkMode", Op::SetBkMode, 1, 0},
    {"SetTextColor", Op::SetTextColor, 1, 0},
    {"Rectangle", Op::Rectangle, 4, 0},
    {"Ellipse", Op::Ellipse, 4, 0},
    {"RoundRect", Op::RoundRect, 6, 0},
    {"Arc", Op::Arc, 8, 0},
    {"Pie", Op::Pie, 8, 0},
    {"MoveToEx", Op::MoveToEx, 2, 0},
    {"LineTo", Op::LineTo, 2, 0},
    {"SetPixel", Op::SetPixel, 3, 0},
    {"ExtFloodFill", Op::ExtFloodFill, 4, 0},
    {"FillRect", Op::FillRect, 5, 0},
    {"Wedge", Op::Wedge, 5, 0x18},
};

// Decimal or 0x-hex, optional sign, within 32 bits (signed or unsigned);
// the whole word (a NUL byte in it included).
bool ParseInt(const std::string& s, double& out) {
  const char* p = s.c_str();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                   : std::isdigit(static_cast<unsigned char>(*p))))
    return false;
  char* end;
  errno = 0;
  unsigned long long v = std::strtoull(p, &end, base);
  if (end != s.data() + s.size() || errno || v > (negative ? 0x80000000ull : 0xFFFFFFFFull))
    return false;
  out = negative ? -static_cast<double>(v) : static_cast<double>(v);
  return true;
}

// A case has at most this many lines (the largest known case has 529), so
// that its steps take at most some 10 MB.
constexpr int kMaxLines = 100000;

// The largest real argument: the calls also see it as a 32-bit integer.
constexpr double kMaxReal = 2147483647;

enum class Real { Good, Bad, OutOfRange };

// A finite number within kMaxReal of 0; the whole word.
Real ParseReal(const std::string& s, double& out) {
  char* end;
  out = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || end != s.data() + s.size()) return Real::Bad;
  if (!std::isfinite(out) || std::fabs(out) > kMaxReal) return Real::OutOfRange;
  return Real::Good;
}

std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 5 && name.ends_with(".case")) name.resize(name.size() - 5);
  return name;
}

bool ParseLines(text::LineReader& lines, const std::string& path, Case& out, std::string& error) {
  out = Case{};
  out.name = BaseName(path);
  const std::string file = text::ShownPath(path);
  std::string line;
  auto fail = [&](const std::string& message) {
    error = file + ":" + std::to_string(lines.number()) + ": " + message;
    return false;
  };
  using Got = text::LineReader::Got;
  for (Got got; (got = lines.Next(line)) != Got::End;) {
    if (got == Got::TooMany || got == Got::ReadError) {
      error = file + ": " + lines.Describe(got);
      return false;
    }
    if (got != Got::Line) return fail(lines.Describe(got));
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> tok;
    for (std::string w; words >> w;) tok.push_back(w);
    if (tok.empty()) continue;
    if (tok[0] == "size") {
      double w, h;
      if (tok.size() != 3) return fail("size takes 2 arguments");
      if (!ParseInt(tok[1], w) || !ParseInt(tok[2], h)) return fail("bad number");
      if (out.width || !out.steps.empty()) return fail("size must be the first line, once");
      if (w < 1 || h < 1 || w > kMaxCaseSide || h > kMaxCaseSide || w * h > kMaxCasePixels)
        return fail(kSizeRule);
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      continue;
    }
    const OpInfo* info = nullptr;
    for (const OpInfo& o : kOps)
      if (tok[0] == o.name) info = &o;
    if (!info) return fail("unknown operation " + text::Excerpt(tok[0]));
    if (static_cast<int>(tok.size()) - 1 != info->args)
      return fail(tok[0] + " takes " + std::to_string(info->args) + " arguments");
    Step step{info->op, lines.number(), {}, {}};
    for (int i = 0; i < info->args; ++i) {
      const std::string& word = tok[i + 1];
      Real parsed = Real::Bad;
      if ((info->reals >> i) & 1)
        parsed = ParseReal(word, step.args[i]);
      else if (ParseInt(word, step.args[i]))
        parsed = Real::Good;
      if (parsed == Real::Bad) return fail("bad number " + text::Excerpt(word));
      if (parsed == Real::OutOfRange)
        return fail("number " + text::Excerpt(word) + " is not finite within 2147483647 of 0");
      step.ints[i] = static_cast<int>(static_cast<long long>(step.args[i]));
    }
    if (!out.width) return fail("size must come first");
    out.steps.push_back(step);
  }
  if (!out.width) {
    error = file + ": no size line";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCase(const std::string& text, const std::string& file, Case& out, std::string& error) {
  text::LineReader lines(text, kMaxLines);
  return ParseLines(lines, file, out, error);
}

bool LoadCase(const std::string& path, Case& out, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = text::ShownPath(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  text::LineReader lines(file, kMaxLines);
  bool parsed = ParseLines(lines, path, out, error);
  std::fclose(file);
  return parsed;
}

}  // namespace cases
