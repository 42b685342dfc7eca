/*
 * Reads a drawing case, a text with one operation a line, into a Case of steps and bitmaps.
 * ParseCase takes the text from memory and LoadCase from a file; both hand a LineReader to
 * ParseLines, which looks each operation up in a table, checks its argument count and numbers, and
 * makes or loads the bitmaps it names. Size limits are checked along the way, so that a small text
 * can't ask for huge memory. The first error ends the parse with a message, and the Case may then
 * be partly filled.
 */
#include "case_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "lines.h"
#include "png_io.h"

namespace text = tesselo::text;

namespace cases {
namespace {

// How an operation's arguments are counted.
enum class Shape {
  Fixed,     // `args` of them
  Points,    // N, then N points (N 1..65536)
  Polygons,  // K, K counts, then their points (at most 65536 in all)
  Bitmap,    // ID W H KIND SEED
  File,      // ID PATH
};

// One row of the operation table. For Points and Polygons `args` stays 0, as the line's own counts
// say how many numbers follow.
struct OpInfo {
  const char* name;
  Op op;
  int args;
  unsigned reals = 0;  // bit i set: argument i is a real number
  Shape shape = Shape::Fixed;
  int blitId = -1;  // the argument naming a source bitmap
};

// Names match exactly, case included. Wedge's 0x18 sets bits 3 and 4, so its last two arguments of
// five may be real numbers; the blits' 4 makes their fifth argument the source bitmap's id.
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
    {"Polygon", Op::Polygon, 0, 0, Shape::Points},
    {"Polyline", Op::Polyline, 0, 0, Shape::Points},
    {"PolyPolygon", Op::PolyPolygon, 0, 0, Shape::Polygons},
    {"SetPolyFillMode", Op::SetPolyFillMode, 1},
    {"PolyBezier", Op::PolyBezier, 0, 0, Shape::Points},
    {"PolylineTo", Op::PolylineTo, 0, 0, Shape::Points},
    {"PolyBezierTo", Op::PolyBezierTo, 0, 0, Shape::Points},
    {"Chord", Op::Chord, 8},
    {"SetROP2", Op::SetROP2, 1},
    {"Bitmap", Op::Bitmap, 5, 0, Shape::Bitmap},
    {"BitmapFile", Op::BitmapFile, 2, 0, Shape::File},
    {"BitBlt", Op::BitBlt, 8, 0, Shape::Fixed, 4},
    {"StretchBlt", Op::StretchBlt, 10, 0, Shape::Fixed, 4},
    {"SetStretchBltMode", Op::SetStretchBltMode, 1},
    {"TransparentBlt", Op::TransparentBlt, 10, 0, Shape::Fixed, 4},
    {"PatBlt", Op::PatBlt, 5},
};

// Points a Polygon, Polyline or PolyPolygon line may hold.
constexpr int64_t kMaxPoints = 65536;
// Numbers a whole case may hold (32 MB of them), and bitmap pixels (256 MB).
constexpr int64_t kMaxNumbers = int64_t{1} << 23;
// The limit for one bitmap, 4096 x 4096 say.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 24;
// Caps the bitmaps of a case taken together and also, on the size line, width times height.
constexpr int64_t kMaxCasePixels = int64_t{1} << 26;
// A line may be this long: a polygon of the most points at any coordinates.
constexpr size_t kMaxLineBytes = size_t{16} << 20;

// The pixels of a Bitmap kind: 0 random, 1 checkerboard, 2 gradient.
void MakeBitmapPixels(int kind, uint32_t seed, BitmapPixels& b) {
  b.pixels.resize(size_t(b.width) * size_t(b.height));
  uint32_t s = seed;
  // The seed's low three bytes in reverse order: 0x08112233 gives 0x332211, and the other colour
  // is its complement 0xCCDDEE.
  const uint32_t a = ((seed & 0xFF) << 16) | (seed & 0xFF00) | ((seed >> 16) & 0xFF);
  const uint32_t other = a ^ 0xFFFFFF;
  // The seed's top byte is the side of a checkerboard cell; 0 becomes 1, as it divides below.
  const int cell = (seed >> 24) ? int(seed >> 24) : 1;
  size_t i = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x, ++i) {
      if (kind == 0) {
        // The unsigned product wraps at 32 bits, so a seed gives the same pixels on each run. The
        // shift leaves 24 bits: seed 0 steps to 12345 and gives 48.
        s = s * 1103515245u + 12345u;
        b.pixels[i] = s >> 8;
      } else if (kind == 1) {
        b.pixels[i] = ((x / cell + y / cell) % 2 == 0) ? a : other;
      } else {
        // Runs from 0 to 255 across the width: 3 pixels give 0, 127 and 255. A side of one pixel
        // would divide by zero, so it gets 0.
        const uint32_t r = b.width > 1 ? uint32_t(x * 255 / (b.width - 1)) : 0;
        const uint32_t g = b.height > 1 ? uint32_t(y * 255 / (b.height - 1)) : 0;
        b.pixels[i] = (r << 16) | (g << 8) | (seed & 0xFF);
      }
    }
}

// Keeps the slash, so a name can be appended directly: "a/b.case" gives "a/", and "b.case" gives
// an empty string.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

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
  // strtoull would itself skip spaces and take a sign, so "--5" would pass without this check for
  // a digit. It also turns down a bare "0x".
  if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                   : std::isdigit(static_cast<unsigned char>(*p))))
    return false;
  char* end;
  errno = 0;
  unsigned long long v = std::strtoull(p, &end, base);
  // Comparing with the string's true end catches trailing characters and an embedded NUL. The
  // range is -2147483648 to 4294967295, so colours and masks with the top bit set can be written
  // unsigned.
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

// OutOfRange is a word that reads as a number but can't be used, which gets an error message of
// its own.
enum class Real { Good, Bad, OutOfRange };

// A finite number within kMaxReal of 0; the whole word.
Real ParseReal(const std::string& s, double& out) {
  char* end;
  out = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || end != s.data() + s.size()) return Real::Bad;
  // strtod also reads "inf" and "nan"; they end here, as does 1e10.
  if (!std::isfinite(out) || std::fabs(out) > kMaxReal) return Real::OutOfRange;
  return Real::Good;
}

std::string BaseName(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. "dir/pen.case" gives
  // "pen", while a file called just ".case" keeps its name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 5 && name.ends_with(".case")) name.resize(name.size() - 5);
  return name;
}

bool ParseLines(text::LineReader& lines, const std::string& path, Case& out, std::string& error) {
  out = Case{};
  out.name = BaseName(path);
  const std::string file = text::ShownPath(path);
  std::string line;
  int64_t numbers = 0, pixels = 0;
  // Bitmap ids made so far, filled as lines are read, so a blit can only use a bitmap from an
  // earlier line.
  std::vector<bool> defined(256, false);
  auto fail = [&](const std::string& message) {
    error = file + ":" + std::to_string(lines.number()) + ": " + message;
    return false;
  };
  using Got = text::LineReader::Got;
  for (Got got; (got = lines.Next(line)) != Got::End;) {
    // These two concern the input as a whole, so their message has no line number.
    if (got == Got::TooMany || got == Got::ReadError) {
      error = file + ": " + lines.Describe(got);
      return false;
    }
    if (got != Got::Line) return fail(lines.Describe(got));
    // A '#' starts a comment anywhere in the line, even inside a file name. Words are split at
    // white space, so a BitmapFile path can't hold spaces either.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> tok;
    for (std::string w; words >> w;) tok.push_back(w);
    if (tok.empty()) continue;
    if (tok[0] == "size") {
      double w, h;
      if (tok.size() != 3) return fail("size takes 2 arguments");
      if (!ParseInt(tok[1], w) || !ParseInt(tok[2], h)) return fail("bad number");
      // A width of 0 means that no size line has been read yet; the checks below rely on this too.
      if (out.width || !out.steps.empty()) return fail("size must be the first line, once");
      // The product is taken in double, so large sides can't overflow before the comparison.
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
    if (!out.width) return fail("size must come first");
    const int given = static_cast<int>(tok.size()) - 1;
    Step step{info->op, lines.number(), {}, {}, -1};
    auto number = [&](int i, double& v) {
      const std::string& word = tok[size_t(i) + 1];
      Real parsed = Real::Bad;
      // `reals` describes the first eight arguments only. The test of i comes first because
      // shifting by the index of a later coordinate could exceed the width of the type.
      if (i < 8 && ((info->reals >> i) & 1))
        parsed = ParseReal(word, v);
      else if (ParseInt(word, v))
        parsed = Real::Good;
      if (parsed == Real::Bad) return fail("bad number " + text::Excerpt(word));
      if (parsed == Real::OutOfRange)
        return fail("number " + text::Excerpt(word) + " is not finite within 2147483647 of 0");
      return true;
    };
    // The count of numbers the line must hold, known from its first ones.
    int64_t wanted = info->args;
    if (info->shape == Shape::Points || info->shape == Shape::Polygons) {
      double n;
      if (given < 1) return fail(tok[0] + " takes a count first");
      if (!number(0, n)) return false;
      if (info->shape == Shape::Points) {
        if (n < 1 || n > kMaxPoints) return fail(tok[0] + " takes 1 to 65536 points");
        // A Bezier needs a start point and three more for each curve, so 4 or 7 points pass.
        // PolyBezierTo starts at the current position and takes 3 or 6.
        if (info->op == Op::PolyBezier && int64_t(n) % 3 != 1)
          return fail("PolyBezier takes 3k + 1 points");
        if (info->op == Op::PolyBezierTo && int64_t(n) % 3 != 0)
          return fail("PolyBezierTo takes 3k points");
        // The count itself plus two coordinates a point: "Polygon 3 0 0 10 0 5 8" holds 1 + 2 * 3
        // = 7 numbers.
        wanted = 1 + 2 * int64_t(n);
      } else {
        if (n < 1 || n > kMaxPoints) return fail("PolyPolygon takes 1 to 65536 polygons");
        // Must come before the loop, which reads n more words and would otherwise run past the end
        // of the line.
        if (given < 1 + int64_t(n)) return fail("PolyPolygon takes a count of each polygon");
        int64_t points = 0;
        for (int i = 1; i <= int(n); ++i) {
          double k;
          if (!number(i, k)) return false;
          if (k < 1 || k > kMaxPoints) return fail("a polygon takes 1 to 65536 points");
          points += int64_t(k);
        }
        if (points > kMaxPoints) return fail("PolyPolygon takes at most 65536 points in all");
        // Two triangles, "PolyPolygon 2 3 3" and 12 coordinates, make 1 + 2 + 2 * 6 = 15 numbers.
        wanted = 1 + int64_t(n) + 2 * points;
      }
      if (given != wanted) return fail("the point count does not match the coordinates");
    } else if (given != info->args) {
      return fail(tok[0] + " takes " + std::to_string(info->args) + " arguments");
    }
    numbers += wanted;
    if (numbers > kMaxNumbers) return fail("the case holds too many numbers");
    // The second argument of a File operation is a path, so only the id is parsed as a number.
    const int count = info->shape == Shape::File ? 1 : int(wanted);
    step.ints.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      double v;
      if (!number(i, v)) return false;
      // `args` keeps the first eight values with their fractions, while `ints` holds all of them
      // cut to integers.
      if (i < 8) step.args[i] = v;
      // Goes through long long because 4294967295 doesn't fit an int, and converting such a double
      // directly is undefined. This way it wraps to -1.
      step.ints[size_t(i)] = static_cast<int>(static_cast<long long>(v));
    }
    if (info->shape == Shape::Bitmap || info->shape == Shape::File) {
      const int id = step.ints[0];
      if (id < 1 || id > 255) return fail("a bitmap id is 1 to 255");
      BitmapPixels bitmap;
      if (info->shape == Shape::Bitmap) {
        const int w = step.ints[1], h = step.ints[2], kind = step.ints[3];
        if (w < 1 || h < 1 || w > 16384 || h > 16384 || int64_t{w} * h > kMaxBitmapPixels)
          return fail("a bitmap is 1 to 16384 pixels each way, at most 16M pixels");
        if (kind < 0 || kind > 2) return fail("a bitmap kind is 0, 1 or 2");
        bitmap.width = w, bitmap.height = h;
        // Checked before the pixels are made, so a case over the limit fails without the memory
        // being taken.
        if (pixels + int64_t{w} * h > kMaxCasePixels) return fail("the case's bitmaps are too large");
        MakeBitmapPixels(kind, uint32_t(step.ints[4]), bitmap);
      } else {
        const std::string& word = tok[2];
        const std::string path = word.starts_with("/") ? word : FolderOf(file) + word;
        tesselo::image::Image image;
        std::string why;
        if (!tesselo::image::ReadPng(path, image, why)) return fail("cannot read " + why);
        if (int64_t{image.width} * image.height > kMaxBitmapPixels ||
            pixels + int64_t{image.width} * image.height > kMaxCasePixels)
          return fail("the PNG file " + text::Excerpt(word) + " is too large");
        bitmap.width = image.width, bitmap.height = image.height;
        bitmap.pixels = std::move(image.pixels);
      }
      pixels += int64_t{bitmap.width} * bitmap.height;
      defined[size_t(id)] = true;
      // The index the bitmap gets from the push_back below. An id may be made again: the new
      // bitmap is appended, and earlier steps keep their own index.
      step.bitmap = int(out.bitmaps.size());
      out.bitmaps.push_back(std::move(bitmap));
    }
    if (info->blitId >= 0) {
      const int id = step.ints[size_t(info->blitId)];
      // Id 0 passes without any bitmap having been made; other ids need an earlier line.
      if (id < 0 || id > 255 || (id > 0 && !defined[size_t(id)]))
        return fail("no bitmap " + std::to_string(id) + " was made before");
    }
    out.steps.push_back(std::move(step));
  }
  // Reached with no width when the input is empty or holds only blank lines and comments.
  if (!out.width) {
    error = file + ": no size line";
    return false;
  }
  return true;
}

}  // namespace

// `file` isn't opened here; it gives the case its name, the messages their prefix and relative PNG
// paths their folder.
bool ParseCase(const std::string& text, const std::string& file, Case& out, std::string& error) {
  text::LineReader lines(text, kMaxLines, kMaxLineBytes);
  return ParseLines(lines, file, out, error);
}

bool LoadCase(const std::string& path, Case& out, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = text::ShownPath(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  text::LineReader lines(file, kMaxLines, kMaxLineBytes);
  bool parsed = ParseLines(lines, path, out, error);
  // ParseLines reads from the file as it goes, so the file is closed only afterwards, whether the
  // parse succeeded or not.
  std::fclose(file);
  return parsed;
}

}  // namespace cases
