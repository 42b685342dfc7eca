// The Windows builds of the demo, 64-bit under wine64 and 32-bit under the
// 32-bit wine, on a private X server with one private wine prefix made once
// for the whole run, in the Russian locale: each starts with its caption,
// moves the launcher on keys sent with xdotool, ends with code 0 on Esc and
// on the window manager's close, shows the static scene as the Linux build
// draws it and the legend in Cyrillic. And a program of one's own, built out
// of tree against the installed Windows package, runs there too.
#include <gtest/gtest.h>
#include <windows.h>
// After gtest and the platform's header: X11's names would clash with theirs.
#include <X11/Xlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "child.h"
#include "png_io.h"
#include "russian_locale.h"
#include "scene_reading.h"
#include "sound_server.h"
#include "tesselo_testing.h"
#include "window_manager.h"
#include "wine_prefix.h"
#include "x_server.h"

namespace image = tesselo::image;

namespace wine_host {

using test_support::EndGroup;
using test_support::Ended;
using test_support::FindProgram;
using test_support::NowMs;
using test_support::RunBounded;
using test_support::SleepMs;
using test_support::Start;
using test_support::Started;
using test_support::WaitFor;
namespace {

constexpr char Caption[] = "Ravex Tesselo using example (press Esc to exit)";
constexpr char CaptionPattern[] = "^Ravex Tesselo using example \\(press Esc to exit\\)$";
const std::string Work = TESSELO_WINE_WORK;
const std::string Log = Work + "/wine.log";
const std::string ApprovedLegend = TESSELO_FIXTURES "/approved/wine-legend.png";
constexpr int ScreenWidth = 1920, ScreenHeight = 1200;

// One of the two Windows programs.
struct Program {
  std::string name;     // x64 or x86
  std::string exe;      // "" when its cross compiler is missing
  std::string objdump;  // the cross binutils' objdump for its headers
  std::string probe;    // the input probe (tests/programs), built beside it
  std::string tones;    // the sound example of the same build
  std::string gallery;  // the gallery example of the same build
};
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }
const Program X64{"x64", TESSELO_WINE_DEMO_x64, "x86_64-w64-mingw32-objdump",
                  TESSELO_WINE_PROBE_x64, TESSELO_WINE_TONES_x64, TESSELO_WINE_GALLERY_x64};
const Program X86{"x86", TESSELO_WINE_DEMO_x86, "i686-w64-mingw32-objdump", TESSELO_WINE_PROBE_x86,
                  TESSELO_WINE_TONES_x86, TESSELO_WINE_GALLERY_x86};

// Why the 32-bit program cannot run on this machine, or "".
std::string Missing32Bit() {
  if (X86.exe.empty()) return "no i686-w64-mingw32 cross compiler: the 32-bit program is not built";
  if (FindWine32Loader().empty())
    return "the 32-bit wine (wine32:i386, on dpkg's i386 architecture) is not installed";
  return "";
}

// The X server and the prefix of this run, and what was learnt once for
// all tests. Owned by the environment below.
struct Run {
  std::string setUpError;  // a set-up that failed makes every test fail with it
  std::string noLocale;    // why the programs run without the Russian locale, or ""
  std::unique_ptr<test_support::XServer> server;
  WinePrefix prefix;
  std::map<std::string, image::Image> firstFrames;  // by program, once taken
};
Run Shared;

class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string skip;
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (FindProgram({tool}).empty()) skip = std::string(tool) + " is not installed";
    if (FindWineLoader().empty()) skip = "wine64 is not installed";
    if (X64.exe.empty())
      skip = "no x86_64-w64-mingw32 cross compiler: the Windows program is not built";
    if (!skip.empty()) {
      // ctest counts the run as skipped (SKIP_RETURN_CODE), saying why.
      std::printf("skipping the Windows programs' tests: %s\n", skip.c_str());
      std::fflush(stdout);
      std::_Exit(77);
    }
    std::filesystem::create_directories(Work);
    std::filesystem::remove(Log);
    std::vector<std::string> locale;
    if (!RussianLocale(Work, Log, locale, Shared.noLocale))
      std::printf("the programs run without the Russian locale: %s\n", Shared.noLocale.c_str());
    // Large enough for the window at factor 2 with its frame.
    test_support::XServerOptions screen = test_support::LoggedTo(Work + "/xvfb.log", 15000);
    screen.width = ScreenWidth;
    screen.height = ScreenHeight;
    Shared.server = std::make_unique<test_support::XServer>(screen);
    if (!Shared.server->ok())
      Shared.setUpError = "Xvfb did not start within 15 s (see " + Work + "/xvfb.log)";
    else
      MakeWinePrefix(Shared.prefix, Work, Shared.server->name(), locale, Log, Shared.setUpError);
  }
  void TearDown() override {
    RemoveWinePrefix(Shared.prefix, Log);
    Shared.server.reset();
  }
};
const auto* Registered = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

#define REQUIRE_WINE()                                                  \
  do {                                                                  \
    ASSERT_EQ(Shared.setUpError, "") << "setting up X and wine failed"; \
  } while (0)

std::vector<std::string> DisplayEnv() { return {"DISPLAY=" + Shared.server->name()}; }

// xdotool on our display, bounded; its output when `out` is given.
int Xdotool(std::vector<std::string> args, std::string* out = nullptr) {
  args.insert(args.begin(), "xdotool");
  return RunBounded(args, DisplayEnv(), 10000, out, Log);
}

// A Windows program under its wine, ended at the end of the test if still
// running.
struct WineDemo {
  std::string name;
  Started process;
  std::string window;  // X window id as xdotool prints it
  std::string captionPattern;

  WineDemo(const Program& program, std::vector<std::string> extraEnv = {},
           std::string caption = CaptionPattern)
      : name(program.name), captionPattern(std::move(caption)) {
    const std::string& loader = program.name == "x86" ? Shared.prefix.loader32 : Shared.prefix.loader;
    extraEnv.insert(extraEnv.begin(), Shared.prefix.env.begin(), Shared.prefix.env.end());
    process = Start({loader, program.exe}, extraEnv, Log);
  }
  ~WineDemo() {
    if (process.pid > 0) EndGroup(process.pid);
  }
  // Waits (up to 60 s: a program's first start in a prefix is slow) for the
  // window with the program's caption.
  bool FindWindow() {
    for (double until = NowMs() + 60000; NowMs() < until; SleepMs(200)) {
      std::string ids;
      if (Xdotool({"search", "--name", captionPattern}, &ids) == 0 && !ids.empty()) {
        window = ids.substr(0, ids.find('\n'));
        return true;
      }
      if (WaitFor(process.pid, 0).exited) return false;
    }
    return false;
  }
  // A screenshot of the window taken with ImageMagick's import.
  bool Screenshot(const std::string& what, image::Image& client) {
    std::string path = Work + "/" + name + "-" + what + ".png";
    if (RunBounded({"import", "-window", window, "PNG24:" + path}, DisplayEnv(), 15000, nullptr,
                   Log) != 0)
      return false;
    image::Image picture;
    std::string error;
    if (!image::ReadPng(path, picture, error)) return false;
    client = ClientArea(picture);
    return true;
  }
  // The window's picture as it is, frame and all where it has one.
  bool Picture(const std::string& what, image::Image& picture) {
    std::string path = Work + "/" + name + "-" + what + ".png";
    std::string error;
    return RunBounded({"import", "-window", window, "PNG24:" + path}, DisplayEnv(), 15000, nullptr,
                      Log) == 0 &&
           image::ReadPng(path, picture, error);
  }
  // Where the window is on the screen, and its size.
  bool Geometry(int* x, int* y, int* width, int* height) {
    std::string out;
    if (Xdotool({"getwindowgeometry", window}, &out) != 0) return false;
    const size_t at = out.find("Position: "), size = out.find("Geometry: ");
    return at != std::string::npos && size != std::string::npos &&
           std::sscanf(out.c_str() + at, "Position: %d,%d", x, y) == 2 &&
           std::sscanf(out.c_str() + size, "Geometry: %dx%d", width, height) == 2;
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
  // Waits up to 15 s for the program's end; its exit code, or -1.
  int Ended() {
    test_support::Ended ended = WaitFor(process.pid, 15000);
    if (!ended.exited) return -1;
    process.pid = -1;
    return ended.code;
  }
};

class WindowsProgram : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (GetParam().name == "x86" && !Missing32Bit().empty()) GTEST_SKIP() << Missing32Bit();
  }
};

// Each program runs on a bare Windows: a GUI program (no console window)
// that imports only the system's own libraries, the rest linked in; and it
// ships stripped of its symbol table and debugging information.
TEST_P(WindowsProgram, IsAStrippedGuiProgramImportingOnlySystemLibraries) {
  std::string objdump = FindProgram({GetParam().objdump});
  if (objdump.empty()) GTEST_SKIP() << GetParam().objdump << " is not installed";
  std::string headers, sections;
  ASSERT_EQ(RunBounded({objdump, "-p", GetParam().exe}, {}, 30000, &headers), 0);
  ASSERT_EQ(RunBounded({objdump, "-h", GetParam().exe}, {}, 30000, &sections), 0);
  EXPECT_NE(headers.find("(Windows GUI)"), std::string::npos) << "not a GUI program";
  EXPECT_NE(headers.find("symbols stripped"), std::string::npos) << "not stripped";
  EXPECT_EQ(sections.find(".debug"), std::string::npos) << "debugging information left in";
  // Names compared in lower case, as the system compares them.
  const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll",
                                        "winmm.dll"};
  std::istringstream lines(headers);
  std::string line;
  int imports = 0;
  while (std::getline(lines, line)) {
    size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    std::string dll = line.substr(at + 10);
    ++imports;
    std::string lower = dll;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(system.count(lower)) << dll << " is not a system library";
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

TEST_P(WindowsProgram, StartsMovesOnKeysAndEndsOnEscape) {
  REQUIRE_WINE();
  WineDemo demo(GetParam());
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
  EXPECT_EQ(demo.Ended(), 0) << "-1: still running 15 s after Esc";
}

// Closed through a real window manager (openbox), started for the case.
TEST_P(WindowsProgram, ClosedByTheWindowManagerEndsWithZero) {
  REQUIRE_WINE();
  if (FindProgram({"openbox"}).empty()) GTEST_SKIP() << "openbox is not installed";
  test_support::WindowManager manager(Shared.server->name());
  ASSERT_TRUE(manager.ok()) << "openbox did not manage the screen";
  WineDemo demo(GetParam());
  ASSERT_TRUE(demo.FindWindow()) << "no window with the caption within 60 s (see " << Log << ")";
  image::Image first;
  ASSERT_TRUE(demo.FirstFrame(first)) << "the first frame was not shown within 20 s";
  ASSERT_TRUE(test_support::AskWindowManagerToClose(Shared.server->name(),
                                                    std::stoul(demo.window)));
  EXPECT_EQ(demo.Ended(), 0) << "-1: still running 15 s after the close";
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

// The program's first frame, shown once per run and kept for the tests
// that read it; nullptr when it did not come.
const image::Image* FirstFrameOf(const Program& program, std::string& error) {
  auto kept = Shared.firstFrames.find(program.name);
  if (kept != Shared.firstFrames.end()) return &kept->second;
  WineDemo demo(program);
  image::Image shown;
  if (!demo.FindWindow()) {
    error = "no window with the caption within 60 s (see " + Log + ")";
    return nullptr;
  }
  if (!demo.FirstFrame(shown)) {
    error = "the first frame was not shown within 20 s";
    return nullptr;
  }
  demo.Focus();
  demo.Hold("Escape", 300);
  demo.Ended();
  return &(Shared.firstFrames[program.name] = shown);
}

TEST_P(WindowsProgram, StaticSceneMatchesTheLinuxBuild) {
  REQUIRE_WINE();
  std::string linuxPath = Work + "/linux-first-frame.png";
  EXPECT_EXIT(RenderLinuxPicture(linuxPath), ::testing::ExitedWithCode(0), "");
  image::Image linuxPicture;
  std::string error;
  ASSERT_TRUE(image::ReadPng(linuxPath, linuxPicture, error)) << error;

  const image::Image* shown = FirstFrameOf(GetParam(), error);
  ASSERT_TRUE(shown) << error;
  std::vector<SceneDifference> differences = CompareStaticScene(*shown, linuxPicture);
  EXPECT_TRUE(differences.empty()) << Describe(differences) << "pictures: " << Work << "/"
                                   << GetParam().name << "-first-frame.png and " << linuxPath;
}

// Under the Russian locale wine gives the programs code page 1251, and the
// legend's bytes show as its Cyrillic letters, in wine's own default font:
// the picture is compared with one approved by eye ("Доступные клавиши:",
// "- стрелка влево ('S')", "- стрелка вправо ('F')", "- стрелка вверх
// (Space)"). Both programs draw the same.
TEST_P(WindowsProgram, LegendShowsTheCyrillicText) {
  REQUIRE_WINE();
  if (!Shared.noLocale.empty()) GTEST_SKIP() << "no Russian locale: " << Shared.noLocale;
  std::string error;
  const image::Image* shown = FirstFrameOf(GetParam(), error);
  ASSERT_TRUE(shown) << error;
  image::Image legend = LegendArea(*shown);
  std::string actual = Work + "/" + GetParam().name + "-legend.actual.png";
  ASSERT_TRUE(image::WritePng(actual, legend, error)) << error;
  image::Image approved;
  ASSERT_TRUE(image::ReadPng(ApprovedLegend, approved, error)) << error;
  EXPECT_TRUE(legend.width == approved.width && legend.height == approved.height &&
              legend.pixels == approved.pixels)
      << "the legend differs from " << ApprovedLegend << "; the program's is " << actual
      << " (look at it; if its letters are right, copy it over the approved one)";
}

// The gallery draws with every figure, mix, image and text call of the
// library through the native platform (the images loaded and saved through
// its imaging component): outside its text, which is wine's font, the
// picture it saves is the Linux build's, pixel for pixel.
TEST_P(WindowsProgram, GalleryDrawsAsTheLinuxBuild) {
  REQUIRE_WINE();
  const Program& program = GetParam();
  const std::string saved = Work + "/" + program.name + "-gallery.png";
  std::filesystem::remove(saved);
  std::vector<std::string> env = Shared.prefix.env;
  env.push_back("TESSELO_EXAMPLE_SAVE=" + saved);
  env.push_back("TESSELO_EXAMPLE_FRAMES=3");
  const std::string& loader = program.name == "x86" ? Shared.prefix.loader32 : Shared.prefix.loader;
  EXPECT_EQ(RunBounded({loader, program.gallery}, env, 120000, nullptr, Log), 0);
  image::Image got, approved;
  std::string error;
  ASSERT_TRUE(image::ReadPng(saved, got, error)) << error;
  ASSERT_TRUE(image::ReadPng(TESSELO_FIXTURES "/approved/gallery.png", approved, error)) << error;
  ASSERT_EQ(got.width, approved.width);
  ASSERT_EQ(got.height, approved.height);
  // Cells 99 x 93, six to a row; the last row and each cell's label strip
  // (its 14 bottom rows) are text.
  int wrong = 0;
  for (int y = 0; y < 3 * 93; ++y)
    for (int x = 0; x < 6 * 99; ++x)
      if (y % 93 < 93 - 14 &&
          got.pixels[size_t(y) * got.width + x] != approved.pixels[size_t(y) * approved.width + x])
        ++wrong;
  EXPECT_EQ(wrong, 0) << "pixels differ outside the text: " << saved;
}

// The sound example's greeting, a quarter of a second of 440 Hz, goes
// through the platform's wave output under wine, which plays it on the
// desktop's sound server: here a private one, whose null sink is heard.
TEST_P(WindowsProgram, PlaysItsSoundThroughTheSoundServer) {
  REQUIRE_WINE();
  if (!test_support::PulseAudioInstalled()) GTEST_SKIP() << "pulseaudio and pulseaudio-utils are not installed";
  test_support::SoundServer sound;
  ASSERT_TRUE(sound.ok()) << sound.why();
  auto recording = sound.Record();
  ASSERT_TRUE(recording) << "parec does not record";
  std::vector<std::string> env = Shared.prefix.env;
  env.push_back("PULSE_SERVER=unix:" + sound.folder() + "/native");
  env.push_back("TESSELO_EXAMPLE_FRAMES=100");
  const std::string& loader = GetParam().name == "x86" ? Shared.prefix.loader32 : Shared.prefix.loader;
  Started tones = Start({loader, GetParam().tones}, env, Log);
  ASSERT_GT(tones.pid, 0);
  const wine_host::Ended ended = WaitFor(tones.pid, 60000);
  if (!ended.exited) EndGroup(tones.pid);
  EXPECT_TRUE(ended.exited && ended.code == 0) << "code " << ended.code << " (see " << Log << ")";
  SleepMs(300);
  test_support::WavFile heard;
  std::string why;
  ASSERT_TRUE(recording->Stop(heard, why)) << why;
  const auto left = test_support::Channel(heard.samples, heard.channels, 0);
  const auto where = test_support::WhereHeard(left, 0.02);
  EXPECT_NEAR(where.Length() / 48.0, 250, 30);
  ASSERT_GT(where.Length(), 4800u);
  const std::span<const double> middle(left.data() + where.first + 2400, 4800);
  EXPECT_NEAR(test_support::CrossingFrequency(middle, 48000), 440, 2);
}

// The screen's DPI in the prefix (what winecfg sets), for the programs
// started while the object lives; back to 96 after.
class LogPixels {
 public:
  explicit LogPixels(int dpi) { Set(dpi); }
  ~LogPixels() { Set(96); }

 private:
  static void Set(int dpi) {
    RunBounded({Shared.prefix.loader, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"},
               Shared.prefix.env, 30000, nullptr, Log);
  }
};

// At 192 dpi the program is aware of the DPI: the platform does not scale
// it, and it shows the surface at factor 2, each pixel a block of its
// colour, with the static scene and the legend as at 96 dpi. F11 shows it
// full screen at the largest factor that fits, black around it; Alt+Enter
// brings it back to its place.
TEST_P(WindowsProgram, At192DpiShowsEachPixelAsABlockAndGoesFullScreen) {
  REQUIRE_WINE();
  std::string linuxPath = Work + "/linux-first-frame.png";
  EXPECT_EXIT(RenderLinuxPicture(linuxPath), ::testing::ExitedWithCode(0), "");
  image::Image linuxPicture, approved, picture;
  std::string error;
  ASSERT_TRUE(image::ReadPng(linuxPath, linuxPicture, error)) << error;
  ASSERT_TRUE(image::ReadPng(ApprovedLegend, approved, error)) << error;

  LogPixels dpi(192);
  WineDemo demo(GetParam());
  ASSERT_TRUE(demo.FindWindow()) << "no window with the caption within 60 s (see " << Log << ")";
  // The window's own picture is its client area, at factor 2.
  image::Image client;
  for (double until = NowMs() + 20000; NowMs() < until; SleepMs(100)) {
    if (!demo.Picture("at-192-dpi", picture)) continue;
    client = UnscaledClient(picture, 2, 0, 0);
    if (picture.width == 2 * ClientWidth && !client.pixels.empty() && FirstFrameDrawn(client))
      break;
  }
  ASSERT_EQ(picture.width, 2 * ClientWidth);
  ASSERT_EQ(picture.height, 2 * ClientHeight);
  ASSERT_FALSE(client.pixels.empty()) << "a block is not of one colour";
  std::vector<SceneDifference> differences = CompareStaticScene(client, linuxPicture);
  EXPECT_TRUE(differences.empty()) << Describe(differences);
  if (Shared.noLocale.empty()) {
    const image::Image legend = LegendArea(client);
    const std::string actual = Work + "/" + GetParam().name + "-legend-192-dpi.actual.png";
    ASSERT_TRUE(image::WritePng(actual, legend, error)) << error;
    EXPECT_TRUE(legend.pixels == approved.pixels)
        << "the legend is not drawn as at 96 dpi: " << actual << " beside " << ApprovedLegend;
  }
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(demo.Geometry(&x, &y, &width, &height));

  // 1920 x 1200 fits factor 3: 1782 x 1125 from (69, 37).
  demo.Focus();
  demo.Hold("F11", 100);
  const int factor = 3, left = (ScreenWidth - 3 * ClientWidth) / 2,
            top = (ScreenHeight - 3 * ClientHeight) / 2;
  bool full = false;
  for (double until = NowMs() + 10000; !full && NowMs() < until; SleepMs(100))
    full = demo.Picture("full-screen", picture) && picture.width == ScreenWidth &&
           picture.height == ScreenHeight &&
           !(client = UnscaledClient(picture, factor, left, top)).pixels.empty();
  ASSERT_TRUE(full) << "not full screen at factor 3: " << picture.width << "x" << picture.height;
  differences = CompareStaticScene(client, linuxPicture);
  EXPECT_TRUE(differences.empty()) << Describe(differences);
  EXPECT_EQ(LitAround(picture, factor, left, top), 0) << "the bars are not black";

  Xdotool({"keydown", "alt", "key", "Return", "keyup", "alt"});
  int bx = -1, by = -1, bw = 0, bh = 0;
  for (double until = NowMs() + 10000; NowMs() < until; SleepMs(100))
    if (demo.Geometry(&bx, &by, &bw, &bh) && bw == width) break;
  EXPECT_EQ(bw, width);
  EXPECT_EQ(bh, height);
  EXPECT_EQ(bx, x);
  EXPECT_EQ(by, y);
  demo.Hold("Escape", 300);
  EXPECT_EQ(demo.Ended(), 0) << "-1: still running 15 s after Esc";
}

// The input probe under wine: its caption tells what the calls read (see
// tests/programs/input_probe.c), the input comes from xdotool through wine's
// own mouse and keyboard messages.
class WineProbe {
 public:
  // `factor`: the one its window shows the surface at.
  explicit WineProbe(const Program& program, int factor = 1) : factor_(factor) {
    const std::string& loader =
        program.name == "x86" ? Shared.prefix.loader32 : Shared.prefix.loader;
    process_ = Start({loader, program.probe}, Shared.prefix.env, Log);
  }
  ~WineProbe() {
    if (process_.pid <= 0) return;
    Xdotool({"windowfocus", "--sync", window_, "key", "F9"});
    if (!WaitFor(process_.pid, 10000).exited) EndGroup(process_.pid);
  }
  // Waits for the window (a first start in a prefix is slow) and learns
  // where its client area lies in it: the frame is as wide on each side as
  // below, the caption bar above.
  bool Find() {
    for (double until = NowMs() + 60000; NowMs() < until && window_.empty(); SleepMs(200)) {
      std::string ids;
      if (Xdotool({"search", "--name", "^probe "}, &ids) == 0 && !ids.empty())
        window_ = ids.substr(0, ids.find('\n'));
      else if (WaitFor(process_.pid, 0).exited)
        return false;
    }
    std::string geometry;
    if (window_.empty() || Xdotool({"getwindowgeometry", window_}, &geometry) != 0) return false;
    int width = 0, height = 0;
    size_t at = geometry.find("Geometry: ");
    if (at == std::string::npos ||
        std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height) != 2)
      return false;
    side_ = (width - ClientWidth * factor_) / 2;
    top_ = height - ClientHeight * factor_ - side_;
    return side_ >= 0 && top_ >= 0 && Xdotool({"windowfocus", "--sync", window_}) == 0;
  }
  std::string Caption() {
    std::string name;
    Xdotool({"getwindowname", window_}, &name);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
  }
  std::string Field(const std::string& name) {
    std::string caption = Caption();
    size_t at = caption.find(" " + name);
    if (at == std::string::npos) return "";
    at += name.size() + 1;
    return caption.substr(at, caption.find(' ', at) - at);
  }
  ::testing::AssertionResult Shows(const std::string& name, const std::string& value) {
    for (double until = NowMs() + 20000; NowMs() < until; SleepMs(50))
      if (Field(name) == value) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wanted " << name << value << " in: " << Caption();
  }
  // To the pixel (x, y) of the client area, at the factor; `within` moves
  // on inside the pixel's block.
  int MoveTo(int x, int y, int within = 0) {
    return Xdotool({"mousemove", "--window", window_, std::to_string(side_ + x * factor_ + within),
                    std::to_string(top_ + y * factor_ + within)});
  }
  int Run(const std::string& arguments) {
    std::vector<std::string> args;
    std::istringstream words(arguments);
    for (std::string w; words >> w;) args.push_back(w);
    return Xdotool(args);
  }
  const std::string& window() const { return window_; }

 private:
  Started process_;
  std::string window_;
  int factor_ = 1;
  int side_ = 0, top_ = 0;
};

// At 192 dpi the probe's window shows each surface pixel as a 2 x 2 block:
// the pointer anywhere on a block reads its surface pixel.
TEST_P(WindowsProgram, At192DpiTheProbeReadsSurfacePixels) {
  REQUIRE_WINE();
  LogPixels dpi(192);
  WineProbe probe(GetParam(), 2);
  ASSERT_TRUE(probe.Find()) << "no window of the probe (see " << Log << ")";
  const int right = ClientWidth - 1, bottom = ClientHeight - 1;
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {300, 100}})
    for (int within : {0, 1}) {
      ASSERT_EQ(probe.MoveTo(x, y, within), 0);
      EXPECT_TRUE(probe.Shows("m=", std::to_string(x) + "," + std::to_string(y) + ",1"));
    }
}

TEST_P(WindowsProgram, ProbeSeesThePointerItsButtonsAndTheWheel) {
  REQUIRE_WINE();
  WineProbe probe(GetParam());
  ASSERT_TRUE(probe.Find()) << "no window of the probe (see " << Log << ")";
  const int right = ClientWidth - 1, bottom = ClientHeight - 1;
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
    ASSERT_EQ(probe.MoveTo(x, y), 0);
    EXPECT_TRUE(probe.Shows("m=", std::to_string(x) + "," + std::to_string(y) + ",1"));
  }
  ASSERT_EQ(probe.MoveTo(300, 200), 0);
  std::string clicks;
  for (int i = 0; i < 5; ++i) clicks += " mousedown 1 sleep 0.005 mouseup 1";
  ASSERT_EQ(probe.Run(clicks + " mousedown 3 sleep 0.005 mouseup 3 click 4 click 4 click 5"), 0);
  EXPECT_TRUE(probe.Shows("b=", "5/5,0/0,1/1"));
  EXPECT_TRUE(probe.Shows("w=", "1"));
  // Off the window with the button held: released.
  ASSERT_EQ(probe.Run("mousedown 1"), 0);
  ASSERT_TRUE(probe.Shows("h=", "L--"));
  ASSERT_EQ(probe.Run("mousemove 1000 760"), 0);
  EXPECT_TRUE(probe.Shows("h=", "---"));
  EXPECT_TRUE(probe.Shows("b=", "6/6,0/0,1/1"));
  ASSERT_EQ(probe.Run("mouseup 1"), 0);
  // Another window takes the focus while the right button is held.
  Display* d = XOpenDisplay(Shared.server->name().c_str());
  ASSERT_NE(d, nullptr);
  ::Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 900, 650, 40, 40, 0, 0, 0);
  XMapWindow(d, other);
  XSync(d, False);
  ASSERT_EQ(probe.MoveTo(50, 50), 0);
  ASSERT_EQ(probe.Run("windowfocus --sync " + probe.window() + " mousedown 3"), 0);
  EXPECT_TRUE(probe.Shows("h=", "--R"));
  ASSERT_EQ(probe.Run("windowfocus --sync " + std::to_string(other)), 0);
  EXPECT_TRUE(probe.Shows("h=", "---"));
  EXPECT_TRUE(probe.Shows("b=", "6/6,0/0,2/2"));
  probe.Run("mouseup 3");
  XDestroyWindow(d, other);
  XCloseDisplay(d);
}

TEST_P(WindowsProgram, ProbeCountsKeyTapsAndReadsTypedText) {
  REQUIRE_WINE();
  if (!Shared.noLocale.empty()) GTEST_SKIP() << "no Russian locale: " << Shared.noLocale;
  WineProbe probe(GetParam());
  ASSERT_TRUE(probe.Find()) << "no window of the probe (see " << Log << ")";
  std::string taps;
  for (int i = 0; i < 20; ++i) taps += " keydown space sleep 0.005 keyup space";
  for (const char* key : {"Return", "Escape"})
    for (int i = 0; i < 3; ++i) taps += std::string(" keydown ") + key + " sleep 0.005 keyup " + key;
  ASSERT_EQ(probe.Run(taps), 0);
  EXPECT_TRUE(probe.Shows("k=", "20,3,3,0"));
  ASSERT_EQ(probe.Run("key --delay 30 H i space 1 exclam"), 0);
  // The taps typed 20 blanks and 3 returns before.
  EXPECT_TRUE(probe.Shows("t=", "28:20,20,20,20,D,D,D,48,69,20,31,21"));
  ASSERT_EQ(RunBounded({"setxkbmap", "-layout", "ru"}, DisplayEnv(), 10000, nullptr, Log), 0);
  ASSERT_EQ(probe.Run("type --delay 30 мир"), 0);
  EXPECT_TRUE(probe.Shows("t=", "31:20,D,D,D,48,69,20,31,21,43C,438,440"));
  RunBounded({"setxkbmap", "-layout", "us"}, DisplayEnv(), 10000, nullptr, Log);
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsProgram, ::testing::Values(X64, X86),
                         [](const auto& info) { return info.param.name; });

// The project's toolchain file, as the Windows build's guide gives it, for
// 64-bit Windows.
constexpr const char* kToolchain = "-DCMAKE_TOOLCHAIN_FILE=" TESSELO_SOURCE "/cmake/mingw-w64.cmake";
constexpr const char* kTriplet64 = "-DTESSELO_MINGW_TRIPLET=x86_64-w64-mingw32";

// A program of one's own, built out of tree for 64-bit Windows against the
// installed package with the project's toolchain file and find_package, as
// the Windows build's guide says, runs under wine and ends by itself.
TEST(WindowsPackage, ProgramBuiltOutOfTreeRunsUnderWine) {
  REQUIRE_WINE();
  std::string build = Work + "/own-program";
  std::filesystem::remove_all(build);
  std::string out;
  ASSERT_EQ(RunBounded({TESSELO_CMAKE, "-S", TESSELO_SOURCE "/examples", "-B", build,
                        kToolchain, kTriplet64,
                        "-DCMAKE_PREFIX_PATH=" TESSELO_WINE_PREFIX_X64, "-DCMAKE_BUILD_TYPE=Release"},
                       {}, 120000, &out, Log),
            0)
      << out << "configuring failed (see " << Log << ")";
  ASSERT_EQ(RunBounded({TESSELO_CMAKE, "--build", build, "-j2"}, {}, 180000, &out, Log), 0)
      << out << "building failed (see " << Log << ")";
  std::string exe = build + "/bouncing-ball.exe";
  ASSERT_TRUE(std::filesystem::exists(exe));
  std::vector<std::string> env = Shared.prefix.env;
  env.push_back("TESSELO_EXAMPLE_FRAMES=5");
  EXPECT_EQ(RunBounded({Shared.prefix.loader, exe}, env, 60000, nullptr, Log), 0)
      << "-1: still running after 60 s";
}

// A project of C alone on the installed package, for 64-bit Windows: through
// CMake, with the CMakeLists.txt of the Linux install test (its
// tesselo_add_recorder says that this build makes no recorder), and through
// pkg-config. Both programs run under wine and end by themselves.
TEST(WindowsPackage, CProjectBuiltWithCMakeAndPkgConfigRunsUnderWine) {
  REQUIRE_WINE();
  const std::string build = Work + "/c-project";
  std::filesystem::remove_all(build);
  std::string out;
  ASSERT_EQ(RunBounded({TESSELO_CMAKE, "-S", TESSELO_SOURCE "/tests/install/c_project", "-B", build,
                        kToolchain, kTriplet64,
                        "-DCMAKE_PREFIX_PATH=" TESSELO_WINE_PREFIX_X64,
                        "-DEXAMPLES_DIR=" TESSELO_SOURCE "/examples", "-DCMAKE_BUILD_TYPE=Release"},
                       {}, 120000, &out, Log),
            0)
      << out << "configuring failed (see " << Log << ")";
  EXPECT_NE(out.find("this build for Windows makes no catch-game-record"), std::string::npos) << out;
  ASSERT_EQ(RunBounded({TESSELO_CMAKE, "--build", build}, {}, 180000, &out, Log), 0)
      << out << "building failed (see " << Log << ")";
  const std::string byPkgConfig = build + "/catch-game-pkg-config.exe";
  std::string flags;
  ASSERT_EQ(RunBounded({"/bin/sh", "-c", "pkg-config --cflags --libs tesselo"},
                       {"PKG_CONFIG_PATH=" TESSELO_WINE_PREFIX_X64 "/lib/pkgconfig"}, 10000, &flags,
                       Log),
            0);
  while (!flags.empty() && std::isspace(static_cast<unsigned char>(flags.back()))) flags.pop_back();
  ASSERT_EQ(RunBounded({"/bin/sh", "-c",
                        std::string(TESSELO_MINGW_X64_CC) + " -std=c99 -Wall -Wextra -Werror -o " +
                            byPkgConfig + " " TESSELO_SOURCE "/examples/catch_game.c " + flags +
                            " -static -mwindows"},
                       {}, 120000, &out, Log),
            0)
      << out << "building with pkg-config's flags failed: " << flags;
  std::vector<std::string> env = Shared.prefix.env;
  env.push_back("TESSELO_EXAMPLE_FRAMES=5");
  for (const std::string& exe : {build + "/catch-game.exe", byPkgConfig})
    EXPECT_EQ(RunBounded({Shared.prefix.loader, exe}, env, 60000, nullptr, Log), 0)
        << exe << " (-1: still running after 60 s)";

  // The game asks WindowClosed: closed by the window manager, it leaves its
  // loop, writes its score and returns, its window already gone.
  if (FindProgram({"openbox"}).empty()) GTEST_SKIP() << "openbox is not installed";
  test_support::WindowManager manager(Shared.server->name());
  ASSERT_TRUE(manager.ok()) << "openbox did not manage the screen";
  WineDemo game(Program{"x64", build + "/catch-game.exe", "", "", "", ""}, {}, "^Catch the stones");
  ASSERT_TRUE(game.FindWindow()) << "no window with the game's caption within 60 s (see " << Log
                                 << ")";
  ASSERT_TRUE(test_support::AskWindowManagerToClose(Shared.server->name(),
                                                    std::stoul(game.window)));
  EXPECT_EQ(game.Ended(), 0) << "-1: still running 15 s after the close";
}

}  // namespace
}  // namespace wine_host

// --only-check-32-bit: says whether this machine can run the 32-bit
// program's tests, as ctest's skip code when it cannot.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--only-check-32-bit") == 0) {
    std::string missing = wine_host::Missing32Bit();
    if (missing.empty()) return 0;
    std::printf("the 32-bit program's tests are skipped: %s\n", missing.c_str());
    return 77;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
