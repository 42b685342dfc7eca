// The mouse, key presses, typed text, the clock, the seed, whole frames and
// the command line, through the host on the headless back end: the body
// puts the input down itself and waits until the window's thread has taken
// it, then asks as a program would.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "body.h"
#include "checks.h"
#include "host.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

using testing::ExitedWithCode;

using host_test::Check;
using host_test::CheckEq;
using host_test::ExpectInBody;
using host_test::ReportChecks;

// Lets the window's thread take everything put down so far.
void Settle() { TesseloHeadlessWaitIdle(5000); }

// Queues a press and its release with no wait in between. The caller settles afterwards, so by the
// time a body asks, the button is up again and only the counts tell that it went down.
void Click(int button) {
  TesseloHeadlessMouseButton(button, 1);
  TesseloHeadlessMouseButton(button, 0);
}

// Before any pointer message both coordinates read -1. Afterwards they hold the last place on the
// surface, and a move off it changes only what MouseOnSurface answers.
TEST(MouseTest, PlaceIsExactAtTheCornersAndKeptOffTheSurface) {
  ExpectInBody([] {
    CheckEq(MouseX(), -1, "x before the pointer came");
    CheckEq(MouseY(), -1, "y before the pointer came");
    Check(!MouseOnSurface(), "not on the surface before it came");
    // The last column and row are one less than the sizes, so these corners are still on the
    // surface, while SurfaceWidth and SurfaceHeight themselves are the first places off it.
    const int right = SurfaceWidth - 1, bottom = SurfaceHeight - 1;
    for (auto [x, y] :
         {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {200, 100}}) {
      TesseloHeadlessMouseMove(x, y);
      Settle();
      std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
      CheckEq(MouseX(), x, "x" + at);
      CheckEq(MouseY(), y, "y" + at);
      Check(MouseOnSurface(), "on the surface" + at);
    }
    // Each pair crosses one edge by a single pixel and keeps the other coordinate inside, so every
    // edge is tested alone.
    for (auto [x, y] :
         {std::pair<int, int>{SurfaceWidth, 5}, {5, SurfaceHeight}, {-1, 5}, {5, -1}}) {
      // Going back to 200,100 first gives each round the same place to keep. Without it the second
      // round would start with the pointer already outside.
      TesseloHeadlessMouseMove(200, 100);
      TesseloHeadlessMouseMove(x, y);
      Settle();
      std::string at = " after moving off to " + std::to_string(x) + "," + std::to_string(y);
      Check(!MouseOnSurface(), "off the surface" + at);
      CheckEq(MouseX(), 200, "x kept" + at);
      CheckEq(MouseY(), 100, "y kept" + at);
    }
  });
}

// Counts gather between two questions and asking takes them: three clicks read 3, then 0. Whether
// a button is down is a separate answer, which is why left reads as up although its presses were
// counted.
TEST(MouseTest, ClicksBetweenTwoQuestionsAreCounted) {
  ExpectInBody([] {
    TesseloHeadlessMouseMove(50, 60);
    for (int i = 0; i < 3; ++i) Click(VK_LBUTTON);
    Click(VK_RBUTTON);
    // The middle button is left held across the first questions, so its press and its release are
    // counted in different rounds.
    TesseloHeadlessMouseButton(VK_MBUTTON, 1);
    Settle();
    CheckEq(MouseButtonPresses(MouseLeft), 3, "left presses");
    CheckEq(MouseButtonReleases(MouseLeft), 3, "left releases");
    Check(!MouseButtonDown(MouseLeft), "left is up after its clicks");
    CheckEq(MouseButtonPresses(MouseLeft), 0, "left presses, asked again");
    CheckEq(MouseButtonPresses(MouseRight), 1, "right presses");
    CheckEq(MouseButtonReleases(MouseRight), 1, "right releases");
    CheckEq(MouseButtonPresses(MouseMiddle), 1, "middle presses");
    CheckEq(MouseButtonReleases(MouseMiddle), 0, "middle releases while held");
    Check(MouseButtonDown(MouseMiddle), "middle held");
    TesseloHeadlessMouseButton(VK_MBUTTON, 0);
    Settle();
    Check(!MouseButtonDown(MouseMiddle), "middle up");
    CheckEq(MouseButtonReleases(MouseMiddle), 1, "middle released");
    // A button that is already down does not go down again.
    TesseloHeadlessMouseButton(VK_LBUTTON, 1);
    TesseloHeadlessMouseButton(VK_LBUTTON, 1);
    TesseloHeadlessMouseButton(VK_LBUTTON, 0);
    Settle();
    CheckEq(MouseButtonPresses(MouseLeft), 1, "a press given twice");
    CheckEq(MouseButtonReleases(MouseLeft), 1, "its release");
  });
}

// A button held while the pointer or the focus goes away is released by the host itself, and that
// release is counted like a real one. A program pairing presses with releases therefore gets both.
TEST(MouseTest, LeavingTheSurfaceOrLosingTheFocusReleasesHeldButtons) {
  ExpectInBody([] {
    struct Case {
      const char* name;
      void (*away)();
    };
    for (const Case& c : {Case{"leaving", [] { TesseloHeadlessMouseLeave(); }},
                          Case{"moving off the surface", [] { TesseloHeadlessMouseMove(-5, 9); }},
                          Case{"losing the focus", [] { TesseloHeadlessFocus(0); }}}) {
      // Each round builds its whole starting state, focus and pointer place included, because the
      // way of going away in the round before has undone part of it.
      TesseloHeadlessFocus(1);
      TesseloHeadlessMouseMove(20, 30);
      TesseloHeadlessMouseButton(VK_LBUTTON, 1);
      TesseloHeadlessMouseButton(VK_RBUTTON, 1);
      Settle();
      // Asking for the presses is also needed to empty the counts. Left unread, they would carry
      // over and the next round would find 2.
      CheckEq(MouseButtonPresses(MouseLeft), 1, std::string(c.name) + ": left pressed");
      CheckEq(MouseButtonPresses(MouseRight), 1, std::string(c.name) + ": right pressed");
      c.away();
      Settle();
      Check(!MouseButtonDown(MouseLeft) && !MouseButtonDown(MouseRight),
            std::string(c.name) + ": buttons released");
      CheckEq(MouseButtonReleases(MouseLeft), 1, std::string(c.name) + ": left release counted");
      CheckEq(MouseButtonReleases(MouseRight), 1, std::string(c.name) + ": right release counted");
      // The real release, elsewhere, counts no second time.
      TesseloHeadlessMouseButton(VK_LBUTTON, 0);
      TesseloHeadlessMouseButton(VK_RBUTTON, 0);
      Settle();
      CheckEq(MouseButtonReleases(MouseLeft), 0, std::string(c.name) + ": no second release");
    }
  });
}

// A notch is 120 units. What is short of one is carried to the next question, across a change of
// direction too: 40 and 40 leave 80, then -100 makes -20 and no step, then -140 makes -160, which
// is one step back with -40 left over.
TEST(MouseTest, WheelGivesWholeNotchesAndKeepsParts) {
  ExpectInBody([] {
    TesseloHeadlessMouseMove(10, 10);
    struct Case {
      std::vector<int> deltas;
      int steps;
    };
    // The rows share that remainder, so their order matters. The second 60 gives a step only
    // because the first 60 is still waiting. Dropping the remainder when the direction turns would
    // make the last row -240 and give -2.
    for (const Case& c : {Case{{120, 120, 120}, 3}, Case{{-120}, -1}, Case{{60}, 0},
                          Case{{60}, 1},  // with the part left before
                          Case{{40, 40}, 0}, Case{{-100}, 0}, Case{{-140}, -1}}) {
      for (int d : c.deltas) TesseloHeadlessMouseWheel(d);
      Settle();
      // The message names only the first delta of a row, so a row needs at least one.
      CheckEq(MouseWheelSteps(), c.steps, "wheel steps after " + std::to_string(c.deltas[0]));
    }
    CheckEq(MouseWheelSteps(), 0, "nothing left");
  });
}

// The left button is held throughout, so a number that wrongly led to its state would read as down
// or pressed instead of passing by chance.
TEST(MouseTest, ButtonsOutOfRangeReadNothing) {
  ExpectInBody([] {
    TesseloHeadlessMouseMove(10, 10);
    TesseloHeadlessMouseButton(VK_LBUTTON, 1);
    TesseloHeadlessMouseButton(3, 1);  // not a button: nothing happens
    Settle();
    // 257 is the telling value: cut to a byte it becomes 1, the code of VK_LBUTTON, which is down
    // here. The two limits of int32_t catch a range test that looks at one end only.
    for (int32_t b : {0, 3, 5, 8, 16, -1, 257, INT32_MIN, INT32_MAX}) {
      Check(!MouseButtonDown(b), "button " + std::to_string(b) + " down");
      CheckEq(MouseButtonPresses(b), 0, "button " + std::to_string(b) + " presses");
      CheckEq(MouseButtonReleases(b), 0, "button " + std::to_string(b) + " releases");
    }
    Check(MouseButtonDown(MouseLeft), "left still held");
  });
}

// A key-down counts as a press only if the key was up before it. Five full taps of the space bar
// count 5, while four key-downs of A without a release count 1.
TEST(KeyPressesTest, TapsBetweenQuestionsCountAndAutoRepeatDoesNot) {
  ExpectInBody([] {
    for (int i = 0; i < 5; ++i) {
      TesseloHeadlessKey(VK_SPACE, 1);
      TesseloHeadlessKey(VK_SPACE, 0);
    }
    TesseloHeadlessKey(VK_RETURN, 1);
    TesseloHeadlessKey(VK_RETURN, 0);
    TesseloHeadlessKey(VK_ESCAPE, 1);
    TesseloHeadlessKey(VK_ESCAPE, 0);
    // Held: three repeats, one press.
    for (int i = 0; i < 4; ++i) TesseloHeadlessKey('A', 1);
    Settle();
    CheckEq(KeyPresses(KeySpace), 5, "space taps");
    CheckEq(KeyPresses(KeySpace), 0, "space, asked again");
    CheckEq(KeyPresses(KeyEnter), 1, "enter tap");
    CheckEq(KeyPresses(KeyEsc), 1, "esc tap");
    Check(!KeyPressed(KeyEsc), "esc is up: KeyPressed keeps its meaning");
    CheckEq(KeyPresses(KeyA), 1, "a held with auto-repeat");
    Check(KeyPressed(KeyA), "a is down");
    // A release ends the run of repeats, so the next key-down is a fresh press. The count was
    // emptied by the question above, which is why this reads 1 and not 2.
    TesseloHeadlessKey('A', 0);
    TesseloHeadlessKey('A', 1);
    Settle();
    CheckEq(KeyPresses(KeyA), 1, "a pressed again");
    // Under Alt keys are system keys, which never read as down or pressed.
    TesseloHeadlessKey(VK_MENU, 1);
    TesseloHeadlessKey('X', 1);
    Settle();
    CheckEq(KeyPresses(KeyX), 0, "x under alt");
    // 256 is the first value past a byte and -1 the last one before it. The other two are the
    // limits of int16_t, so the cast alters none of these values.
    for (int key : {0, 256, -1, -32768, 32767})
      CheckEq(KeyPresses(static_cast<int16_t>(key)), 0, "key " + std::to_string(key));
  });
}

// Reads until ReadTypedCharacter gives 0, its answer for an empty queue. The characters are used
// up by this, so a second call returns only what was typed since. Settle must come first, or late
// characters are missed.
std::vector<uint32_t> TakeTyped() {
  std::vector<uint32_t> typed;
  while (uint32_t c = ReadTypedCharacter()) typed.push_back(c);
  return typed;
}

// Lists the code points for a failure message, so 'h' and 0x416 give " 68 416". The buffer is
// large enough: a space, at most eight digits and the zero take 10 of its 16 bytes.
std::string Hex(const std::vector<uint32_t>& v) {
  std::string s;
  char one[16];
  for (uint32_t c : v) {
    std::snprintf(one, sizeof one, " %X", c);
    s += one;
  }
  return s;
}

// Keys and input method text go into one queue, so their order relative to each other is kept.
// Key-downs type the characters, Shift held at that moment decides which ones, and releases type
// nothing.
TEST(TypedTextTest, KeysAndInputMethodTextComeInOrder) {
  ExpectInBody([] {
    CheckEq(ReadTypedCharacter(), 0u, "nothing typed yet");
    TesseloHeadlessKey('H', 1);
    TesseloHeadlessKey('H', 0);
    TesseloHeadlessKey(VK_SHIFT, 1);
    TesseloHeadlessKey('I', 1);
    TesseloHeadlessKey('1', 1);
    TesseloHeadlessKey(VK_SHIFT, 0);
    // The last four bytes are a single character. It is expected back as the one value 0x1F642,
    // not as two 16-bit halves.
    TesseloHeadlessType("\xD0\x96\xC3\xA9\xF0\x9F\x99\x82");  // Ж é and an emoji
    // Backspace, Tab and Enter are the control characters that do count as typed text, and they
    // come back as 8, 9 and 13.
    TesseloHeadlessKey(VK_BACK, 1);
    TesseloHeadlessKey(VK_TAB, 1);
    TesseloHeadlessKey(VK_RETURN, 1);
    TesseloHeadlessKey(VK_ESCAPE, 1);  // not typed
    TesseloHeadlessKey(VK_CONTROL, 1);
    TesseloHeadlessKey('C', 1);  // Ctrl+C: a control character, not typed
    TesseloHeadlessKey(VK_CONTROL, 0);
    // The same filter holds for input method text as for keys. None of these three is queued, so
    // 13 is followed directly by U+FFFD in the expected list.
    TesseloHeadlessType("\x7F\x1B\xC2\x85");  // DEL, ESC and a C1 control
    TesseloHeadlessKey(VK_MENU, 1);
    TesseloHeadlessKey('X', 1);  // under Alt: nothing
    TesseloHeadlessKey(VK_MENU, 0);
    TesseloHeadlessType(
        "\xFF"
        "z");  // a broken byte types U+FFFD
    Settle();
    std::vector<uint32_t> want{'h', 'I', '!', 0x416, 0xE9, 0x1F642, 8, 9, 13, 0xFFFD, 'z'};
    std::vector<uint32_t> got = TakeTyped();
    Check(got == want, "typed:" + Hex(got) + ", want" + Hex(want));
  });
}

// Each character becomes one byte, and the ones handed over leave the queue. The eight characters
// typed here are read as two and then six.
TEST(TypedTextTest, TextIsInCodePage1251AndASmallBufferTakesWhatFits) {
  ExpectInBody([] {
    TesseloHeadlessType("\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC\xC3\xA9\xD0\x81!");  // При €éЁ!
    Settle();
    // One byte of the size is kept for the closing zero, so size 1 has room for no character and
    // size 3 for two.
    char one[1] = {'x'};
    CheckEq(ReadTypedText(one, 1), 0, "size 1 takes nothing");
    Check(one[0] == '\0', "size 1 still ends the text");
    // A null buffer or a size of 0 or less gives 0 and must leave the queue alone: the read after
    // these calls still begins at the first character.
    CheckEq(ReadTypedText(nullptr, 10), 0, "null text");
    CheckEq(ReadTypedText(one, 0), 0, "size 0");
    CheckEq(ReadTypedText(one, -5), 0, "negative size");
    char three[3];
    CheckEq(ReadTypedText(three, sizeof three), 2, "size 3 takes two");
    Check(std::string(three) == "\xCF\xF0", "the first two in 1251");
    char rest[32];
    CheckEq(ReadTypedText(rest, sizeof rest), 6, "the rest");
    Check(std::string(rest) == "\xE8 \x88?\xA8!", "the rest in 1251, '?' for e acute");
    CheckEq(ReadTypedText(rest, sizeof rest), 0, "nothing left");
    // The buffer still held the text of the read before, so this shows that an empty read writes
    // its zero as well.
    Check(rest[0] == '\0', "an empty text");
  });
}

// The queue holds 256 characters. Of the 300 typed, the first 300 - 256 = 44 are lost, so the
// first one kept is number 44, which is 'a' + 44 % 26, or 's'.
TEST(TypedTextTest, AFullQueueDropsTheOldest) {
  ExpectInBody([] {
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
    TesseloHeadlessType(typed.c_str());
    Settle();
    std::vector<uint32_t> got = TakeTyped();
    CheckEq(got.size(), size_t{256}, "characters kept");
    bool newest = got.size() == 256;
    // A wrong count skips the loop, since newest is then false already. Otherwise the loop ends at
    // the first character out of place.
    for (size_t i = 0; newest && i < got.size(); ++i)
      newest = got[i] == static_cast<uint32_t>('a' + (i + 44) % 26);
    Check(newest, "the newest 256 are kept, in order");
  });
}

// On the virtual clock time moves by the delays alone, so the sum can be tested exactly: 30 + 45 =
// 75. The clock has to be switched over before RunHost, which is why this test does not use
// ExpectInBody.
TEST(ClockTest, CountsFromTheStartOnTheVirtualClock) {
  // In this style the child process starts the program afresh and runs the test again from its
  // top, so the body set below exists in the child too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([] {
    CheckEq(ElapsedMilliseconds(), int64_t{0}, "at the start");
    Delay(30);
    Delay(45);
    CheckEq(ElapsedMilliseconds(), int64_t{75}, "after two delays");
    ReportChecks();
    RequestClose();
  });
  // The clock starts at 1000 and stands at 1500 when the host starts. The body still reads 0, so
  // time is counted from the start of the program and not from the clock's own zero.
  EXPECT_CHECKS_PASS(
      {
        TesseloUseVirtualClock(1000);
        Delay(500);  // before the program starts: not counted
        std::exit(RunHost());
      });
}

// Real time can only be held to bounds. The delay sets a lower limit of 20 ms and there is no
// upper one, because a busy machine may wake the body late.
TEST(ClockTest, FollowsTheRealClock) {
  ExpectInBody([] {
    int64_t before = ElapsedMilliseconds();
    Check(before >= 0 && before < 60000, "a start within the minute");
    Delay(20);
    int64_t after = ElapsedMilliseconds();
    Check(after - before >= 20, "at least the delay later: " + std::to_string(after - before));
  });
}

TEST(SeedTest, ASeedGivesTheGeneratorsSequence) {
  ExpectInBody([] {
    // The classic generator's first draws for seed 1 and for seed 12345.
    SeedRandom(1);
    std::vector<int32_t> got;
    // The generator gives 15 bits a draw, so a bound of 32768 leaves its numbers unreduced. For
    // seed 1 the state becomes 214013 + 2531011 = 2745024, and shifted right by 16 that is 41.
    for (int i = 0; i < 4; ++i) got.push_back(Random(32768));
    Check(got == std::vector<int32_t>{41, 18467, 6334, 26500}, "seed 1");
    SeedRandom(12345);
    int32_t first = Random(32768);
    SeedRandom(12345);
    CheckEq(Random(32768), first, "the same seed again");
    // The arithmetic must be unsigned, because the state reaches 2644521496, beyond a signed
    // 32-bit number. Shifted and masked to 15 bits it gives 7584.
    uint32_t state = 12345u * 214013u + 2531011u;
    CheckEq(first, static_cast<int32_t>((state >> 16) & 0x7FFF), "the documented step");
    SeedRandom(0xFFFFFFFFu);
    Random(10);
  });
}

// The arguments are handed over inside the child before RunHost. One shaped like an option counts
// like the others: were it taken out, the count would be 2 and argument 2 would be null.
TEST(ArgumentsTest, TheBodyReadsTheCommandLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([] {
    CheckEq(ProgramArgumentCount(), 3, "count");
    Check(std::string(ProgramArgument(0)) == "probe", "argument 0");
    // The four bytes come back unchanged, unlike typed text, which is turned into code page 1251.
    Check(std::string(ProgramArgument(2)) == "\xD0\xB4\xD0\xB0", "argument 2 as given");
    for (int32_t i : {-1, 3, INT32_MAX, INT32_MIN})
      Check(ProgramArgument(i) == nullptr, "argument " + std::to_string(i) + " is null");
    ReportChecks();
    RequestClose();
  });
  static char a0[] = "probe";
  static char a1[] = "--frames";
  static char a2[] = "\xD0\xB4\xD0\xB0";
  static char* argv[] = {a0, a1, a2, nullptr};
  EXPECT_CHECKS_PASS(
      {
        TesseloSetProgramArguments(3, argv);
        std::exit(RunHost());
      });
}

// With nothing handed over even argument 0 is null, so a program has to look at the count or the
// pointer before it uses the name.
TEST(ArgumentsTest, WithoutACommandLineThereAreNone) {
  ExpectInBody([] {
    CheckEq(ProgramArgumentCount(), 0, "count");
    Check(ProgramArgument(0) == nullptr, "argument 0");
  });
}

// Whether every pixel of a picture has one colour; that colour in `colour`.
bool OneColour(const std::vector<uint32_t>& shown, uint32_t* colour) {
  // An empty picture leaves the colour unset. A mixed one does set it, to the first pixel, so the
  // colour means something only when the result is true.
  if (shown.empty()) return false;
  *colour = shown[0];
  for (uint32_t p : shown)
    if (p != shown[0]) return false;
  return true;
}

// Shown colours are 0x00RRGGBB; colours set are 0x00BBGGRR.
constexpr uint32_t kRed = 0x0000FF, kShownRed = 0xFF0000;
// The two byte orders mirror each other, so kRed has the same value as kShownBlue. A picture
// compared with the wrong pair would therefore pass as the other colour.
constexpr uint32_t kBlue = 0xFF0000, kShownBlue = 0x0000FF;

// Fills the surface in bands of one colour, slowly (many calls).
void FillSlowly(uint32_t colour) {
  // Without an outline a rectangle loses one more column and row: 67 wide fills 66 and 4 high
  // fills 3. That matches the steps of the loops, so the bands meet without a gap. The null pen
  // stays set afterwards.
  SetPenStyle(PenNull);
  SetBrushColor(colour);
  for (int y = 0; y < SurfaceHeight; y += 3)
    for (int x = 0; x < SurfaceWidth; x += 66) DrawRectangle(x, y, x + 67, y + 4);
}

// The first function draws as the program while the second looks at the window meanwhile. They
// share only these counters, which are atomic for that reason and static so that functions without
// captures can reach them.
TEST(FrameTest, TheWindowShowsOnlyWholeFrames) {
  static std::atomic<bool> done{false};
  static std::atomic<int> samples{0}, broken{0};
  ExpectInBody(
      [] {
        FillSlowly(kRed);
        ShowFrame();
        const char ready[] = "first frame";
        // The caption is the signal to the watching side. It is set after ShowFrame, so whoever
        // sees it knows the red frame has been handed over.
        SetTitle(ready, sizeof ready);
        for (int frame = 0; frame < 12; ++frame) {
          ClearSurface();  // black, never to be seen
          // A frame longer than the window waits for marks of a busy body.
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
          // Spins without calling the library, so the cleared surface stays unfinished for 40 ms
          // while the body looks busy.
          while (std::chrono::steady_clock::now() < until) {
          }
          // Starts with blue, because the frame before the loop was red, and then alternates. Two
          // frames in a row never match, so a half-copied picture would show both colours.
          FillSlowly(frame % 2 ? kRed : kBlue);
          ShowFrame();
          Delay(1);
        }
        done = true;
        // Keeps the body alive until enough pictures were taken. The bound makes a watcher that
        // has stopped end in a failed check and not in an endless wait.
        for (int i = 0; i < 5000 && samples < 50; ++i) Delay(1);
        Check(samples >= 50, "the window was looked at " + std::to_string(samples) + " times");
        CheckEq(broken.load(), 0, "pictures that were not one whole frame");
      },
      [] {
        Check(WaitForCaption("first frame"), "first frame drawn");
        std::vector<uint32_t> shown(static_cast<size_t>(SurfaceWidth) * SurfaceHeight);
        // The first frame shows within the window's bound for marks.
        uint32_t first = 0;
        // The buffer starts as all zeros, which is one colour but not red, so at least one picture
        // is read before the loop can end.
        for (int i = 0; i < 500 && !(OneColour(shown, &first) && first == kShownRed); ++i) {
          TesseloHeadlessShownPixels(shown.data(), SurfaceWidth, SurfaceHeight);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Check(first == kShownRed, "first frame shown");
        while (!done || samples < 50) {
          // Ends the watch when no picture can be had, as otherwise the loop would wait for
          // samples that cannot come.
          if (!TesseloHeadlessShownPixels(shown.data(), SurfaceWidth, SurfaceHeight)) break;
          uint32_t c = 0;
          // Two colours mean a torn frame. One colour that is neither red nor blue, such as the
          // black of ClearSurface, means an unfinished one.
          if (!OneColour(shown, &c) || (c != kShownRed && c != kShownBlue)) ++broken;
          ++samples;
        }
      });
}

// The window paints from a copy made by ShowFrame, not from the surface being drawn on. The copy
// costs two GDI objects, and the count printed after RunHost returns shows that they are gone
// again.
TEST(FrameTest, ARepaintShowsTheLastFrameAndTheCopyIsReleased) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([] {
    TesseloHeadlessWaitIdle(5000);
    const size_t before = TesseloLiveGdiObjects();
    FillSlowly(kRed);
    ShowFrame();
    TesseloHeadlessWaitIdle(5000);
    CheckEq(TesseloLiveGdiObjects(), before + 2, "the frame's device context and bitmap");
    FillSlowly(kBlue);  // drawn, not shown
    // Uncovering makes the window repaint just this part. Painted from the surface it would come
    // out blue inside the red, and OneColour would fail.
    TesseloHeadlessCover(10, 10, 200, 100);
    TesseloHeadlessUncover();
    uint32_t c = 0;
    Check(OneColour(ShownPixels(), &c) && c == kShownRed, "the repaint shows the last frame");
    ShowFrame();
    Check(OneColour(ShownPixels(), &c) && c == kShownBlue, "the next frame shows");
    ShowFrame();  // nothing new
    Check(OneColour(ShownPixels(), &c) && c == kShownBlue, "an empty frame changes nothing");
    // The expected output has the line for passed checks directly followed by the count of objects
    // left over, so nothing may be printed to stderr between the two.
    ReportChecks();
    RequestClose();
  });
  // What outlives the teardown: the class's background brush alone.
  EXPECT_EXIT(
      {
        int code = RunHost();
        std::fprintf(stderr, "left over: %zu\n", TesseloLiveGdiObjects());
        std::exit(code);
      },
      ExitedWithCode(0), std::string(test_support::kChecksPassed) + "\nleft over: 1\n");
}

TEST(FrameTest, FailingToMakeTheFramesCopyShowsEachCall) {
  ExpectInBody([] {
    TesseloFailCall("CreateCompatibleBitmap", 1);
    FillSlowly(kRed);
    ShowFrame();
    // No ShowFrame follows this fill. With a working copy the window would still be red, so blue
    // proves that the host went over to showing each call.
    FillSlowly(kBlue);
    uint32_t c = 0;
    Check(OneColour(ShownPixels(), &c) && c == kShownBlue, "drawing shows as it comes");
  });
}

}  // namespace
