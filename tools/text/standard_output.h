// The end of what a tool writes to its standard output: a table or a usage
// text that could not be written (a full disk, a closed descriptor) is a
// failure like any other, not a silent success.
#pragma once

#include <string>

namespace tesselo::text {

// Flushes standard output; false, after one line on standard error
// ("PROGRAM: cannot write the standard output: CAUSE"), when some of it
// could not be written.
bool StandardOutputWritten(const std::string& program);

}  // namespace tesselo::text
