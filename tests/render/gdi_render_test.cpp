// The real gdi-render program: what it writes, and how it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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

  // Runs gdi-render in the folder with the shell words `args`.
  Outcome Run(const std::string& args) {
    const std::string err = folder_ + "/stderr.txt";
    const std::string command =
        "cd '" + folder_ + "' && '" GDI_RENDER "' " + args + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text.str()};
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

// A picture that cannot be written whole (a full disk, as /dev/full is) is
// reported with its cause and exit code 1, and no broken file stays; the
// other cases are still written.
TEST_F(GdiRender, AFullDiskIsReportedAndLeavesNoFile) {
  Write("full.case", kSquare);
  Write("square.case", kSquare);
  ASSERT_EQ(symlink("/dev/full", (folder_ + "/out/full.png").c_str()), 0);
  Outcome out = Run("full.case square.case --out out");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.errors, "out/full.png: cannot write: No space left on device\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "/out/full.png")));
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/out/square.png"));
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
  Outcome made = Run("square.case --out new/deeper");
  EXPECT_EQ(made.exitCode, 0) << made.errors;
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/new/deeper/square.png"));

  struct Case {
    const char* args;
    int exitCode;
    const char* errors;
  };
  const Case cases[] = {
      {"square.case --out square.case", 1, "square.case: not a folder\n"},
      {"square.case --out square.case/x", 1,
       "square.case/x: cannot make the folder: Not a directory\n"},
      {"huge.case --out out", 1, "huge.case:1: size takes a width and a height from 1 to 16384\n"},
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
