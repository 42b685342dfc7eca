// Random against its draw tables, per-thread seeding, Randomize from the
// clock, and Delay on the virtual clock.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

// Seeds the generator so that its next draw is r (0 .. 32767): the draw is
// bits 16..30 of state * 214013 + 2531011, so the state before it follows.
void SeedForDraw(int r) {
  // The step has to land exactly on r << 16: for r = 1 that is 65536, whose bits 16..30 read 1.
  // Subtracting and multiplying by the inverse undo the step only because unsigned arithmetic
  // wraps modulo 2^32.
  constexpr uint32_t kInverse = 3115528533u;  // 214013^-1 mod 2^32
  TesseloSrand(((uint32_t(r) << 16) - 2531011u) * kInverse);
}

TEST(RandomTest, FollowsTheDrawTables) {
  struct Row {
    int n;
    int (*expected)(int r);
  };
  // The expected value is n * r / 32768, cut towards zero. For 25, draw 1310 gives 32750 / 32768 =
  // 0 and draw 31458 gives 786450 / 32768 = 24; -100 marks the draws between, which the row does
  // not check.
  const Row rows[] = {
      {0, [](int) { return 0; }},
      {1, [](int) { return 0; }},
      {2, [](int r) { return r < 16384 ? 0 : 1; }},
      {-2, [](int r) { return r < 16384 ? 0 : -1; }},
      {25, [](int r) { return r <= 1310    ? 0
                              : r >= 31458 ? 24
                                           : -100; }},
      {65538, [](int r) { return int((int64_t{65538} * r) / 32768); }},
      {-65538, [](int r) { return int((int64_t{-65538} * r) / 32768); }},
  };
  for (const Row& row : rows)
    for (int r = 0; r < 32768; ++r) {
      // Each call to Random moves the state on, so the seed is set again before every draw.
      SeedForDraw(r);
      int got = Random(row.n);
      int want = row.expected(r);
      if (want == -100) continue;  // not a corner of the table
      ASSERT_EQ(got, want) << "Random(" << row.n << ") with draw " << r;
    }
  int zeros = 0;
  for (int r = 0; r < 32768; ++r) {
    SeedForDraw(r);
    zeros += Random(25) == 0;
    SeedForDraw(r);
    int v = Random(100);
    ASSERT_TRUE(v >= 0 && v < 100);
    SeedForDraw(r);
    v = Random(3);
    ASSERT_TRUE(v >= 0 && v < 3);
  }
  // Draws 0 to 1310 give 0, since 25 * 1311 = 32775 is the first product to reach 32768.
  EXPECT_EQ(zeros, 1311);
}

// Beyond +-65538 three draws r1, r2, r3 make the fraction
// (r1 x 2^30 + r2 x 2^15 + r3) / 2^45 of n, truncated toward zero.
TEST(RandomTest, BoundsBeyondTheOneDrawRangeTakeThreeDraws) {
  for (int32_t n : {65539, -65539, 100000, 1 << 20, -(1 << 24), INT32_MAX, INT32_MIN}) {
    for (int first : {0, 1, 16384, 32767}) {
      SeedForDraw(first);
      const __int128 r1 = TesseloRand(), r2 = TesseloRand(), r3 = TesseloRand();
      const __int128 r = (r1 << 30) | (r2 << 15) | r3;
      const int64_t want = int64_t((__int128{n} * r) / (__int128{1} << 45));
      SeedForDraw(first);
      const int32_t got = Random(n);
      EXPECT_EQ(got, want) << "Random(" << n << ") after a draw of " << first;
      EXPECT_TRUE(n > 0 ? got >= 0 && got < n : got <= 0 && got > n) << got;
    }
  }
}

// One draw gives at most 32,768 values however large the bound; beyond the
// one-draw range every value can come: 200,000 calls of Random(2^20) give
// as many different values as chance makes (about 181,000).
TEST(RandomTest, EveryValueCanComeBeyondTheOneDrawRange) {
  TesseloSrand(7);
  std::vector<int32_t> got;
  for (int i = 0; i < 200000; ++i) got.push_back(Random(1 << 20));
  std::sort(got.begin(), got.end());
  const auto different = std::unique(got.begin(), got.end()) - got.begin();
  EXPECT_GT(different, 170000);
  EXPECT_GE(got.front(), 0);
  EXPECT_LT(got.back(), 1 << 20);
}

TEST(RandomTest, EachThreadHasItsOwnGenerator) {
  auto firstDraws = [] {
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(Random(32768));
    return draws;
  };
  std::vector<int> fresh, afterSeed;
  // Both new threads draw without seeding, so equal lists also show that a new thread starts from
  // a fixed state.
  std::thread([&] { fresh = firstDraws(); }).join();
  TesseloSrand(12345);
  std::thread([&] { afterSeed = firstDraws(); }).join();
  EXPECT_EQ(fresh, afterSeed) << "a seed in one thread changes nothing in another";
  TesseloSrand(777);
  std::vector<int> a = firstDraws();
  TesseloSrand(777);
  EXPECT_EQ(a, firstDraws()) << "the same seed gives the same draws";
}

// The program's own rand and srand are the C library's: its full range, and
// neither disturbs the library's generator.
TEST(RandomTest, TheProgramsRandAndSrandAreLeftAlone) {
  auto draws = [](bool interleave) {
    std::vector<int> out;
    TesseloSrand(777);
    for (int i = 0; i < 8; ++i) {
      if (interleave) {
        srand(static_cast<unsigned>(i));
        (void)rand();
      }
      out.push_back(Random(32768));
    }
    return out;
  };
  EXPECT_EQ(draws(false), draws(true));
  srand(1);
  int highest = 0;
  // The library's generator yields 15 bits, at most 32767, so one larger value among the thousand
  // is enough to tell the two apart.
  for (int i = 0; i < 1000; ++i) highest = std::max(highest, rand());
  EXPECT_GT(highest, 32767) << "rand is not the C library's";
}

TEST(RandomTest, RandomizeSeedsFromTheClockInWholeSeconds) {
  // The clock starts on a whole second, so the 999 ms below stop just short of the next one and
  // Randomize must seed the same value again.
  TesseloUseVirtualClock(1700000000);
  Randomize();
  std::vector<int> seeded;
  for (int i = 0; i < 4; ++i) seeded.push_back(TesseloRand());
  Delay(999);  // the same second
  Randomize();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TesseloRand(), seeded[i]);
  TesseloSrand(1700000000u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TesseloRand(), seeded[i]);
}

TEST(DelayTest, SleepsItsCountOnTheVirtualClockAndNegativeCountsNothing) {
  TesseloUseVirtualClock(0);
  int64_t start = TesseloVirtualMilliseconds();
  Delay(30);
  EXPECT_EQ(TesseloVirtualMilliseconds() - start, 30);
  Delay(-5);
  Delay(0);
  EXPECT_EQ(TesseloVirtualMilliseconds() - start, 30);
}

TEST(KeyPressedTest, CodesOutsideTheTableReadZero) {
  // 256 is the first code past the table; -32768 and 32767 are the ends of int16_t.
  for (int key : {0, 256, -1, -32768, 32767}) EXPECT_FALSE(KeyPressed(static_cast<int16_t>(key)));
}

}  // namespace
