// Key scripts: which keys go down or up, where the pointer goes, which
// buttons and how far the wheel turn, and what text is typed before which
// frame of a recording.
//
// One event a line, FRAME then what happens; FRAME counts from 1 and the
// event takes effect before that frame reads its input:
//   FRAME down KEY, FRAME up KEY: KEY is a name (Left, Right, Up, Down,
//     Space, Esc, Enter, Tab, Shift, Ctrl, Alt, F1..F12, a letter A..Z, ...)
//     or a virtual-key code from 1 to 255;
//   FRAME move X Y: the pointer to surface pixel (X, Y), each from -100000
//     to 100000; a place off the surface takes the pointer off the window;
//   FRAME press BUTTON, FRAME release BUTTON: left, right or middle;
//   FRAME wheel STEPS: whole notches from -1000 to 1000, positive away
//     from the user;
//   FRAME leave: the pointer leaves the window;
//   FRAME type "TEXT": UTF-8 text typed as an input method gives it, in
//     double quotes, with \" and \\ for a quote and a backslash.
// Words are read without regard to case; "#" outside the quotes starts a
// comment.
#pragma once

#include <string>
#include <vector>

namespace tesselo::record {

struct KeyEvent {
  enum class Kind { Key, Move, Button, Wheel, Leave, Type };
  int frame = 0;       // from 1
  int virtualKey = 0;  // Key: 1 to 255; Button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
  bool down = false;   // Key and Button
  Kind kind = Kind::Key;
  int x = 0, y = 0;    // Move; Wheel: the notches in x
  std::string text = {};  // Type: UTF-8
  bool operator==(const KeyEvent&) const = default;
};

// Parses the text of a script named `fileName` into events ordered by frame
// (events of one frame keep their order in the file). On a fault returns
// false with "fileName:line: what is wrong" in error.
bool ParseKeyScript(const std::string& text, const std::string& fileName,
                    std::vector<KeyEvent>& events, std::string& error);

// Reads and parses the file at path; a file that cannot be read is a fault.
bool ReadKeyScript(const std::string& path, std::vector<KeyEvent>& events, std::string& error);

// The virtual-key code of a key name or number, or 0 when there is none.
int KeyCodeOf(const std::string& name);

}  // namespace tesselo::record
