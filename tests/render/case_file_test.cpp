// Case files: strict numbers, bounded lines, and faults that show the input
// short and escaped.
#include "case_file.h"

#include <gtest/gtest.h>

#include <string>

namespace cases {
namespace {

using namespace std::string_literals;

// A well-formed case goes through ParseCase from a string, so no file is opened; the path argument
// supplies the name.
TEST(CaseFile, ReadsSizeAndSteps) {
  Case c;
  std::string error;
  ASSERT_TRUE(
      ParseCase("# a case\nsize 8 4\nRectangle 1 -2 0x10 3  # box\n\nWedge 1 2 3 -45.5 1e3\n",
                "dir/box.case", c, error))
      << error;
  // The folder and the extension are dropped: "dir/box.case" gives "box".
  EXPECT_EQ(c.name, "box");
  EXPECT_EQ(c.width, 8);
  EXPECT_EQ(c.height, 4);
  // Only Rectangle and Wedge become steps; the size line sets the fields above. This must stop the
  // test on a mismatch, because the lines below index both steps.
  ASSERT_EQ(c.steps.size(), 2u);
  EXPECT_EQ(c.steps[0].line, 3);
  EXPECT_EQ(c.steps[0].ints[1], -2);
  EXPECT_EQ(c.steps[0].ints[2], 16);
  EXPECT_EQ(c.steps[1].line, 5);
  EXPECT_EQ(c.steps[1].args[3], -45.5);
  // A number written with an exponent also has a whole value in ints: 1e3 reads as 1000.
  EXPECT_EQ(c.steps[1].ints[4], 1000);
}

// The second BitBlt names source 0, outside the bitmap ids 1 to 255, and parses although no bitmap
// 0 was made.
TEST(CaseFile, ReadsPointsAndBitmaps) {
  Case c;
  std::string error;
  ASSERT_TRUE(ParseCase("size 8 4\nPolyPolygon 2 2 3 0 0 1 1 2 2 3 3 4 4\n"
                        "Bitmap 3 2 2 1 0x010000FF\nBitBlt 0 0 2 2 3 0 0 0xCC0020\n"
                        "BitBlt 0 0 2 2 0 1 1 0xCC0020\n",
                        "c", c, error))
      << error;
  ASSERT_EQ(c.steps.size(), 4u);
  // One polygon count, two point counts (2 and 3) and five points of two coordinates: 1 + 2 + 10 =
  // 13 numbers, so index 12 is the last coordinate.
  EXPECT_EQ(c.steps[0].ints.size(), 13u);
  EXPECT_EQ(c.steps[0].ints[12], 4);
  ASSERT_EQ(c.bitmaps.size(), 1u);
  // A checkerboard of red (0x0000FF as a colour) and cyan in 1-pixel cells.
  EXPECT_EQ(c.bitmaps[0].pixels, (std::vector<uint32_t>{0xFF0000, 0x00FFFF, 0x00FFFF, 0xFF0000}));
}

TEST(CaseFile, FaultsNameTheLineAndShowTheInputShortAndEscaped) {
  // The s suffix keeps the bytes after the NUL; \000 takes three octal digits, so the 2 behind it
  // is text. Limits are crossed narrowly where possible: 65537 points against 65536, and (16 <<
  // 20) + 1 bytes, with and without a newline. Other rows break a total while each part is
  // allowed: 40000 + 30000 points, or 16384 by 16384 pixels.
  const std::pair<std::string, std::string> cases[] = {
      {"size 4 4\nRectangle 1\0002 0 1 1\n"s, "c:2: bad number '1\\x002'"},
      {"size 4 4\nRectangle 1 2 3 4x\n", "c:2: bad number '4x'"},
      {"size 4 4\nRectangle 1 2 3 4294967296\n", "c:2: bad number '4294967296'"},
      {"size 4 4\nWedge 1 2 3 1e300 0\n",
       "c:2: number '1e300' is not finite within 2147483647 of 0"},
      {"size 4 4\nWedge 1 2 3 0 inf\n", "c:2: number 'inf' is not finite within 2147483647 of 0"},
      {"size 4 4\nWedge 1 2 3 -INFINITY 0\n",
       "c:2: number '-INFINITY' is not finite within 2147483647 of 0"},
      {"size 4 4\nWedge 1 2 3 nan 0\n", "c:2: number 'nan' is not finite within 2147483647 of 0"},
      {"size 4 4\nWedge 1 2 3 0 1.5x\n", "c:2: bad number '1.5x'"},
      {"size 4 4\n\x1B]0;owned\x07\n", "c:2: unknown operation '\\x1B]0;owned\\x07'"},
      {"size 4 4\n" + std::string(60000, 'R') + "\n",
       "c:2: unknown operation 'RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR...'"},
      {"size 4 4\nRectangle 1 2 3 " + std::string(60000, '7') + "\n",
       "c:2: bad number '77777777777777777777777777777777...'"},
      {"size 4 4\n" + std::string((16 << 20) + 1, ' ') + "\n",
       "c:2: the line is longer than 16777216 bytes"},
      {std::string((16 << 20) + 1, '\0'), "c:1: the line is longer than 16777216 bytes"},
      // Point counts, curves, bitmaps and their ids.
      {"size 4 4\nPolygon 2 1 1 2\n", "c:2: the point count does not match the coordinates"},
      {"size 4 4\nPolygon 0\n", "c:2: Polygon takes 1 to 65536 points"},
      {"size 4 4\nPolyline 65537\n", "c:2: Polyline takes 1 to 65536 points"},
      {"size 4 4\nPolyBezier 3 0 0 1 1 2 2\n", "c:2: PolyBezier takes 3k + 1 points"},
      {"size 4 4\nPolyBezierTo 4 0 0 1 1 2 2 3 3\n", "c:2: PolyBezierTo takes 3k points"},
      {"size 4 4\nPolyPolygon 2 3\n", "c:2: PolyPolygon takes a count of each polygon"},
      {"size 4 4\nPolyPolygon 2 40000 30000\n",
       "c:2: PolyPolygon takes at most 65536 points in all"},
      {"size 4 4\nPolyPolygon 1 2 0 0 1 1 2\n",
       "c:2: the point count does not match the coordinates"},
      {"size 4 4\nBitmap 0 2 2 0 1\n", "c:2: a bitmap id is 1 to 255"},
      {"size 4 4\nBitmap 1 16384 16384 0 1\n",
       "c:2: a bitmap is 1 to 16384 pixels each way, at most 16M pixels"},
      {"size 4 4\nBitmap 1 2 2 3 1\n", "c:2: a bitmap kind is 0, 1 or 2"},
      {"size 4 4\nBitmap 1 2 2 0 1\nBitBlt 0 0 2 2 2 0 0 0xCC0020\n",
       "c:3: no bitmap 2 was made before"},
      {"size 4 4\nStretchBlt 0 0 2 2 7 0 0 1 1 0xCC0020\n", "c:2: no bitmap 7 was made before"},
      {"size 4 4\nBitmapFile 1 no-such.png\n",
       "dir/c:2: cannot read dir/no-such.png: No such file or directory"},
      {"Rectangle 1 2 3 4\n", "c:1: size must come first"},
      {"# nothing\n", "c: no size line"},
  };
  for (const auto& [text, message] : cases) {
    // A fresh case for each row, so a size or bitmap read from one input cannot satisfy the next.
    Case c;
    std::string error;
    // The expected message picks the path: only the BitmapFile row uses "dir/c", which shows that
    // a picture's name is resolved against the folder of the case.
    EXPECT_FALSE(ParseCase(text, message.find("dir/") == std::string::npos ? "c" : "dir/c", c,
                           error))
        << message;
    EXPECT_EQ(error, message);
  }
}

TEST(CaseFile, FilesThatNeverEndAreReadNoFurtherThanTheirBound) {
  Case c;
  std::string error;
  // The device yields zero bytes without a newline or an end, so this returns only because the
  // line bound stops the reading.
  EXPECT_FALSE(LoadCase("/dev/zero", c, error));
  EXPECT_EQ(error, "/dev/zero:1: the line is longer than 16777216 bytes");
  std::string manyLines = "size 2 2\n";
  // With the size line this makes 100001 lines, one more than allowed.
  for (int i = 0; i < 100000; ++i) manyLines += "SetPixel 0 0 0\n";
  EXPECT_FALSE(ParseCase(manyLines, "c", c, error));
  EXPECT_EQ(error, "c: more than 100000 lines");
  // A file that cannot be opened has no line to name, so the message carries the path alone. The
  // error string is reused from the calls before, and the exact comparison requires it to be
  // replaced, not appended to.
  EXPECT_FALSE(LoadCase("/no/such/case", c, error));
  EXPECT_EQ(error, "/no/such/case: cannot open: No such file or directory");
}

}  // namespace
}  // namespace cases
