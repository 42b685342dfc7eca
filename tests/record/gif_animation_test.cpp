/*
 * Writes small animations to disk, reads them back with ReadGif and compares the decoded pictures
 * and delays with what went in. Write takes one GifAnimation through GifBegin, GifAddPicture for
 * each picture and GifEnd, in that order, and the tests decode the file only after it has ended.
 */
#include "gif_animation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "recording_run.h"

namespace record = tesselo::record;

namespace record_test {
namespace {

using record::GifAddPicture;
using record::GifAnimation;
using record::GifBegin;
using record::GifEnd;

constexpr int W = 40, H = 30;

std::vector<uint32_t> Filled(uint32_t color) { return std::vector<uint32_t>(W * H, color); }

// Each picture comes with its time in milliseconds from the start. The checks are EXPECT because
// GoogleTest's ASSERT cannot be used in a function that returns a value; after a failure the path
// is still returned.
std::string Write(const std::string& name,
                  const std::vector<std::pair<std::vector<uint32_t>, int64_t>>& pictures) {
  const std::string path = FreshFolder(name) + "/a.gif";
  GifAnimation gif;
  std::string error;
  EXPECT_TRUE(GifBegin(gif, path, W, H, error)) << error;
  for (const auto& [pixels, atMs] : pictures)
    EXPECT_TRUE(GifAddPicture(gif, pixels.data(), atMs, error)) << error;
  EXPECT_TRUE(GifEnd(gif, error)) << error;
  return path;
}

TEST(GifAnimation, FramesAddUpToEachPicture) {
  std::vector<uint32_t> a = Filled(0x000080), b = a, c = a;
  // Column 7 of row 5. The next picture has the old colour there again, so its frame must also
  // undo this change.
  b[5 * W + 7] = 0xFFFF00;  // one pixel
  c[0] = 0x00FF00;          // a box from corner to corner
  c[W * H - 1] = 0xFF0000;
  GifFrames out = ReadGif(Write("add-up", {{a, 0}, {b, 30}, {c, 60}, {a, 90}}));
  ASSERT_EQ(out.pictures.size(), 4u);
  EXPECT_TRUE(out.pictures[0].pixels == a);
  EXPECT_TRUE(out.pictures[1].pixels == b);
  EXPECT_TRUE(out.pictures[2].pixels == c);
  EXPECT_TRUE(out.pictures[3].pixels == a);
}

TEST(GifAnimation, DelaysFollowTheTimes) {
  const std::vector<uint32_t> a = Filled(0x102030), b = Filled(0x405060), c = Filled(0x708090);
  struct Case {
    const char* name;
    std::vector<std::pair<std::vector<uint32_t>, int64_t>> pictures;
    std::vector<int> delays;
  };
  // Delays are hundredths of a second between one picture's time and the next: 15 and 45 ms fall
  // on 1 and 4, giving 1 and 4 - 1 = 3. Equal pictures in a row become one longer frame, 90 ms
  // giving 9. The last picture has no successor; here it gets the same delay as the one before,
  // and a lone picture gets 0.
  const Case cases[] = {
      {"pace", {{a, 0}, {b, 30}, {c, 60}}, {3, 3, 3}},
      {"no-drift", {{a, 0}, {b, 15}, {c, 45}}, {1, 3, 3}},
      {"same-lengthens", {{a, 0}, {a, 30}, {a, 60}, {b, 90}, {c, 120}}, {9, 3, 3}},
      {"one-picture", {{a, 0}}, {0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadGif(Write(c.name, c.pictures)).delays, c.delays) << c.name;
}

TEST(GifAnimation, ManyColoursComeClose) {
  std::vector<uint32_t> many(W * H);
  for (int i = 0; i < W * H; ++i)  // 1200 colours
    many[i] = static_cast<uint32_t>((i * 7 % 256) << 16 | (i * 13 % 256) << 8 | (i % 256));
  GifFrames out = ReadGif(Write("many", {{Filled(0), 0}, {many, 30}}));
  ASSERT_EQ(out.pictures.size(), 2u);
  int worst = 0;
  // Keeps the largest difference of any channel of any pixel, so a single bad pixel fails the
  // test. The casts to int let the difference go below zero before abs.
  for (int i = 0; i < W * H; ++i)
    for (int shift : {0, 8, 16})
      worst =
          std::max(worst, std::abs(static_cast<int>((many[i] >> shift) & 0xFF) -
                                   static_cast<int>((out.pictures[1].pixels[i] >> shift) & 0xFF)));
  EXPECT_LE(worst, 64) << "each channel within a quarter of its range";
}

TEST(GifAnimation, FileThatCannotBeMade) {
  GifAnimation gif;
  std::string error;
  // The folder "none" does not exist, and GifBegin must report that instead of creating it.
  EXPECT_FALSE(GifBegin(gif, FreshFolder("no-file") + "/none/a.gif", W, H, error));
  EXPECT_NE(error.find("cannot create: No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace record_test
