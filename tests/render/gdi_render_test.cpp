// The real gdi-render program: what it writes, and how it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sstream>
#include <string>

#include "case_file.h"
#include "child.h"
#include "device_node.h"
#include "png_io.h"

namespace {

namespace fs = std::filesystem;

// The longest a run of gdi-render may take.
constexpr int kRunMs = 120000;

struct Outcome {
  int exitCode;
  std::string errors;
};

// A fresh folder of this test, removed with the fixture.
class GdiRender : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempDir() + "render-test-" + std::to_string(getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/out");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

  // Runs gdi-render in the folder with the shell words `args`, after the
  // shell commands `before` (a limit, say).
  Outcome Run(const std::string& args, const std::string& before = "") {
    const std::string err = folder_ + "/stderr.txt";
    const std::string command =
        "cd '" + folder_ + "' && " + before + " '" GDI_RENDER "' " + args + " 2>'" + err + "'";
    const int status = test_support::RunShell(command, {}, kRunMs);
    std::ifstream in(err, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(err);
    return {status, text.str()};
  }

  std::string folder_;
};

constexpr char kSquare[] = "size 8 8\nRectangle 1 1 6 6\n";

TEST_F(GdiRender, WritesOnePngACase) {
  Write("square.case", kSquare);
  Outcome out = Run("square.case --out out");
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/out/square.png"));
}

// A case whose picture takes more than 1 KiB as a PNG: noise.
std::string NoisyCase() {
  std::string text = "size 32 32\n";
  uint32_t state = 1;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      state = state * 1103515245u + 12345u;
      text += "SetPixel " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(state >> 8 & 0xFFFFFF) + "\n";
    }
  return text;
}

// A picture that cannot be written whole is reported with its cause and
// exit code 1, and whatever stood at its path stays as it was: a link to
// the full device and the device (a private node of it, when this runs as
// root), or a file that was there (the new picture, written beside it, is
// what goes). The other cases are still written.
TEST_F(GdiRender, AFailedWriteLeavesTheTargetAsItWas) {
  Write("full.case", kSquare);
  Write("square.case", kSquare);
  Write("noise.case", NoisyCase());
  const std::string out = folder_ + "/out/";
  ASSERT_EQ(symlink("/dev/full", (out + "full.png").c_str()), 0);
  Outcome linked = Run("full.case square.case --out out");
  EXPECT_EQ(linked.exitCode, 1);
  EXPECT_EQ(linked.errors, "out/full.png: cannot write: No space left on device\n");
  EXPECT_TRUE(fs::is_symlink(out + "full.png"));
  EXPECT_EQ(fs::read_symlink(out + "full.png"), "/dev/full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_regular_file(out + "square.png"));

  // The file there before, and a write that fails (a file size limit of
  // 1 KiB, its signal ignored): the old bytes stay, and nothing else.
  Write("out/noise.png", "the old picture");
  Outcome limited = Run("noise.case --out out", "trap '' XFSZ; ulimit -f 1;");
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_EQ(limited.errors, "out/noise.png: cannot write: File too large\n");
  std::ifstream old(out + "noise.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"full.png", "noise.png", "square.png"}));
}

// A private node of the full device as the output: written in place and
// never removed (as root a remove would take the node itself).
TEST_F(GdiRender, AFullDeviceNodeStaysWhereItWas) {
  const std::string node = folder_ + "/out/full.png";
  if (std::string why = test_support::MakeFullDeviceNode(node); !why.empty()) GTEST_SKIP() << why;
  Write("full.case", kSquare);
  Outcome out = Run("full.case --out out");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.errors, "out/full.png: cannot write: No space left on device\n");
  EXPECT_TRUE(test_support::IsFullDeviceNode(node)) << "the node was removed or replaced";
}

// A picture written over a file takes its place with its permissions; over
// a link, the link stays and leads to the new picture.
TEST_F(GdiRender, APictureTakesTheOldFilesPlace) {
  Write("square.case", kSquare);
  Write("old.png", "the old picture");
  ASSERT_EQ(chmod((folder_ + "/old.png").c_str(), 0640), 0);
  ASSERT_EQ(symlink("../old.png", (folder_ + "/out/square.png").c_str()), 0);
  Outcome out = Run("square.case --out out");
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_TRUE(fs::is_symlink(folder_ + "/out/square.png"));
  tesselo::image::Image picture;
  std::string error;
  EXPECT_TRUE(tesselo::image::ReadPng(folder_ + "/old.png", picture, error)) << error;
  EXPECT_EQ(picture.width, 8);
  EXPECT_EQ(fs::status(folder_ + "/old.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The table of --bench and the usage go to standard output; when it cannot
// take them the tool says so and fails.
TEST_F(GdiRender, AStandardOutputThatFailsIsAFailure) {
  Write("square.case", kSquare);
  for (const char* to : {">/dev/full", ">&-"})
    for (const char* args : {"--bench 1 square.case", "--help"}) {
      SCOPED_TRACE(std::string(args) + " " + to);
      Outcome out = Run(std::string(args) + " " + to);
      EXPECT_EQ(out.exitCode, 1);
      const std::string cause = to[1] == '/' ? "No space left on device" : "Bad file descriptor";
      EXPECT_EQ(out.errors, "gdi-render: cannot write the standard output: " + cause + "\n");
    }
}

// --help and -h print the usage and exit 0; neither is read as a case file.
TEST_F(GdiRender, HelpPrintsTheUsage) {
  for (const char* flag : {"--help", "-h"}) {
    Outcome out = Run(std::string(flag) + " >help.txt");
    EXPECT_EQ(out.exitCode, 0) << flag;
    EXPECT_EQ(out.errors, "") << flag;
    std::ifstream in(folder_ + "/help.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().starts_with("usage: gdi-render CASE... --out DIR\n")) << text.str();
    EXPECT_NE(text.str().find("16384"), std::string::npos) << "the size limit is named";
  }
}

// --out makes its folder and the parents, as the recorder does, or says why
// it cannot; bad arguments and a size past the limit name their cause.
TEST_F(GdiRender, OutputFolderAndBadInputNameTheirCause) {
  Write("square.case", kSquare);
  Write("huge.case", "size 16385 8\n");
  Write("many.case", "size 16384 16384\n");
  Write("long.case", "size 16384 1\n");
  Write("bad\x1B[2Jname.case", "Rectangle 1 2 3 4\n");
  Outcome made = Run("square.case --out new/deeper");
  EXPECT_EQ(made.exitCode, 0) << made.errors;
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/new/deeper/square.png"));

  struct Case {
    const char* args;
    int exitCode;
    std::string errors;
  };
  const Case cases[] = {
      {"square.case --out square.case", 1, "square.case: not a folder\n"},
      {"square.case --out square.case/x", 1,
       "square.case/x: cannot make the folder: Not a directory\n"},
      {"huge.case --out out", 1, "huge.case:1: " + std::string(cases::kSizeRule) + "\n"},
      {"many.case --out out", 1, "many.case:1: " + std::string(cases::kSizeRule) + "\n"},
      {"long.case --out out", 0, ""},
      // File names are shown escaped: no byte of them reaches the terminal raw.
      {"'bad\x1B[2Jname.case' --out out", 1, "bad\\x1B[2Jname.case:1: size must come first\n"},
      {"'no\nsuch.case' --out out", 1,
       "no\\x0Asuch.case: cannot open: No such file or directory\n"},
      {"-x square.case --out out", 2,
       "gdi-render: unknown option -x (usage: gdi-render CASE... --out DIR | gdi-render --bench N "
       "CASE...)\n"},
  };
  for (const Case& c : cases) {
    Outcome out = Run(c.args);
    EXPECT_EQ(out.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(out.errors, c.errors) << c.args;
  }
  EXPECT_FALSE(fs::exists(folder_ + "/out/huge.png"));
}

}  // namespace
