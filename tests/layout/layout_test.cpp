// The source tree's rules, read from the tree itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Source = TESSELO_SOURCE;

// The platform's sources by the lists of platform/sources.cmake that name them.
std::map<std::string, std::vector<std::string>> ListsNaming() {
  std::map<std::string, std::vector<std::string>> lists;
  std::ifstream in(TESSELO_PLATFORM_LISTS);
  std::string part, file;
  while (in >> part >> file) lists[file].push_back(part);
  return lists;
}

// Every source file under the folder, as a path relative to it.
std::vector<std::string> SourcesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".c"))
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  return files;
}

// A platform source joins a build only through a list, so each is in one:
// a file no list names would be left out of every build without a word.
TEST(PlatformSources, EachIsNamedByOneListAndEachListedFileExists) {
  const auto lists = ListsNaming();
  ASSERT_FALSE(lists.empty()) << "no lists read from " << TESSELO_PLATFORM_LISTS;
  for (const std::string& file : SourcesUnder(Source / "platform")) {
    auto it = lists.find(file);
    if (it == lists.end()) {
      ADD_FAILURE() << "platform/" << file << " is in no list of platform/sources.cmake";
      continue;
    }
    EXPECT_EQ(it->second.size(), 1u) << "platform/" << file << " is in more than one list";
  }
  for (const auto& [file, parts] : lists)
    EXPECT_TRUE(fs::exists(Source / "platform" / file))
        << "platform/sources.cmake lists " << file << " (in " << parts.front()
        << "), which does not exist";
}

}  // namespace
