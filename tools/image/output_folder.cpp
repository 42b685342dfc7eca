#include "output_folder.h"

#include <filesystem>
#include <system_error>

#include "lines.h"

namespace tesselo::image {

bool MakeOutputFolder(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  if (fs::exists(path, ec)) {
    error = text::ShownPath(path) + ": not a folder";
    return false;
  }
  // The cause is create_directories' own; a later look at the path would
  // report only that it is missing.
  if (!fs::create_directories(path, ec) && ec) {
    error = text::ShownPath(path) + ": cannot make the folder: " + ec.message();
    return false;
  }
  if (!fs::is_directory(path)) {
    error = text::ShownPath(path) + ": cannot make the folder";
    return false;
  }
  return true;
}

}  // namespace tesselo::image
