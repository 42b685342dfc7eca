// Key and focus input on the headless back end: message kinds and lParam
// bits, system keys under Alt, auto-repeat, and focus changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

// The low word is the repeat count, 1 in each of these values. Bits 30 and 31 are clear: the key
// was up before and is now going down.
constexpr LPARAM kFirstDown = 0x00000001;
// Bit 30 is set: the key was already down.
constexpr LPARAM kRepeat = 0x40000001;
// Bits 30 and 31 are both set: the key was down and is being released.
constexpr LPARAM kUp = 0xC0000001;
// Bit 29, added to the others while Alt is held.
constexpr LPARAM kAlt = 0x20000000;

// One call of TesseloHeadlessKey: down is 1 for a press and 0 for a release.
struct Stroke {
  int key;
  int down;
};

// The strokes are sent in order, and messages lists every key message they must give, so an empty
// list means none may come.
struct KeyCase {
  const char* name;
  std::vector<Stroke> strokes;
  std::vector<Logged> messages;
};

// One window serves all rows, so a row releases each valid key it presses; a key left down would
// make its next press a repeat. Alt's own release lacks the Alt bit, because Alt is already up by
// then.
const KeyCase kKeyCases[] = {
    {"a letter", {{'S', 1}, {'S', 0}}, {{WM_KEYDOWN, 'S', kFirstDown}, {WM_KEYUP, 'S', kUp}}},
    {"held: repeats down, one up",
     {{VK_SPACE, 1}, {VK_SPACE, 1}, {VK_SPACE, 1}, {VK_SPACE, 0}},
     {{WM_KEYDOWN, VK_SPACE, kFirstDown},
      {WM_KEYDOWN, VK_SPACE, kRepeat},
      {WM_KEYDOWN, VK_SPACE, kRepeat},
      {WM_KEYUP, VK_SPACE, kUp}}},
    {"left and right variants report the generic key",
     {{VK_LSHIFT, 1}, {VK_RCONTROL, 1}, {VK_RCONTROL, 0}, {VK_LSHIFT, 0}},
     {{WM_KEYDOWN, VK_SHIFT, kFirstDown},
      {WM_KEYDOWN, VK_CONTROL, kFirstDown},
      {WM_KEYUP, VK_CONTROL, kUp},
      {WM_KEYUP, VK_SHIFT, kUp}}},
    {"under Alt keys are system keys",
     {{VK_MENU, 1}, {'X', 1}, {'X', 0}, {VK_MENU, 0}},
     {{WM_SYSKEYDOWN, VK_MENU, kFirstDown | kAlt},
      {WM_SYSKEYDOWN, 'X', kFirstDown | kAlt},
      {WM_SYSKEYUP, 'X', kUp | kAlt},
      {WM_SYSKEYUP, VK_MENU, kUp}}},
    {"released after Alt: a plain key-up",
     {{VK_LMENU, 1}, {VK_UP, 1}, {VK_LMENU, 0}, {VK_UP, 0}},
     {{WM_SYSKEYDOWN, VK_MENU, kFirstDown | kAlt},
      {WM_SYSKEYDOWN, VK_UP, kFirstDown | kAlt},
      {WM_SYSKEYUP, VK_MENU, kUp},
      {WM_KEYUP, VK_UP, kUp}}},
    {"F10 alone is a system key",
     {{VK_F10, 1}, {VK_F10, 0}},
     {{WM_SYSKEYDOWN, VK_F10, kFirstDown}, {WM_SYSKEYUP, VK_F10, kUp}}},
    {"codes out of range are dropped", {{0, 1}, {255, 1}, {-3, 1}, {1 << 20, 1}}, {}},
};

// The strokes also type characters, and WM_CHAR and WM_SYSCHAR lie within this range of message
// numbers, so they are taken out by name. WM_UNICHAR lies above the range.
std::vector<Logged> KeyMessages(const std::vector<Logged>& log) {
  std::vector<Logged> keys;
  for (const Logged& e : log)
    if (e.message >= WM_KEYDOWN && e.message <= WM_SYSCHAR && e.message != WM_CHAR &&
        e.message != WM_SYSCHAR)
      keys.push_back(e);
  return keys;
}

TEST(Keys, MessagesAsTheKeyboardSendsThem) {
  TestWindow window;
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // The log is cleared only once the window is idle, or late messages of the row before would be
    // counted in this one.
    ASSERT_TRUE(window.Idle());
    window.log().Clear();
    for (const Stroke& s : c.strokes) TesseloHeadlessKey(s.key, s.down);
    ASSERT_TRUE(window.Idle());
    EXPECT_EQ(DescribeMessages(KeyMessages(window.log().Entries())), DescribeMessages(c.messages));
  }
}

// The characters keys type reach the procedure between key messages: as
// WM_UNICHAR, and as WM_CHAR in code page 1251 from the default procedure.
TEST(Keys, TypedCharactersComeBetweenKeyMessages) {
  std::vector<WPARAM> characters;
  std::vector<UINT> first;  // the first four key and character messages
  // The procedure fills both lists while the test waits to read them, so each side takes this
  // lock.
  std::mutex mutex;
  TestWindow window([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    std::lock_guard lock(mutex);
    if (message == WM_CHAR) characters.push_back(wParam);
    // WM_UNICHAR is the highest number wanted here. Four messages are enough to show the order for
    // the first press and release of Q.
    if (message >= WM_KEYDOWN && message <= WM_UNICHAR && first.size() < 4)
      first.push_back(message);
    // Every message goes on to the default procedure. Answering WM_UNICHAR here would keep WM_CHAR
    // from being made.
    return std::nullopt;
  });
  ASSERT_TRUE(window.Idle());
  for (Stroke s : std::vector<Stroke>{{'Q', 1},
                                      {'Q', 0},
                                      {VK_SHIFT, 1},
                                      {'Q', 1},
                                      {'Q', 0},
                                      {'1', 1},
                                      {VK_SHIFT, 0},
                                      {VK_RETURN, 1},
                                      {VK_LEFT, 1}})
    TesseloHeadlessKey(s.key, s.down);
  TesseloHeadlessType("\xD0\x96\xC3\xA9");  // Ж in 1251, and é, which it lacks
  ASSERT_TRUE(window.Idle());
  std::lock_guard lock(mutex);
  EXPECT_EQ(first, (std::vector<UINT>{WM_KEYDOWN, WM_UNICHAR, WM_CHAR, WM_KEYUP}));
  // Shift turns the same keys into 'Q' and '!', Return types '\r', and the left arrow types
  // nothing. The last two come from the typed text, with '?' for the letter the code page lacks.
  EXPECT_EQ(characters, (std::vector<WPARAM>{'q', 'Q', '!', '\r', 0xC6, '?'}));
  // Only key messages can be translated, so a paint message must give FALSE.
  MSG paint{};
  paint.message = WM_PAINT;
  EXPECT_FALSE(TranslateMessage(&paint));
}

TEST(Focus, LossGivesKillFocusAndForgetsHeldKeys) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  // W is never released, so it is still held when the focus goes.
  TesseloHeadlessKey('W', 1);
  TesseloHeadlessFocus(0);
  TesseloHeadlessKey('D', 1);  // typed into another window
  TesseloHeadlessFocus(0);     // no change, no message
  TesseloHeadlessFocus(1);
  TesseloHeadlessKey('W', 1);
  ASSERT_TRUE(window.Idle());
  std::vector<Logged> log;
  for (const Logged& e : window.log().Entries())
    if (e.message != WM_UNICHAR && e.message != WM_CHAR) log.push_back(e);  // what W and D type
  std::vector<UINT> kinds;
  for (const Logged& e : log) kinds.push_back(e.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_KEYDOWN, WM_KILLFOCUS, WM_SETFOCUS, WM_KEYDOWN}));
  // Stops the test before log[3] is read from a shorter list.
  ASSERT_EQ(log.size(), 4u);
  // Had W still counted as held, its lParam would be kRepeat.
  EXPECT_EQ(log[3].lParam, kFirstDown) << "W after the focus came back is a new press";
}

}  // namespace
}  // namespace window_test
