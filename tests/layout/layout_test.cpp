// The source tree's rules, read from the tree itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Source = TESSELO_SOURCE;

// The sources by the lists of platform/sources.cmake and
// graphics/sources.cmake that name them (paths relative to the tree).
std::map<std::string, std::vector<std::string>> ListsNaming() {
  std::map<std::string, std::vector<std::string>> lists;
  std::ifstream in(TESSELO_SOURCE_LISTS);
  std::string part, file;
  while (in >> part >> file) lists[file].push_back(part);
  return lists;
}

// Every source file under the folder, as a path relative to the tree.
std::vector<std::string> SourcesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".c"))
      files.push_back(entry.path().lexically_relative(Source).generic_string());
  }
  return files;
}

// A source of the platform layer or the library joins a build only through
// a list, so each is in one: a file no list names would be left out of
// every build without a word.
TEST(Sources, EachIsNamedByOneListAndEachListedFileExists) {
  const auto lists = ListsNaming();
  ASSERT_FALSE(lists.empty()) << "no lists read from " << TESSELO_SOURCE_LISTS;
  for (const char* top : {"platform", "graphics"})
    for (const std::string& file : SourcesUnder(Source / top)) {
      auto it = lists.find(file);
      if (it == lists.end()) {
        ADD_FAILURE() << file << " is in no list of " << top << "/sources.cmake";
        continue;
      }
      EXPECT_EQ(it->second.size(), 1u) << file << " is in more than one list";
    }
  for (const auto& [file, parts] : lists)
    EXPECT_TRUE(fs::exists(Source / file))
        << "a sources.cmake lists " << file << " (in " << parts.front() << "), which does not exist";
}

// The layers of the README's table, top first: a file uses only its own
// folder and the layers below its own. Folders of one row may not use each
// other either.
const std::vector<std::vector<std::string>> kLayers = {
    {"demo", "examples"},
    {"graphics"},
    {"graphics/include"},
    {"platform/testing"},
    {"platform/entry", "platform/backends"},
    {"platform/x11", "platform/wayland", "platform/headless", "platform/web"},
    {"platform/display"},
    {"platform/window", "platform/sound"},
    {"platform/gdi", "platform/crt"},
    {"platform/common"},
    {"platform/include"},
};

// What the table says beyond the order: programs include only the library's
// header, and the library only that and the platform's API.
const std::map<std::string, std::set<std::string>> kOnly = {
    {"demo", {"graphics/include"}},
    {"examples", {"graphics/include"}},
    {"graphics", {"graphics/include", "platform/include"}},
};

// Where the build's include paths lead: a name not next to the file is
// looked for in these, in this order.
const std::vector<std::string> kIncludePaths = {"graphics/include", "platform/include"};

// The layer's folder of a file (relative to the tree), or "" for none.
std::string FolderOf(const std::string& file) {
  std::string best;
  for (const auto& row : kLayers)
    for (const std::string& folder : row)
      if (file.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
  return best;
}

int RankOf(const std::string& folder) {
  for (size_t i = 0; i < kLayers.size(); ++i)
    for (const std::string& f : kLayers[i])
      if (f == folder) return static_cast<int>(i);
  return -1;
}

// The tree's file an include names, relative to the tree; nullopt for a
// header of the system.
std::optional<std::string> Resolve(const fs::path& from, const std::string& name, bool quoted) {
  std::vector<fs::path> candidates;
  if (quoted) candidates.push_back(from.parent_path() / name);
  for (const std::string& dir : kIncludePaths) candidates.push_back(Source / dir / name);
  for (const fs::path& c : candidates)
    if (fs::exists(c)) return fs::weakly_canonical(c).lexically_relative(Source).generic_string();
  return std::nullopt;
}

// The name a line includes and whether it is quoted; nullopt for a line that
// includes nothing.
std::optional<std::pair<std::string, bool>> IncludeOf(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return std::nullopt;
  const bool quoted = line[at] == '"';
  const size_t end = line.find(quoted ? '"' : '>', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return std::make_pair(line.substr(at + 1, end - at - 1), quoted);
}

// Every include of the files in the layers' folders that goes where the
// table says it may not: "file includes target" lines.
std::vector<std::string> LayerBreaches() {
  std::vector<std::string> breaches;
  for (const char* top : {"demo", "examples", "graphics", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(Source / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".c" && ext != ".h")) continue;
      const std::string file = entry.path().lexically_relative(Source).generic_string();
      const std::string from = FolderOf(file);
      if (from.empty()) continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const auto named = IncludeOf(line);
        if (!named) continue;
        const auto target = Resolve(entry.path(), named->first, named->second);
        if (!target) continue;
        const std::string to = FolderOf(*target);
        if (to == from) continue;
        const auto only = kOnly.find(from);
        const bool allowed = only != kOnly.end() ? only->second.count(to) > 0
                                                 : !to.empty() && RankOf(to) > RankOf(from);
        if (!allowed) breaches.push_back(file + " includes " + *target);
      }
    }
  }
  return breaches;
}

// The README's rule, "a layer uses only the layers below it", is true of
// every include of the library, the programs and the platform layer.
TEST(Layers, EveryIncludeGoesToTheSameFolderOrALayerBelow) {
  const std::vector<std::string> breaches = LayerBreaches();
  std::string list;
  for (const std::string& b : breaches) list += "  " + b + "\n";
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " includes go against the layers:\n" << list;
}

// The check itself: an include upwards, across a row or into the API of
// the library from the platform counts.
TEST(Layers, AnIncludeUpwardsOrAcrossCounts) {
  EXPECT_LT(RankOf("platform/window"), RankOf("platform/gdi"));
  EXPECT_EQ(FolderOf("platform/x11/image.cpp"), "platform/x11");
  EXPECT_EQ(FolderOf("graphics/include/tesselo.h"), "graphics/include");
  EXPECT_EQ(FolderOf("tools/record/recorder.cpp"), "");
  EXPECT_EQ(Resolve(Source / "platform/x11/image.cpp", "windows.h", false), "platform/include/windows.h");
  EXPECT_EQ(Resolve(Source / "platform/x11/image.cpp", "../window/window.h", true),
            "platform/window/window.h");
  EXPECT_EQ(Resolve(Source / "platform/x11/image.cpp", "X11/Xlib.h", false), std::nullopt);
  EXPECT_EQ(IncludeOf(" #  include \"a/b.h\" // c"), std::make_pair(std::string("a/b.h"), true));
  EXPECT_EQ(IncludeOf("#include <windows.h>"), std::make_pair(std::string("windows.h"), false));
  EXPECT_EQ(IncludeOf("// #include is not an include"), std::nullopt);
}

}  // namespace
