// Reading the tools' text inputs: a line at a time, with bounds on a line's
// length and on the count of lines, so that memory and time stay bounded
// whatever the input (an endless file or pipe included); and excerpts of
// the input that are safe to show in an error line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tesselo::text {

class LineReader {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // Lines of an open file (read from where it stands, not closed here), or
  // of text in memory that outlives the reader; at most maxLines of them,
  // each of at most maxLineBytes.
  LineReader(FILE* file, int maxLines, size_t maxLineBytes = kMaxLineBytes)
      : file_(file), maxLines_(maxLines), maxLineBytes_(maxLineBytes) {}
  LineReader(std::string_view text, int maxLines, size_t maxLineBytes = kMaxLineBytes)
      : text_(text), maxLines_(maxLines), maxLineBytes_(maxLineBytes) {}

  enum class Got {
    Line,      // `line` holds the next line, without its newline
    End,       // no more lines
    TooLong,   // the line has more than kMaxLineBytes bytes
    TooMany,   // the input has more than maxLines lines
    ReadError  // the file could not be read (errno tells why)
  };
  Got Next(std::string& line);
  // The number of the line Next read last, from 1.
  int number() const { return number_; }
  // One line of the error for `got` (TooLong, TooMany or ReadError).
  std::string Describe(Got got) const;

 private:
  int NextByte();  // EOF at the end

  FILE* file_ = nullptr;
  std::string_view text_;
  size_t at_ = 0;  // in text_
  int maxLines_;
  size_t maxLineBytes_;
  int number_ = 0;
};

// `text` in single quotes, cut to its first `most` bytes ("..." after
// them), with every byte that is not printable ASCII (and the quote and the
// backslash) written as \xHH.
std::string Excerpt(std::string_view text, size_t most = 32);

// A file's name as messages show it, before their colon: the same escapes
// as Excerpt's, without quotes, cut after kMaxShownPathBytes bytes.
inline constexpr size_t kMaxShownPathBytes = 160;
std::string ShownPath(std::string_view path);

}  // namespace tesselo::text
