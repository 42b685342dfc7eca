/*
 * Feeds scripts to ParseKeyScript as text and to ReadKeyScript as files, then compares the
 * resulting events, or the exact fault message, with what is expected. Both return false on a
 * fault and fill the error string handed to them; the name given to ParseKeyScript appears at the
 * head of its messages. KeyCodeOf, which turns a key's name or number into its code, is also
 * checked alone.
 */
#include "key_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "recording_run.h"

namespace tesselo::record {
namespace {

TEST(KeyScript, ReadsEventsInFrameOrder) {
  // The lines for frame 30 come after frame 41, so events have to be sorted by frame, and the two
  // of frame 30 must keep their order in the script or the key would go up before it goes down.
  // Words and key names match in any case, a carriage return at the line's end is dropped, and
  // "70" and "F" are the same key.
  const std::string text =
      "# launcher to the right wall, then fire\n"
      "  1 down Right   # held\n"
      "40 up right\n"
      "41 DOWN space\n"
      "\n"
      "30 down 70\r\n"
      "30 up F\n"
      "45 down esc\n";
  std::vector<KeyEvent> events;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(text, "keys.txt", events, error)) << error;
  const std::vector<KeyEvent> expected = {{1, 39, true},   {30, 70, true}, {30, 70, false},
                                          {40, 39, false}, {41, 32, true}, {45, 27, true}};
  EXPECT_EQ(events, expected);
}

TEST(KeyScript, MouseAndTextLines) {
  // Inside the quotes a # belongs to the text; after the closing quote it starts a comment. A
  // backslash stands before a quote or another backslash and is itself dropped from the text.
  const std::string text =
      "3 type \"\xD0\x9F\xD1\x80\xD0\xB8 # \\\"\\\\\" # a comment after the text\n"
      "1 move 0 -7\n"
      "2 PRESS Left\n2 release right\n2 press middle\n"
      "4 wheel -3\n4 wheel 1000\n5 leave # away\n";
  std::vector<KeyEvent> events;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(text, "m.txt", events, error)) << error;
  using Kind = KeyEvent::Kind;
  // The buttons are 1 for left, 2 for right and 4 for middle, and a wheel event carries its steps
  // in the field where a move has its x. The three events of frame 2 keep the script's order,
  // while the text of frame 3, written first, moves behind them.
  const std::vector<KeyEvent> expected = {
      {1, 0, false, Kind::Move, 0, -7, ""},
      {2, 1, true, Kind::Button},
      {2, 2, false, Kind::Button},
      {2, 4, true, Kind::Button},
      {3, 0, false, Kind::Type, 0, 0, "\xD0\x9F\xD1\x80\xD0\xB8 # \"\\"},
      {4, 0, false, Kind::Wheel, -3},
      {4, 0, false, Kind::Wheel, 1000},
      {5, 0, false, Kind::Leave},
  };
  EXPECT_EQ(events, expected);
}

TEST(KeyScript, KeyNamesAndNumbers) {
  // A number is taken as the key code itself, so "1" is code 1 and not the digit key. A single
  // letter gives its capital's code, "f" being 70. The answer 0 means no such key, which is why
  // "0" and "256" give it just as an unknown name does.
  const std::pair<const char*, int> cases[] = {
      {"Left", 37},  {"UP", 38},    {"down", 40},    {"Esc", 27},  {"Escape", 27},
      {"Space", 32}, {"Enter", 13}, {"Alt", 18},     {"S", 83},    {"f", 70},
      {"F1", 112},   {"F12", 123},  {"1", 1},        {"255", 255}, {"0", 0},
      {"256", 0},    {"F13", 0},    {"Spacebar", 0}, {"-1", 0},    {"SS", 0},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(KeyCodeOf(name), code) << name;
}

TEST(KeyScript, FaultsNameFileLineAndWhat) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 down\n", "k.txt:1: expected 'FRAME down KEY' or 'FRAME up KEY'"},
      {"1 down Right extra\n", "k.txt:1: expected 'FRAME down KEY' or 'FRAME up KEY'"},
      {"# ok\n\n0 down Right\n", "k.txt:3: frame '0' is not a number from 1 to 2147483647"},
      {"-3 down Right\n", "k.txt:1: frame '-3' is not a number from 1 to 2147483647"},
      {"x down Right\n", "k.txt:1: frame 'x' is not a number from 1 to 2147483647"},
      {"2147483648 down Right\n",
       "k.txt:1: frame '2147483648' is not a number from 1 to 2147483647"},
      {"99999999999999999999 up Up\n",
       "k.txt:1: frame '99999999999999999999' is not a number from 1 to 2147483647"},
      {"5 jump Right\n", "k.txt:1: 'jump' is not down, up, move, press, release, wheel, leave or type"},
      {"5 press Sideways\n", "k.txt:1: unknown button 'Sideways' (left, right or middle)"},
      {"5 press\n", "k.txt:1: expected 'FRAME press BUTTON' or 'FRAME release BUTTON'"},
      {"5 move 10\n", "k.txt:1: expected 'FRAME move X Y'"},
      {"5 move 10 100001\n", "k.txt:1: y '100001' is not a number from -100000 to 100000"},
      {"5 move -x 3\n", "k.txt:1: x '-x' is not a number from -100000 to 100000"},
      {"5 move -100001 3\n", "k.txt:1: x '-100001' is not a number from -100000 to 100000"},
      {"5 wheel 1001\n", "k.txt:1: steps '1001' is not a number from -1000 to 1000"},
      {"5 wheel\n", "k.txt:1: expected 'FRAME wheel STEPS'"},
      {"5 leave now\n", "k.txt:1: expected 'FRAME leave'"},
      {"5 type hello\n", "k.txt:1: expected 'FRAME type \"TEXT\"'"},
      {"5 type\n", "k.txt:1: expected 'FRAME type \"TEXT\"'"},
      {"5 type \"open\n", "k.txt:1: the text has no closing quote"},
      {"5 type \"a\" b\n", "k.txt:1: the text's closing quote is not the end of the line"},
      {"5 type \"a\\q\"\n", "k.txt:1: a backslash in the text comes before neither '\"' nor '\\'"},
      {"5 type \"\xC0\xAF\"\n", "k.txt:1: the text is not well-formed UTF-8"},
      {"5 type \"\xED\xA0\x80\"\n", "k.txt:1: the text is not well-formed UTF-8"},
      {"1 down Left\n2 up Sideways\n", "k.txt:2: unknown key 'Sideways'"},
      {"1 down 256\n", "k.txt:1: key code 256 is not from 1 to 255"},
      {"1 down 0\n", "k.txt:1: key code 0 is not from 1 to 255"},
      // What the input says is shown short, with its control bytes escaped.
      {"1 down \x1B[2J\n", "k.txt:1: unknown key '\\x1B[2J'"},
      {"1 down ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
       "k.txt:1: unknown key 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345...'"},
      {"1 down 0000000000000000000000000001\n",
       "k.txt:1: key code 000000000000... is not from 1 to 255"},
      // Shorter before the long list of words, so that the line stays short.
      {"1000000 \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
       "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF Right\n",
       "k.txt:1: '\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF"
       "\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF...' is not down, up, move, press, release, wheel, leave or type"},
      // A byte-order mark starts the file or it is a fault.
      {"1 down Up\n\xEF\xBB\xBF"
       "2 down Up\n",
       "k.txt:2: frame '\\xEF\\xBB\\xBF2' is not a number from 1 to 2147483647"},
  };
  for (const auto& [text, message] : cases) {
    // Starts with one event already in the list, so that clearing it or adding to it before the
    // fault is found would show. In the case "1 down Left" followed by a bad second line, the good
    // first event must not get through either.
    std::vector<KeyEvent> events = {{9, 9, true}};
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, "k.txt", events, error)) << text;
    EXPECT_EQ(error, message) << text;
    EXPECT_EQ(events.size(), 1u) << "events are left alone on a fault: " << text;
  }
}

TEST(KeyScript, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  std::vector<KeyEvent> events;
  std::string error;
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // joined, the 3 would become part of the escape after \x.
  ASSERT_TRUE(
      ParseKeyScript("\xEF\xBB\xBF"
                     "3 down Left\n",
                     "k.txt", events, error))
      << error;
  EXPECT_EQ(events, (std::vector<KeyEvent>{{3, 37, true}}));
}

// Memory stays bounded whatever the input: a line is at most 64 KiB, a
// script at most a million lines.
TEST(KeyScript, EndlessInputsEndAtTheirBound) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Counting from 0 up to and including 1000000 makes 1000001 lines, one more than is allowed.
  std::string manyLines;
  for (int i = 0; i <= 1000000; ++i) manyLines += "1 down Right\n";
  // Both long lines exceed 65536 bytes without a newline. The zeros show that length is counted in
  // bytes and does not stop at a zero, as a C string would. The fault of too many lines belongs to
  // the whole script, so its message has no line number.
  const Case cases[] = {
      {"a long line", "1 down Up\n" + std::string(70000, 'x'),
       "k.txt:2: the line is longer than 65536 bytes"},
      {"a long line of zeros", std::string(70000, '\0'),
       "k.txt:1: the line is longer than 65536 bytes"},
      {"many lines", manyLines, "k.txt: more than 1000000 lines"},
  };
  for (const Case& c : cases) {
    std::vector<KeyEvent> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, "k.txt", events, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
  std::vector<KeyEvent> events;
  std::string error;
  // Exactly 65536 bytes is still allowed, and the newline is not counted among them.
  EXPECT_TRUE(
      ParseKeyScript("1 down Up\n" + std::string(65536, ' ') + "\n", "k.txt", events, error))
      << "a line of 64 KiB is read: " << error;
}

TEST(KeyScript, EmptyScriptPressesNothing) {
  std::vector<KeyEvent> events;
  std::string error;
  // A script without events is valid, not a fault.
  ASSERT_TRUE(ParseKeyScript("# nothing\n   \n", "k.txt", events, error));
  EXPECT_TRUE(events.empty());
}

TEST(KeyScript, FilesThatCannotBeRead) {
  const std::string folder = record_test::FreshFolder("key-files");
  const std::string missing = folder + "/no-such-keys.txt";
  std::vector<KeyEvent> events;
  std::string error;
  EXPECT_FALSE(ReadKeyScript(missing, events, error));
  EXPECT_EQ(error, missing + ": cannot open: No such file or directory");
  EXPECT_FALSE(ReadKeyScript(folder, events, error));
  EXPECT_EQ(error, folder + ": cannot open: is a folder");

  const std::string bad = folder + "/bad-keys.txt";
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before it is read.
  std::ofstream(bad) << "1 down Right\n2 dwn Right\n";
  EXPECT_FALSE(ReadKeyScript(bad, events, error));
  EXPECT_EQ(error, bad + ":2: 'dwn' is not down, up, move, press, release, wheel, leave or type");

  // A name's control bytes are shown escaped, as the input's are.
  const std::string named = folder + "/keys\x1B[2J\n.txt";
  std::ofstream(named) << "1 dwn Right\n";
  EXPECT_FALSE(ReadKeyScript(named, events, error));
  // The newline in the name is shown as \x0A, so the message stays on one line. Only its start is
  // compared, since the list of words that follows is checked above.
  EXPECT_TRUE(error.starts_with(folder + "/keys\\x1B[2J\\x0A.txt:1: 'dwn' is not ")) << error;
  // The same escaping must hold for a file that cannot be opened, where no script line is
  // involved.
  EXPECT_FALSE(ReadKeyScript(named + "x", events, error));
  EXPECT_EQ(error, folder + "/keys\\x1B[2J\\x0A.txtx: cannot open: No such file or directory");

  // Files that never end are read no further than their first line.
  EXPECT_FALSE(ReadKeyScript("/dev/zero", events, error));
  // This device never sends a newline, so the limit has to act while reading; a check made after
  // loading the whole file would never be reached.
  EXPECT_EQ(error, "/dev/zero:1: the line is longer than 65536 bytes");
  EXPECT_FALSE(ReadKeyScript("/dev/urandom", events, error));
  // Random bytes differ from run to run, so neither the line nor the kind of fault can be
  // foretold. What must hold is that the name comes first and that the message stays short however
  // long the bad word is.
  EXPECT_TRUE(error.starts_with("/dev/urandom:")) << error;
  EXPECT_LT(error.size(), 200u) << error;
}

}  // namespace
}  // namespace tesselo::record
