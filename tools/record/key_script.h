// Key scripts: which keys go down or up before which frame of a recording.
//
// One event a line, "FRAME down KEY" or "FRAME up KEY": FRAME counts from 1
// and the event takes effect before that frame reads its keys; KEY is a name
// (Left, Right, Up, Down, Space, Esc, Enter, Tab, Shift, Ctrl, Alt, F1..F12,
// a letter A..Z, ...) or a virtual-key code from 1 to 255. Names are read
// without regard to case; "#" starts a comment.
#pragma once

#include <string>
#include <vector>

namespace tesselo::record {

struct KeyEvent {
  int frame;       // from 1
  int virtualKey;  // 1 to 255
  bool down;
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
