// The folder that a tool writes its pictures into.
#pragma once

#include <string>

namespace tesselo::image {

// Makes the folder `path` and its parents unless it is a folder already.
// Returns false with "PATH: not a folder" or "PATH: cannot make the folder:
// CAUSE", the cause being the failure of the step that failed.
bool MakeOutputFolder(const std::string& path, std::string& error);

}  // namespace tesselo::image
