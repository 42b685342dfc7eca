// The 64-bit Windows build of the demo under wine64, on a private X server
// with a private wine prefix made once for the whole run: it starts with its
// caption, moves the launcher on keys sent with xdotool, ends with code 0 on
// Esc, and shows the static scene as the Linux build draws it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "child_process.h"
#include "png_io.h"
#include "scene_reading.h"
#include "tesselo_platform.h"
#include "wine_prefix.h"
#include "x_server.h"

namespace wine_host {
namespace {

constexpr char Caption[] = "Ravex Tesselo using example (press Esc to exit)";
constexpr char CaptionPattern[] = "^Ravex Tesselo using example \\(press Esc to exit\\)$";
const std::string Work = TESSELO_WINE_WORK;
const std::string Log = Work + "/wine.log";

// The X server and the prefix of this run. Owned by the environment below.
struct Run {
  std::string setUpError;  // a set-up that failed makes every test fail with it
  XServer server;
  WinePrefix prefix;
};
Run Shared;

class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string skip;
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (FindProgram({tool}).empty()) skip = std::string(tool) + " is not installed";
    if (FindWineLoader().empty()) skip = "wine64 is not installed";
    if (std::string(TESSELO_WINE_DEMO).empty())
      skip = "no x86_64-w64-mingw32 cross compiler: the Windows program is not built";
    if (!skip.empty()) {
      // ctest counts the run as skipped (SKIP_RETURN_CODE), saying why.
      std::printf("skipping the Windows program's tests: %s\n", skip.c_str());
      std::fflush(stdout);
      std::_Exit(77);
    }
    std::filesystem::create_directories(Work);
    std::filesystem::remove(Log);
    if (StartXServer(Shared.server, Work + "/xvfb.log", Shared.setUpError))
      MakeWinePrefix(Shared.prefix, Work, Shared.server.display, Log, Shared.setUpError);
  }
  void TearDown() override {
    RemoveWinePrefix(Shared.prefix, Log);
    StopXServer(Shared.server);
  }
};
const auto* Registered = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

#define REQUIRE_WINE()                                                  \
  do {                                                                  \
    ASSERT_EQ(Shared.setUpError, "") << "setting up X and wine failed"; \
  } while (0)

std::vector<std::string> DisplayEnv() { return {"DISPLAY=" + Shared.server.display}; }

// xdotool on our display, bounded; its output when `out` is given.
int Xdotool(std::vector<std::string> args, std::string* out = nullptr) {
  args.insert(args.begin(), "xdotool");
  return RunBounded(args, DisplayEnv(), 10000, out, Log);
}

// The demo under wine64, ended at the end of the test if still running.
struct WineDemo {
  Started process;
  std::string window;  // X window id as xdotool prints it

  WineDemo() { process = Start({Shared.prefix.loader, TESSELO_WINE_DEMO}, Shared.prefix.env, Log); }
  ~WineDemo() {
    if (process.pid > 0) EndGroup(process.pid);
  }
  // Waits (up to 60 s: a program's first start in a prefix is slow) for the
  // window with the demo's caption.
  bool FindWindow() {
    for (double until = NowMs() + 60000; NowMs() < until; SleepMs(200)) {
      std::string ids;
      if (Xdotool({"search", "--name", CaptionPattern}, &ids) == 0 && !ids.empty()) {
        window = ids.substr(0, ids.find('\n'));
        return true;
      }
      if (WaitFor(process.pid, 0).exited) return false;
    }
    return false;
  }
  // A screenshot of the window taken with ImageMagick's import.
  bool Screenshot(const std::string& name, image::Image& client) {
    std::string path = Work + "/" + name + ".png";
    if (RunBounded({"import", "-window", window, "PNG24:" + path}, DisplayEnv(), 15000, nullptr,
                   Log) != 0)
      return false;
    image::Image picture;
    std::string error;
    if (!image::ReadPng(path, picture, error)) return false;
    client = ClientArea(picture);
    return true;
  }
  // Screenshots until the first frame is drawn (up to 20 s).
  bool FirstFrame(image::Image& client) {
    for (double until = NowMs() + 20000; NowMs() < until; SleepMs(100))
      if (Screenshot("first-frame", client) && FirstFrameDrawn(client)) return true;
    return false;
  }
  // Holds a key long enough for several frames to see it.
  void Hold(const std::string& key, int ms) {
    Xdotool({"keydown", key});
    SleepMs(ms);
    Xdotool({"keyup", key});
  }
  void Focus() {
    Xdotool({"mousemove", "--window", window, "100", "100"});
    Xdotool({"windowfocus", "--sync", window});
  }
};

// The program runs on a bare Windows: a GUI program (no console window)
// that imports only the system's own libraries, the rest linked in.
TEST(WindowsProgram, IsAGuiProgramImportingOnlySystemLibraries) {
  std::string objdump = FindProgram({"x86_64-w64-mingw32-objdump"});
  if (objdump.empty()) GTEST_SKIP() << "x86_64-w64-mingw32-objdump is not installed";
  std::string headers;
  ASSERT_EQ(RunBounded({objdump, "-p", TESSELO_WINE_DEMO}, {}, 30000, &headers), 0);
  EXPECT_NE(headers.find("(Windows GUI)"), std::string::npos) << "not a GUI program";
  const std::set<std::string> system = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "msvcrt.dll"};
  std::istringstream lines(headers);
  std::string line;
  int imports = 0;
  while (std::getline(lines, line)) {
    size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    std::string dll = line.substr(at + 10);
    ++imports;
    EXPECT_TRUE(system.count(dll)) << dll << " is not a system library";
  }
  EXPECT_GT(imports, 0) << "no import table found";
}

// Wheels and chassis of the launcher: they change only when it moves.
bool LauncherRowsEqual(const image::Image& a, const image::Image& b) {
  for (int y = 286; y < 300; ++y)
    for (int x = 50; x < 300; ++x)
      if (a.pixels[y * a.width + x] != b.pixels[y * b.width + x]) return false;
  return true;
}

TEST(WineDemo, StartsMovesOnKeysAndEndsOnEscape) {
  REQUIRE_WINE();
  WineDemo demo;
  ASSERT_GT(demo.process.pid, 0);
  ASSERT_TRUE(demo.FindWindow()) << "no window with the caption within 60 s (see " << Log << ")";
  std::string name;
  ASSERT_EQ(Xdotool({"getwindowname", demo.window}, &name), 0);
  EXPECT_EQ(name, std::string(Caption) + "\n");

  image::Image first, still, moved;
  ASSERT_TRUE(demo.FirstFrame(first)) << "the first frame was not shown within 20 s";
  SleepMs(300);
  ASSERT_TRUE(demo.Screenshot("still", still));
  EXPECT_TRUE(LauncherRowsEqual(first, still)) << "the launcher moved with no key down";

  demo.Focus();
  demo.Hold("Right", 600);
  SleepMs(200);
  ASSERT_TRUE(demo.Screenshot("moved-right", moved));
  EXPECT_FALSE(LauncherRowsEqual(still, moved)) << "Right did not move the launcher";

  demo.Hold("Escape", 300);
  Ended ended = WaitFor(demo.process.pid, 15000);
  ASSERT_TRUE(ended.exited) << "still running 15 s after Esc";
  demo.process.pid = -1;
  EXPECT_EQ(ended.code, 0);
}

// The Linux build's picture after the first frame: the demo on the headless
// back end with a virtual clock, written to `path` by the frame's end.
void RenderLinuxPicture(const std::string& path) {
  static std::string target = path;
  TesseloUseHeadless();
  TesseloUseVirtualClock(1000);
  TesseloSetSleepHook(
      [](void*) {
        image::Image picture;
        if (!TesseloHeadlessClientSize(&picture.width, &picture.height)) std::_Exit(2);
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        TesseloHeadlessShownPixels(picture.pixels.data(), picture.width, picture.height);
        std::string error;
        std::_Exit(image::WritePng(target, picture, error) ? 0 : 3);
      },
      nullptr);
  WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
  std::_Exit(4);
}

TEST(WineDemo, StaticSceneMatchesTheLinuxBuild) {
  REQUIRE_WINE();
  std::string linuxPath = Work + "/linux-first-frame.png";
  EXPECT_EXIT(RenderLinuxPicture(linuxPath), ::testing::ExitedWithCode(0), "");
  image::Image linuxPicture;
  std::string error;
  ASSERT_TRUE(image::ReadPng(linuxPath, linuxPicture, error)) << error;

  WineDemo demo;
  ASSERT_TRUE(demo.FindWindow()) << "no window with the caption within 60 s (see " << Log << ")";
  image::Image shown;
  ASSERT_TRUE(demo.FirstFrame(shown)) << "the first frame was not shown within 20 s";
  std::vector<SceneDifference> differences = CompareStaticScene(shown, linuxPicture);
  EXPECT_TRUE(differences.empty())
      << Describe(differences) << "pictures: " << Work << "/first-frame.png and " << linuxPath;
  demo.Focus();
  demo.Hold("Escape", 300);
  Ended ended = WaitFor(demo.process.pid, 15000);
  if (ended.exited) demo.process.pid = -1;
}

}  // namespace
}  // namespace wine_host
