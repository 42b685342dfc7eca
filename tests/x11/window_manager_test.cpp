// The demo's window under a real window manager: its frame's caption and
// buttons, minimise and restore, and the sizes the manager refuses.
#include "window_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "demo_screen.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

constexpr const char* kTitle = test_support::kDemoTitle;
using test_support::kClientHeight;
using test_support::kClientWidth;
constexpr int kEndMs = 5000;
constexpr long kIconicState = 3;  // WM_STATE of a minimised window


// The buttons at the right end of the manager's title bar with its default
// theme, each by how far its middle lies left of the frame's right side.
enum class Button { Minimise = 43, Maximise = 27, Close = 11 };

class ManagedDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok()) << "Xvfb did not start";
    manager_ = std::make_unique<test_support::WindowManager>(xvfb_.name());
    ASSERT_TRUE(manager_->ok()) << "the window manager did not start";
    client_ = std::make_unique<XClient>(xvfb_.name());
    ASSERT_NE(client_->display(), nullptr);
  }

  // The demo's window once the demo runs and the manager has framed it.
  ::Window Framed() {
    ::Window w = client_->WaitForWindow("tesselo");
    if (!w || !client_->WaitForCaption(w, kTitle)) return 0;
    if (!WaitUntil([&] { return client_->LongsProperty(w, "_NET_FRAME_EXTENTS").size() == 4; },
                   5000))
      return 0;
    return w;
  }

  // Clicks a button of the window's title bar, as the user does.
  void Click(::Window w, Button button) {
    Display* d = client_->display();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // The frame is the manager's window that holds the client.
    ::Window frame = w;
    for (;;) {
      ASSERT_TRUE(XQueryTree(d, frame, &root, &parent, &children, &count));
      if (children) XFree(children);
      if (parent == root) break;
      frame = parent;
    }
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, frame, &a));
    const std::vector<long> extents = client_->LongsProperty(w, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);
    const int x = a.x + a.width - static_cast<int>(button),
              y = a.y + static_cast<int>(extents[2]) / 2;
    ASSERT_EQ(
        client_->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"),
        0);
  }

  bool HasClientSize(::Window w) {
    int width = 0, height = 0;
    return client_->Size(w, &width, &height) && width == kClientWidth && height == kClientHeight;
  }

  bool Minimised(::Window w) {
    const std::vector<long> state = client_->LongsProperty(w, "WM_STATE");
    XWindowAttributes a;
    return !state.empty() && state[0] == kIconicState &&
           XGetWindowAttributes(client_->display(), w, &a) && a.map_state != IsViewable;
  }

  Xvfb xvfb_;
  std::unique_ptr<test_support::WindowManager> manager_;
  std::unique_ptr<XClient> client_;
};

// The frame shows the caption and offers close and minimise; the manager
// takes neither a resize nor a maximise, from a program or from the user.
TEST_F(ManagedDemo, FrameHasTheCaptionAndNeitherResizesNorMaximises) {
  Child demo({TESSELO_DEMO}, xvfb_.name());
  ::Window w = Framed();
  ASSERT_NE(w, 0u) << demo.Stderr();
  // The caption the manager shows in its title bar.
  EXPECT_TRUE(
      WaitUntil([&] { return client_->TextProperty(w, "_NET_WM_VISIBLE_NAME") == kTitle; }, 5000))
      << client_->TextProperty(w, "_NET_WM_VISIBLE_NAME");
  EXPECT_GT(client_->LongsProperty(w, "_NET_FRAME_EXTENTS")[2], 0) << "no title bar";

  std::vector<std::string> actions = client_->AtomNames(w, "_NET_WM_ALLOWED_ACTIONS");
  auto offers = [&](const char* action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(offers("_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(offers("_NET_WM_ACTION_MOVE"));
  for (const char* refused :
       {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
    EXPECT_FALSE(offers(refused)) << refused;

  // A program asks for another size; the user clicks the title bar's
  // maximise button and double-clicks the title.
  ASSERT_EQ(client_->Xdotool("windowsize %w 800 600", w), 0);
  Click(w, Button::Maximise);
  SleepMs(600);  // past the double-click time
  ASSERT_EQ(client_->Xdotool("mousemove --window %w 297 -10 click --repeat 2 --delay 100 1", w), 0);
  // The manager takes requests in order: once it has moved the window for a
  // request made after the clicks, it has answered the clicks too.
  ASSERT_EQ(client_->Xdotool("windowmove --sync --relative %w 1 0", w), 0);
  EXPECT_TRUE(HasClientSize(w));
  EXPECT_TRUE(client_->AtomNames(w, "_NET_WM_STATE").empty()) << "maximised";

  Click(w, Button::Close);
  EXPECT_EQ(demo.Wait(kEndMs), 0) << demo.Stderr();
}

// Minimised with the title bar's button and restored, the window shows the
// whole of the surface again.
TEST_F(ManagedDemo, RestoredAfterMinimiseTheWindowShowsTheWholeSurface) {
  char path[] = "/tmp/tesselo-x11-surface-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  unlink(path);
  // The demo draws 40 frames, writes its surface to `path` and then holds it.
  Child demo({TESSELO_DEMO_FRAME, "--on-display", "40", path}, xvfb_.name());
  ::Window w = Framed();
  ASSERT_NE(w, 0u) << demo.Stderr();
  FILE* in = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (in = std::fopen(path, "rb")) != nullptr; }, 10000))
      << demo.Stderr();
  Picture surface = ReadPpm(in);
  std::fclose(in);
  unlink(path);
  ASSERT_EQ(surface.width, kClientWidth);
  ASSERT_EQ(surface.height, kClientHeight);

  auto differing = [&] {
    XWindowAttributes a;
    if (!XGetWindowAttributes(client_->display(), w, &a) || a.map_state != IsViewable) return -1;
    Picture shot = client_->Screenshot(w);
    if (shot.width != surface.width || shot.height != surface.height) return -1;
    int n = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) n += shot.pixels[i] != surface.pixels[i];
    return n;
  };
  ASSERT_TRUE(WaitUntil([&] { return differing() == 0; }, 5000)) << "before minimising";

  Click(w, Button::Minimise);
  ASSERT_TRUE(WaitUntil([&] { return Minimised(w); }, 5000)) << "not minimised";
  // Restored as a task bar restores it.
  ASSERT_EQ(client_->Xdotool("windowactivate --sync %w", w), 0);
  int left = -1;
  EXPECT_TRUE(WaitUntil([&] { return (left = differing()) == 0; }, 5000))
      << left << " pixels differ from the surface after the restore";

  Click(w, Button::Close);
  EXPECT_EQ(demo.Wait(kEndMs), 0) << demo.Stderr();
}

}  // namespace
}  // namespace x11_test
