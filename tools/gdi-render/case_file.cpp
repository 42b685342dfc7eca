#include "case_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

// Decimal or 0x-hex, optional sign, within 32 bits (signed or unsigned).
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
  if (*end || errno || v > (negative ? 0x80000000ull : 0xFFFFFFFFull)) return false;
  out = negative ? -static_cast<double>(v) : static_cast<double>(v);
  return true;
}

bool ParseReal(const std::string& s, double& out) {
  char* end;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && !*end;
}

std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 5 && name.ends_with(".case")) name.resize(name.size() - 5);
  return name;
}

}  // namespace

bool ParseCase(const std::string& text, const std::string& file, Case& out, std::string& error) {
  out = Case{};
  out.name = BaseName(file);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& message) {
    error = file + ":" + std::to_string(number) + ": " + message;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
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
      if (w < 1 || h < 1 || w > 16384 || h > 16384) return fail("bad size");
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      continue;
    }
    const OpInfo* info = nullptr;
    for (const OpInfo& o : kOps)
      if (tok[0] == o.name) info = &o;
    if (!info) return fail("unknown operation '" + tok[0] + "'");
    if (static_cast<int>(tok.size()) - 1 != info->args)
      return fail(tok[0] + " takes " + std::to_string(info->args) + " arguments");
    Step step{info->op, number, {}, {}};
    for (int i = 0; i < info->args; ++i) {
      bool real = (info->reals >> i) & 1;
      if (!(real ? ParseReal(tok[i + 1], step.args[i]) : ParseInt(tok[i + 1], step.args[i])))
        return fail("bad number '" + tok[i + 1] + "'");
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

bool LoadCase(const std::string& path, Case& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseCase(text.str(), path, out, error);
}

}  // namespace cases
