// Windows of the X11 back end in the test process, driven through a private
// X server: key codes, held keys, focus, exposure, closing, the caption and
// the way pixels reach the screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tesselo_testing.h"
#include "x_client.h"
#include "x_server_test.h"
#include "x_window.h"
#include "xvfb.h"

namespace x11_test {
namespace {

constexpr UINT kDown = WM_KEYDOWN, kUp = WM_KEYUP, kSysDown = WM_SYSKEYDOWN;


// The window under test lives in this process, while keys, focus changes and screenshots go
// through client_ and the X server, as they would from outside.
class Backend : public XServerTest {
 protected:
  // Makes the window and gives it the keyboard focus.
  std::unique_ptr<XWindow> Focused(const char* caption = "X window") {
    auto w = std::make_unique<XWindow>(caption);
    // ASSERT cannot be used in a function that returns a value, so a window that was not made is
    // handed back as it is. Each test therefore checks hwnd() before anything else.
    if (!w->hwnd()) return w;
    id_ = client_->WaitForWindow("tesselo");
    EXPECT_NE(id_, 0u);
    // Keys sent by xdotool go to the focused window, so the focus has to be there before a test
    // presses any.
    EXPECT_EQ(client_->Xdotool("windowfocus --sync %w", id_), 0);
    return w;
  }

  // Keeps key-downs and key-ups in their order. WM_KEYDOWN to WM_SYSKEYUP spans 0x100 to 0x105,
  // and WM_CHAR (0x102) lies within it, so it is taken out by name; otherwise the text messages
  // would upset the counts in the tests.
  static std::vector<Logged> Keys(const std::vector<Logged>& log) {
    std::vector<Logged> keys;
    for (const Logged& l : log)
      if (l.message >= WM_KEYDOWN && l.message <= WM_SYSKEYUP && l.message != WM_CHAR &&
          l.message != WM_SYSCHAR)
        keys.push_back(l);
    return keys;
  }

  static bool Has(const std::vector<Logged>& log, UINT message, WPARAM wParam) {
    for (const Logged& l : log)
      if (l.message == message && l.wParam == wParam) return true;
    return false;
  }

  ::Window id_ = 0;
};

TEST_F(Backend, KeysGiveTheirVirtualKeyCodes) {
  auto w = Focused();
  ASSERT_NE(w->hwnd(), nullptr);
  struct Case {
    const char* key;  // as xdotool names it
    UINT message;
    WPARAM code;
  };
  // The code names the key and not the character, so "a" and "shift+a" both give 'A', and the left
  // or right modifier gives the common code. Alt, and a key pressed while it is down, come as
  // WM_SYSKEYDOWN.
  for (const Case& c :
       {Case{"a", kDown, 'A'}, Case{"z", kDown, 'Z'}, Case{"5", kDown, '5'},
        Case{"Left", kDown, VK_LEFT}, Case{"Up", kDown, VK_UP}, Case{"Right", kDown, VK_RIGHT},
        Case{"Down", kDown, VK_DOWN}, Case{"space", kDown, VK_SPACE},
        Case{"Escape", kDown, VK_ESCAPE}, Case{"Return", kDown, VK_RETURN},
        Case{"Tab", kDown, VK_TAB}, Case{"BackSpace", kDown, VK_BACK}, Case{"F1", kDown, VK_F1},
        Case{"F12", kDown, VK_F12}, Case{"Shift_L", kDown, VK_SHIFT},
        Case{"Control_R", kDown, VK_CONTROL}, Case{"Alt_L", kSysDown, VK_MENU},
        Case{"alt+Right", kSysDown, VK_RIGHT}, Case{"shift+a", kDown, 'A'}}) {
    SCOPED_TRACE(c.key);
    // Keeps the messages of the key before from satisfying this case.
    w->ClearLog();
    ASSERT_EQ(client_->Xdotool(std::string("key ") + c.key), 0);
    EXPECT_TRUE(w->WaitFor(
        [&](const std::vector<Logged>& log) { return Has(log, c.message, c.code); }, 2000));
    // Every key that went down came up again.
    EXPECT_TRUE(w->WaitFor(
        [&](const std::vector<Logged>& log) {
          // "shift+a" logs four messages, two downs and two ups. An even count ending in a key-up
          // means that nothing is still on its way into the next case.
          std::vector<Logged> keys = Keys(log);
          return !keys.empty() &&
                 (keys.back().message == WM_KEYUP || keys.back().message == WM_SYSKEYUP) &&
                 keys.size() % 2 == 0;
        },
        2000));
  }
}

// The server repeats a held key: key-downs marked as repeats, one key-up.
TEST_F(Backend, HeldKeyRepeatsKeyDownAndGivesOneKeyUp) {
  auto w = Focused();
  ASSERT_NE(w->hwnd(), nullptr);
  ASSERT_EQ(client_->Xdotool("keydown Right"), 0);
  // Held until the server has repeated it twice (its delay is 660 ms).
  EXPECT_TRUE(w->WaitFor([](const std::vector<Logged>& log) { return Keys(log).size() >= 3; }))
      << "no repeat";
  ASSERT_EQ(client_->Xdotool("keyup Right"), 0);
  ASSERT_TRUE(w->WaitFor([](const std::vector<Logged>& log) { return Has(log, kUp, VK_RIGHT); }));
  std::vector<Logged> keys = Keys(w->Log());
  ASSERT_GE(keys.size(), 3u) << "no repeat";
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_EQ(keys[i].message, kDown) << i;
    EXPECT_EQ((keys[i].lParam >> 30) & 1, i == 0 ? 0 : 1) << i;
  }
  EXPECT_EQ(keys.back().message, kUp);
}

TEST_F(Backend, FocusMovedAwayWhileAKeyIsHeldGivesKillFocus) {
  auto w = Focused();
  ASSERT_NE(w->hwnd(), nullptr);
  XClient other(xvfb_.name());
  ::Window away = XCreateSimpleWindow(other.display(), DefaultRootWindow(other.display()), 0, 0, 50,
                                      50, 0, 0, 0);
  XMapWindow(other.display(), away);
  // The focus can only go to a window that is viewable, so the map request must have reached the
  // server by now.
  XSync(other.display(), False);
  ASSERT_EQ(client_->Xdotool("keydown Right"), 0);
  // The key-down has to arrive before the focus leaves, or no key would be held at that moment.
  ASSERT_TRUE(w->WaitFor([](const std::vector<Logged>& log) { return Has(log, kDown, VK_RIGHT); }));
  ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", away), 0);
  EXPECT_TRUE(w->WaitForMessage(WM_KILLFOCUS));
  ASSERT_EQ(client_->Xdotool("keyup Right"), 0);
  // Focused already caused a WM_SETFOCUS; without clearing the log, that one would satisfy the
  // last check.
  w->ClearLog();
  ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", id_), 0);
  EXPECT_TRUE(w->WaitForMessage(WM_SETFOCUS));
}

// A window that covered part of this one goes away: the uncovered part
// is painted with an erase first.
TEST_F(Backend, UncoveredAreaIsErasedAndPainted) {
  auto w = Focused();
  ASSERT_NE(w->hwnd(), nullptr);
  ASSERT_TRUE(w->WaitForMessage(WM_PAINT));
  SleepMs(100);
  // The first paint is over by now, so what is logged from here on comes from the cover.
  w->ClearLog();
  XClient other(xvfb_.name());
  XSetWindowAttributes a{};
  // Keeps any window manager from moving or framing the cover, which has to lie over the tested
  // window.
  a.override_redirect = True;
  ::Window cover =
      XCreateWindow(other.display(), DefaultRootWindow(other.display()), 150, 150, 100, 100, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(other.display(), cover);
  XSync(other.display(), False);
  // Gives the cover time on the screen before it goes, so that uncovering is a change of its own.
  SleepMs(100);
  XUnmapWindow(other.display(), cover);
  XSync(other.display(), False);
  // The erase comes inside the paint, from BeginPaint.
  EXPECT_TRUE(w->WaitFor([](const std::vector<Logged>& log) {
    bool painting = false;
    // An erase logged before any WM_PAINT does not count.
    for (const Logged& l : log) {
      if (l.message == WM_PAINT) painting = true;
      if (l.message == WM_ERASEBKGND && painting) return true;
    }
    return false;
  }));
}

TEST_F(Backend, CloseRequestAndAltF4DestroyTheWindow) {
  // Each way of closing ends its window, so each pass makes a new one.
  for (bool altF4 : {false, true}) {
    SCOPED_TRACE(altF4 ? "Alt+F4" : "close request");
    auto w = Focused();
    ASSERT_NE(w->hwnd(), nullptr);
    if (altF4)
      ASSERT_EQ(client_->Xdotool("key alt+F4"), 0);
    else
      client_->SendDeleteWindow(id_);
    EXPECT_TRUE(w->WaitForMessage(WM_DESTROY));
    EXPECT_TRUE(w->WaitEnded());
    // The server must have dropped the window as well: the next pass looks for the same name and
    // could otherwise find the old one. A wait of 0 asks without waiting, and WaitUntil repeats
    // it.
    EXPECT_TRUE(WaitUntil([&] { return client_->WaitForWindow("tesselo", 0) == 0; }, 2000));
  }
}

TEST_F(Backend, CaptionInCodePage1251ShowsAsUtf8AndLatin1) {
  // The first six bytes are the Russian word in code page 1251, where E9 is the Cyrillic short i
  // and not the Latin e with an accent.
  auto w = Focused("\xCF\xF0\xE8\xE2\xE5\xF2, caf\xE9");
  ASSERT_NE(w->hwnd(), nullptr);
  EXPECT_EQ(client_->TextProperty(id_, "_NET_WM_NAME"), "Привет, cafй");
  // Latin-1 has no Cyrillic, so each such letter becomes one question mark: six for the word and
  // one at the end.
  EXPECT_EQ(client_->TextProperty(id_, "WM_NAME"), "??????, caf?");
  ASSERT_TRUE(SetWindowTextA(w->hwnd(), "Tesselo \xB9 1"));  // the numero sign
  EXPECT_TRUE(client_->WaitForCaption(id_, "Tesselo № 1", 2000));
}

// Pixels drawn on the window reach the screen, whether the window's thread
// or another one draws them, with shared memory (sent through a connection
// of its own, or through the window's when no second one opens) or with a
// server that refuses the segment.
TEST_F(Backend, DrawnPixelsReachTheScreen) {
  struct Case {
    const char* what;
    const char* failing;  // the call that fails, or null
    bool fromOwnThread;
    COLORREF color;
  };
  for (const Case& c : {Case{"shared, own thread", nullptr, true, RGB(10, 200, 30)},
                        Case{"shared, other thread", nullptr, false, RGB(200, 10, 30)},
                        Case{"one connection", "XOpenDisplay", true, RGB(40, 90, 140)},
                        Case{"refused, own thread", "XShmAttach", true, RGB(30, 10, 200)},
                        Case{"refused, other thread", "XShmAttach", false, RGB(250, 250, 0)}}) {
    SCOPED_TRACE(c.what);
    // Set before Focused, so that the failure is already in place when the window is made.
    if (c.failing) TesseloFailCall(c.failing, 1);
    auto w = Focused();
    ASSERT_NE(w->hwnd(), nullptr);
    auto fill = [&] {
      HDC dc = GetDC(w->hwnd());
      HBRUSH brush = CreateSolidBrush(c.color);
      // The right and bottom edges are not filled, so the last pixel painted is (239, 129).
      RECT r{40, 30, 240, 130};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      ReleaseDC(w->hwnd(), dc);
    };
    if (c.fromOwnThread)
      w->Run(fill);
    else
      fill();
    // COLORREF is 0x00BBGGRR and the screenshot 0x00RRGGBB, so red and blue change places: RGB(10,
    // 200, 30) is 0x1EC80A and is expected as 0x0AC81E.
    uint32_t expected = ((c.color & 0xFF) << 16) | (c.color & 0xFF00) | ((c.color >> 16) & 0xFF);
    Picture shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
          shot = client_->Screenshot(id_);
          // The size is checked before any pixel is read, and two opposite corners and the middle
          // stand for the whole rectangle.
          return shot.width > 240 && shot.height > 130 && shot.At(40, 30) == expected &&
                 shot.At(239, 129) == expected && shot.At(140, 80) == expected;
        },
        3000));
    // A failed EXPECT does not stop the test, so the last shot may still be too small to read.
    if (shot.width > 240 && shot.height > 130) {
      // One pixel to the left and one to the right of the rectangle must keep another color, which
      // shows that the fill was neither shifted nor widened.
      EXPECT_NE(shot.At(39, 30), expected);
      EXPECT_NE(shot.At(240, 129), expected);
    }
  }
}

}  // namespace
}  // namespace x11_test
