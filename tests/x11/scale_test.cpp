// The demo's window on screens of denser pixels (Xvfb of 3840 x 2160 that
// says 192 or 288 dpi): the factor the screen asks for, the picture each
// surface pixel a block of its colour, full screen with and without a
// window manager, and the manager's rules at every factor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "demo_screen.h"
#include "window_manager.h"
#include "x11/screen.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

using test_support::kClientHeight;
using test_support::kClientWidth;
using test_support::DifferingPixels;
using test_support::ScaledPicture;
constexpr int kFrames = 40;
constexpr int kEndMs = 5000;

// The headless picture of frame kFrames, which the demo on a display holds.
const Picture& HeadlessFrame() {
  return test_support::HeadlessDemoFrameOnce(TESSELO_DEMO_FRAME, kFrames);
}

// A screen, the demo on it drawing kFrames frames and then holding them.
class DenseScreen {
 public:
  DenseScreen(int width, int height, int dpi, const std::string& resources)
      : xvfb_(Options(width, height, dpi)) {
    if (!xvfb_.ok()) return;
    client_ = std::make_unique<XClient>(xvfb_.name());
    if (!resources.empty()) client_->SetResources(resources);
  }

  bool ok() const { return xvfb_.ok() && client_ && client_->display(); }
  XClient& client() { return *client_; }
  const std::string& name() const { return xvfb_.name(); }

  ~DenseScreen() {
    if (!surface_.empty()) unlink(surface_.c_str());
  }

  // The demo, which writes the surface it holds to a file of its own.
  std::unique_ptr<Child> StartDemo(const std::vector<std::string>& env = {}) {
    char path[] = "/tmp/tesselo-x11-scale-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    surface_ = path;
    return std::make_unique<Child>(std::vector<std::string>{TESSELO_DEMO_FRAME, "--on-display",
                                                            std::to_string(kFrames), surface_},
                                   xvfb_.name(), env);
  }

  // The demo's window once it shows.
  ::Window DemoWindow() { return client_->WaitForWindow("tesselo"); }

  // Waits (bounded) until the window is width x height and shows the held
  // frame at the factor from (left, top); how many pixels differed at last.
  int AwaitPicture(::Window w, int width, int height, int factor, int left = 0, int top = 0) {
    const Picture expected = ScaledPicture(HeadlessFrame(), factor, width, height, left, top);
    int differing = -1;
    WaitUntil(
        [&] {
          return (differing = DifferingPixels(client_->Screenshot(w), expected)) == 0;
        },
        10000);
    return differing;
  }

  bool HasSize(::Window w, int width, int height) {
    int x = 0, y = 0;
    return client_->Size(w, &x, &y) && x == width && y == height;
  }

 private:
  static XvfbOptions Options(int width, int height, int dpi) {
    XvfbOptions o;
    o.width = width;
    o.height = height;
    o.dpi = dpi;
    return o;
  }

  Xvfb xvfb_;
  std::unique_ptr<XClient> client_;
  std::string surface_;
};

struct Screen {
  const char* what;
  int width, height, dpi;  // dpi 0: the server's 100
  const char* resources;
  const char* scaleSetting;  // TESSELO_SCALE, or null
  int factor;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.what; }

class ScreenFactor : public testing::TestWithParam<Screen> {};

TEST_P(ScreenFactor, WindowShowsTheHeadlessPictureScaled) {
  const Screen& s = GetParam();
  ASSERT_EQ(HeadlessFrame().width, kClientWidth);
  DenseScreen screen(s.width, s.height, s.dpi, s.resources);
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  std::vector<std::string> env;
  if (s.scaleSetting) env.push_back(std::string("TESSELO_SCALE=") + s.scaleSetting);
  auto demo = screen.StartDemo(env);
  ::Window w = screen.DemoWindow();
  ASSERT_NE(w, 0u) << demo->Stderr();
  const int width = kClientWidth * s.factor, height = kClientHeight * s.factor;
  EXPECT_EQ(screen.AwaitPicture(w, width, height, s.factor), 0);
  SizeLimits limits;
  ASSERT_TRUE(screen.client().SizeLimits(w, &limits));
  EXPECT_EQ(limits.minWidth, width);
  EXPECT_EQ(limits.maxWidth, width);
  EXPECT_EQ(limits.minHeight, height);
  EXPECT_EQ(limits.maxHeight, height);
}

INSTANTIATE_TEST_SUITE_P(
    Dpi, ScreenFactor,
    testing::Values(
        Screen{"Xft.dpi 192", 3840, 2160, 0, "Xft.dpi:\t192\n", nullptr, 2},
        Screen{"Xft.dpi 288", 3840, 2160, 0, "Xft.antialias:\t1\nXft.dpi:\t288\n", nullptr, 3},
        Screen{"the screen's size at 192 dpi (Xvfb's output knows none)", 3840, 2160, 192, "",
               nullptr, 2},
        Screen{"Xft.dpi 120 (scale 1.25)", 1920, 1080, 0, "Xft.dpi:\t120\n", nullptr, 1},
        Screen{"Xft.dpi 288 where 3 does not fit", 1920, 1080, 0, "Xft.dpi:\t288\n", nullptr, 2},
        Screen{"TESSELO_SCALE over Xft.dpi", 3840, 2160, 0, "Xft.dpi:\t192\n", "3", 3}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Without a window manager full screen is the window's own: it covers the
// screen from its corner and goes back to its place after.
TEST(FullScreenAlone, F11CoversTheScreenAndGoesBack) {
  DenseScreen screen(3840, 2160, 0, "Xft.dpi:\t192\n");
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  auto demo = screen.StartDemo();
  ::Window w = screen.DemoWindow();
  ASSERT_NE(w, 0u) << demo->Stderr();
  ASSERT_EQ(screen.AwaitPicture(w, 1188, 750, 2), 0);
  int x = 0, y = 0;
  ASSERT_TRUE(screen.client().Place(w, &x, &y));

  ASSERT_EQ(screen.client().Xdotool("windowfocus --sync %w key F11", w), 0);
  EXPECT_EQ(screen.AwaitPicture(w, 3840, 2160, 5, 435, 142), 0);
  int fx = -1, fy = -1;
  ASSERT_TRUE(screen.client().Place(w, &fx, &fy));
  EXPECT_EQ(fx, 0);
  EXPECT_EQ(fy, 0);

  ASSERT_EQ(screen.client().Xdotool("key F11"), 0);
  EXPECT_EQ(screen.AwaitPicture(w, 1188, 750, 2), 0);
  int bx = -1, by = -1;
  ASSERT_TRUE(screen.client().Place(w, &bx, &by));
  EXPECT_EQ(bx, x);
  EXPECT_EQ(by, y);
}

// Under a window manager, at factors 2 and 3: the frame's caption and
// buttons, no resize, minimise and restore, full screen (F11) and back
// (Alt+Enter) to the same place, and the close button.
class ManagedAtFactor : public testing::TestWithParam<int> {};

TEST_P(ManagedAtFactor, ManagerRulesAndFullScreenHoldAtTheFactor) {
  const int factor = GetParam();
  const int width = kClientWidth * factor, height = kClientHeight * factor;
  DenseScreen screen(3840, 2160, 0, "Xft.dpi:\t" + std::to_string(96 * factor) + "\n");
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  test_support::WindowManager manager(screen.name());
  ASSERT_TRUE(manager.ok()) << "the window manager did not start";
  XClient& client = screen.client();
  auto demo = screen.StartDemo();
  ::Window w = screen.DemoWindow();
  ASSERT_NE(w, 0u) << demo->Stderr();
  ASSERT_TRUE(
      WaitUntil([&] { return client.LongsProperty(w, "_NET_FRAME_EXTENTS").size() == 4; }, 5000))
      << "not framed";
  EXPECT_EQ(screen.AwaitPicture(w, width, height, factor), 0) << "in the window";
  EXPECT_TRUE(WaitUntil(
      [&] { return client.TextProperty(w, "_NET_WM_VISIBLE_NAME") == test_support::kDemoTitle; },
      5000))
      << client.TextProperty(w, "_NET_WM_VISIBLE_NAME");
  const std::vector<std::string> actions = client.AtomNames(w, "_NET_WM_ALLOWED_ACTIONS");
  auto offers = [&](const char* action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(offers("_NET_WM_ACTION_MINIMIZE"));
  EXPECT_FALSE(offers("_NET_WM_ACTION_RESIZE"));
  ASSERT_EQ(client.Xdotool("windowsize %w 800 600", w), 0);
  // The manager takes requests in order: once it has moved the window for a
  // request made after the resize, it has answered the resize too.
  ASSERT_EQ(client.Xdotool("windowmove --sync --relative %w 1 0", w), 0);
  EXPECT_TRUE(screen.HasSize(w, width, height)) << "resized";
  int x = 0, y = 0;
  ASSERT_TRUE(client.Place(w, &x, &y));

  ASSERT_EQ(client.Xdotool("windowminimize --sync %w", w), 0);
  ASSERT_EQ(client.Xdotool("windowactivate --sync %w", w), 0);
  EXPECT_EQ(screen.AwaitPicture(w, width, height, factor), 0) << "restored";

  ASSERT_EQ(client.Xdotool("windowfocus --sync %w", w), 0);
  ASSERT_EQ(client.Xdotool("key F11"), 0);
  EXPECT_EQ(screen.AwaitPicture(w, 3840, 2160, 5, 435, 142), 0) << "full screen";
  EXPECT_EQ(client.AtomNames(w, "_NET_WM_STATE"),
            std::vector<std::string>{"_NET_WM_STATE_FULLSCREEN"});

  ASSERT_EQ(client.Xdotool("key alt+Return"), 0);
  EXPECT_EQ(screen.AwaitPicture(w, width, height, factor), 0) << "back in the window";
  int bx = -1, by = -1;
  ASSERT_TRUE(client.Place(w, &bx, &by));
  EXPECT_EQ(bx, x);
  EXPECT_EQ(by, y);
  SizeLimits limits;
  ASSERT_TRUE(client.SizeLimits(w, &limits));
  EXPECT_EQ(limits.minWidth, width);
  EXPECT_EQ(limits.maxHeight, height);

  // The close button, as the manager sends it.
  client.SendDeleteWindow(w);
  EXPECT_EQ(demo->Wait(kEndMs), 0) << demo->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Factors, ManagedAtFactor, testing::Values(2, 3));

// A program's own requests while it runs, under the window manager: the
// factor it asks for (the screen's own again with ScreenScale), full screen
// and back, and what GetWindowScale and GetFullScreen tell, through the
// caption the program sets from them.
TEST(ProgramsView, FactorsAndFullScreenAskedWhileRunning) {
  DenseScreen screen(3840, 2160, 0, "Xft.dpi:\t192\n");
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  test_support::WindowManager manager(screen.name());
  ASSERT_TRUE(manager.ok()) << "the window manager did not start";
  XClient& client = screen.client();
  Child program({TESSELO_SCALE_PROGRAM}, screen.name());
  ::Window w = screen.DemoWindow();
  ASSERT_NE(w, 0u) << program.Stderr();
  ASSERT_TRUE(client.WaitForCaption(w, "scale 2 window")) << client.TextProperty(w, "_NET_WM_NAME");
  ASSERT_EQ(client.Xdotool("windowfocus --sync %w", w), 0);
  // The picture at 2, one pixel a block: the client's own pixels, once two
  // screenshots agree (a slow machine shows the picture call by call).
  Picture at2;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Picture before = at2;
        at2 = client.Screenshot(w);
        return at2.width == 2 * kClientWidth && DifferingPixels(before, at2) == 0;
      },
      10000));
  Picture client1;
  client1.width = kClientWidth;
  client1.height = kClientHeight;
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) client1.pixels.push_back(at2.At(2 * x, 2 * y));
  ASSERT_EQ(DifferingPixels(at2, ScaledPicture(client1, 2, at2.width, at2.height)), 0)
      << "the blocks at 2 are not of one colour";

  struct Step {
    const char* key;
    const char* caption;
    int width, height, factor, left, top;
  };
  for (const Step& s : {Step{"3", "scale 3 window", 1782, 1125, 3, 0, 0},
                        Step{"9", "scale 3 window", 1782, 1125, 3, 0, 0},  // no such factor
                        Step{"0", "scale 2 window", 1188, 750, 2, 0, 0},
                        Step{"v", "scale 5 full screen", 3840, 2160, 5, 435, 142},
                        Step{"4", "scale 5 full screen", 3840, 2160, 5, 435, 142},
                        Step{"v", "scale 4 window", 2376, 1500, 4, 0, 0}}) {
    SCOPED_TRACE(s.key);
    // Held across a few of the program's looks at its keys.
    ASSERT_EQ(client.Xdotool(std::string("keydown ") + s.key + " sleep 0.15 keyup " + s.key), 0);
    test_support::SleepMs(200);  // a key that changes nothing
    EXPECT_TRUE(client.WaitForCaption(w, s.caption, 5000))
        << client.TextProperty(w, "_NET_WM_NAME");
    const Picture expected = ScaledPicture(client1, s.factor, s.width, s.height, s.left, s.top);
    int differing = -1;
    EXPECT_TRUE(WaitUntil(
        [&] { return (differing = DifferingPixels(client.Screenshot(w), expected)) == 0; }, 10000))
        << differing << " pixels differ";
    if (s.width < 3840) {
      SizeLimits limits;
      ASSERT_TRUE(client.SizeLimits(w, &limits));
      EXPECT_EQ(limits.maxWidth, s.width);
    }
  }
  ASSERT_EQ(client.Xdotool("keydown Escape sleep 0.15 keyup Escape"), 0);
  EXPECT_EQ(program.Wait(kEndMs), 0) << program.Stderr();
}

// The pointer reads surface pixels at every factor: each pixel of a block
// is its surface pixel, and a bar of full screen is off the surface.
TEST(ProgramsView, ThePointerReadsSurfacePixels) {
  DenseScreen screen(3840, 2160, 0, "");
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  XClient& client = screen.client();
  Child probe({TESSELO_INPUT_PROBE}, screen.name(), {"TESSELO_SCALE=3"});
  ::Window w = screen.DemoWindow();
  ASSERT_NE(w, 0u) << probe.Stderr();
  ASSERT_TRUE(WaitUntil([&] { return client.TextProperty(w, "_NET_WM_NAME").starts_with("probe "); },
                        10000));
  ASSERT_EQ(client.Xdotool("windowfocus --sync %w", w), 0);
  auto place = [&] {
    const std::string caption = client.TextProperty(w, "_NET_WM_NAME");
    const size_t at = caption.find(" m=");
    return at == std::string::npos ? "" : caption.substr(at + 3, caption.find(' ', at + 3) - at - 3);
  };
  auto shows = [&](const std::string& wanted) {
    return WaitUntil([&] { return place() == wanted; }, 10000);
  };
  struct Point {
    int x, y;  // in the window
    const char* reads;
  };
  for (const Point p : {Point{0, 0, "0,0,1"}, Point{2, 2, "0,0,1"}, Point{3, 5, "1,1,1"},
                        Point{1781, 1124, "593,374,1"}, Point{1779, 1122, "593,374,1"},
                        Point{902, 301, "300,100,1"}}) {
    ASSERT_EQ(client.Xdotool("mousemove --window %w " + std::to_string(p.x) + " " +
                                 std::to_string(p.y),
                             w),
              0);
    EXPECT_TRUE(shows(p.reads)) << p.x << "," << p.y << " reads " << place();
  }
  // Full screen: factor 5 from (435, 142).
  ASSERT_EQ(client.Xdotool("key F11"), 0);
  ASSERT_TRUE(WaitUntil([&] { return screen.HasSize(w, 3840, 2160); }, 10000)) << "not full screen";
  for (const Point p : {Point{435 + 50, 142 + 100, "10,20,1"}, Point{439 + 50, 146 + 100, "10,20,1"},
                        Point{3404, 2016, "593,374,1"}, Point{3405, 2017, "593,374,0"},
                        Point{100, 1000, "593,374,0"}}) {
    ASSERT_EQ(client.Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)), 0);
    EXPECT_TRUE(shows(p.reads)) << p.x << "," << p.y << " reads " << place();
  }
  ASSERT_EQ(client.Xdotool("key F9"), 0);
  EXPECT_EQ(probe.Wait(kEndMs), 0) << probe.Stderr();
}

TEST(DpiResource, ReadsXftDpiAmongTheDesktopsResources) {
  struct Case {
    const char* resources;
    double dpi;
  };
  for (const Case c : {Case{"Xft.dpi:\t192\n", 192}, Case{"Xft.antialias:\t1\nXft.dpi: 144\n", 144},
                       Case{"*dpi:\t120", 120}, Case{"Xft*dpi: 288\n", 288},
                       Case{"Xft.dpi:\t96\nXft.dpi:\t192\n", 192}, Case{"Xft.dpi:\tabc\n", 0},
                       Case{"Xft.dpi:\t-5\n", 0}, Case{"Xft.dpiX:\t200\n", 0},
                       Case{"Xcursor.size: 48\n", 0}, Case{"", 0}}) {
    EXPECT_EQ(tesselo::platform::x11::DpiResource(c.resources), c.dpi) << c.resources;
  }
}

}  // namespace
}  // namespace x11_test
