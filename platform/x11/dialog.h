// The message box on the X display: a small fixed-size dialog with the
// caption, the text and an OK button.
#pragma once

#include <string>

namespace tesselo::platform::x11 {

// Shows the box (texts in code page 1251) on a connection of its own, from
// any thread, and returns once the user has closed it; false when no
// display opens or the box cannot be made.
bool ShowDialog(const std::string& text, const std::string& caption);

}  // namespace tesselo::platform::x11
