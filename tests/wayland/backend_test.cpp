// Windows of the Wayland back end in the test process, driven through a
// private compositor: key codes, held keys, focus and the close request.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <sstream>

#include "../x11/x_window.h"
#include "compositor.h"

namespace wayland_test {
namespace {

using x11_test::Logged;
using x11_test::XWindow;

// Gives each test a compositor of its own and points this process's environment at it. A test
// makes its windows with Shown, acts on them from outside through wtype or swaymsg, and reads the
// result from the window's message log.
class WaylandBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor_.ok()) << "sway did not start";
    // Cleared before any window is made, so that values inherited from the shell do not carry over
    // into the tests.
    unsetenv("DISPLAY");
    unsetenv("TESSELO_HEADLESS");
    unsetenv("TESSELO_BACKEND");
    for (const std::string& e : compositor_.ClientEnvironment()) {
      // Splits at the first equals sign, so a value may hold more of them: A=b=c gives A and b=c.
      size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }

  // Makes the window and waits until the compositor shows it; a new
  // window has the keyboard focus.
  std::unique_ptr<XWindow> Shown(const char* caption) {
    auto w = std::make_unique<XWindow>(caption);
    // A fatal ASSERT_ needs a function that returns void, so this one only records the failure and
    // the tests check hwnd again before they go on.
    EXPECT_NE(w->hwnd(), nullptr);
    EXPECT_TRUE(compositor_.WaitForWindow(caption));
    // Typed keys go to the window with the focus, so a test that typed sooner could miss its
    // window.
    EXPECT_TRUE(w->WaitForMessage(WM_SETFOCUS));
    return w;
  }

  static std::vector<Logged> Keys(const std::vector<Logged>& log) {
    std::vector<Logged> keys;
    for (const Logged& l : log)
      if (l.message == WM_KEYDOWN || l.message == WM_KEYUP) keys.push_back(l);
    return keys;
  }

  static bool Has(const std::vector<Logged>& log, UINT message, WPARAM wParam) {
    for (const Logged& l : log)
      if (l.message == message && l.wParam == wParam) return true;
    return false;
  }

  // Built before SetUp and destroyed after the test body, so the windows a test holds go before
  // their compositor does.
  Compositor compositor_;
};

TEST_F(WaylandBackend, KeysGiveTheirVirtualKeyCodes) {
  auto w = Shown("Wayland window");
  ASSERT_NE(w->hwnd(), nullptr);
  struct Case {
    const char* key;  // as wtype names it
    WPARAM code;
  };
  for (const Case& c :
       {Case{"a", 'A'}, Case{"z", 'Z'}, Case{"5", '5'}, Case{"Left", VK_LEFT},
        Case{"Right", VK_RIGHT}, Case{"Up", VK_UP}, Case{"Down", VK_DOWN},
        Case{"space", VK_SPACE}, Case{"Escape", VK_ESCAPE}, Case{"Return", VK_RETURN},
        Case{"Tab", VK_TAB}, Case{"F1", VK_F1}, Case{"F12", VK_F12}}) {
    SCOPED_TRACE(c.key);
    w->ClearLog();
    ASSERT_EQ(compositor_.Type(std::string("-k ") + c.key), 0);
    // The key-up comes last, so once it is in the log the key-down can be checked without another
    // wait.
    EXPECT_TRUE(w->WaitFor(
        [&](const std::vector<Logged>& log) { return Has(log, WM_KEYUP, c.code); }, 2000));
    EXPECT_TRUE(Has(w->Log(), WM_KEYDOWN, c.code));
  }
}

// The compositor sends a held key once; the back end repeats it as the
// compositor's repeat rate says: key-downs marked as repeats, one key-up.
TEST_F(WaylandBackend, HeldKeyRepeatsKeyDownAndGivesOneKeyUp) {
  auto w = Shown("Wayland window");
  ASSERT_NE(w->hwnd(), nullptr);
  w->ClearLog();
  // Presses the key, sleeps 1000 ms and releases it, which leaves time for repeats.
  ASSERT_EQ(compositor_.Type("-P Right -s 1000 -p Right"), 0);
  ASSERT_TRUE(w->WaitFor([](const std::vector<Logged>& log) { return Has(log, WM_KEYUP, VK_RIGHT); }));
  std::vector<Logged> keys = Keys(w->Log());
  // Three is the least that shows a repeat: the first key-down, one repeated key-down and the
  // key-up.
  ASSERT_GE(keys.size(), 3u) << "no repeat";
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_EQ(keys[i].message, static_cast<UINT>(WM_KEYDOWN)) << i;
    // Bit 30 of lParam tells whether the key was already down: 0 for the first key-down, 1 for the
    // repeats.
    EXPECT_EQ((keys[i].lParam >> 30) & 1, i == 0 ? 0 : 1) << i;
  }
  EXPECT_EQ(keys.back().message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(WaylandBackend, FocusMovedToAnotherWindowGivesKillFocusAndBack) {
  auto first = Shown("First window");
  ASSERT_NE(first->hwnd(), nullptr);
  auto second = Shown("Second window");
  ASSERT_NE(second->hwnd(), nullptr);
  EXPECT_TRUE(first->WaitForMessage(WM_KILLFOCUS));
  // Drops the WM_SETFOCUS from when the window was first shown, so the wait below can only be met
  // by a new one.
  first->ClearLog();
  ASSERT_EQ(compositor_.Run("swaymsg '[title=\"First window\"] focus'"), 0);
  EXPECT_TRUE(first->WaitForMessage(WM_SETFOCUS));
  EXPECT_TRUE(second->WaitForMessage(WM_KILLFOCUS));
}

TEST_F(WaylandBackend, CloseRequestOfTheCompositorClosesTheWindow) {
  auto w = Shown("Closing window");
  ASSERT_NE(w->hwnd(), nullptr);
  ASSERT_EQ(compositor_.Run("swaymsg '[title=\"Closing window\"] kill'"), 0);
  EXPECT_TRUE(w->WaitForMessage(WM_DESTROY));
  EXPECT_TRUE(w->WaitEnded());
  // A timeout of 0 still makes one query, since WaitForWindow tests the time at the end of its
  // loop.
  EXPECT_FALSE(compositor_.WaitForWindow("Closing window", false, 0)) << "the window stayed";
}

}  // namespace
}  // namespace wayland_test
