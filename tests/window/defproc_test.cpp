// Window classes, creation and destruction messages, and the default
// procedure's close, system-key and caption handling.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(WindowClass, ANameRegistersOnceWhateverItsCase) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  // The class stays registered after the test, so no other test in this process may use this name.
  wc.lpszClassName = "DefprocOnce";
  ATOM atom = RegisterClassA(&wc);
  EXPECT_NE(atom, 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "DEFPROCONCE";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  // A new name, so that the missing procedure is the only reason left for a refusal.
  wc.lpszClassName = "DefprocNoProc";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  TesseloUseHeadless();
  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
      nullptr);
}

TEST(WindowLifetime, CreationAndDestructionMessages) {
  std::vector<UINT> kinds;
  {
    TestWindow window;
    ASSERT_TRUE(window.Idle());
    // Copied before the block ends, so the list holds the creation messages and the first paint
    // but none from the destruction.
    kinds = window.log().Kinds();
  }
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds[0], 0x0081u) << "WM_NCCREATE first";
  EXPECT_EQ(kinds[1], UINT{WM_CREATE});
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), UINT{WM_PAINT}), 1) << "the first paint";
}

TEST(WindowLifetime, ClientAreaIsTheOuterSizeLessTheFrame) {
  TestWindow window;
  RECT r{};
  ASSERT_TRUE(GetClientRect(window.hwnd(), &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // The frame takes 6 from the width and 25 from the height: an outer size of 600 by 400 leaves
  // 594 by 375.
  EXPECT_EQ(r.right, 594);
  EXPECT_EQ(r.bottom, 375);
  int w = 0, h = 0;
  EXPECT_TRUE(TesseloHeadlessClientSize(&w, &h));
  EXPECT_EQ(w, 594);
  EXPECT_EQ(h, 375);
}

TEST(WindowLifetime, ARefusingCreateHandlerFailsTheCreation) {
  TestWindow window([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning -1 from WM_CREATE refuses the window: the creator gets a null handle, but the
    // destruction messages still arrive, with WM_NCDESTROY last.
    if (message == WM_CREATE) return -1;
    return std::nullopt;
  });
  EXPECT_EQ(window.hwnd(), nullptr);
  std::vector<UINT> kinds = window.log().Kinds();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), UINT{WM_DESTROY}), kinds.end());
  EXPECT_EQ(kinds.back(), UINT{WM_NCDESTROY});
}

TEST(WindowLifetime, OddSizesGiveABoundedClientArea) {
  TesseloUseHeadless();
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "DefprocSizes";
  ASSERT_NE(RegisterClassA(&wc), 0);
  struct Size {
    int width, height, clientWidth, clientHeight;
  };
  // Less the frame of 6 by 25, {7, 26} leaves the smallest non-empty area, 1 by 1. Smaller or
  // negative sizes give 0, and a huge width stops at 4096. CW_USEDEFAULT as the width also sets
  // the height, giving 640 by 480 outside. INT32_MIN has the same bits as CW_USEDEFAULT, hence the
  // + 1 for the lowest ordinary size.
  const Size sizes[] = {{600, 400, 594, 375},
                        {0, 0, 0, 0},
                        {-5, 3, 0, 0},
                        {INT32_MIN + 1, 10, 0, 0},
                        {INT32_MAX, 100, 4096, 75},
                        {7, 26, 1, 1},
                        {CW_USEDEFAULT, 0, 634, 455}};
  for (const Size& s : sizes) {
    HWND hwnd = CreateWindowExA(0, "DefprocSizes", "", 0, 5, 5, s.width, s.height, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT r{};
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r.right, s.clientWidth) << s.width;
    EXPECT_EQ(r.bottom, s.clientHeight) << s.height;
    HDC dc = GetDC(hwnd);
    EXPECT_NE(dc, nullptr);
    // The width of this rectangle does not fit in an int, so it has to be clipped to the client
    // area before anything is computed from its size. The zero-sized windows go through the same
    // calls.
    RECT all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    InvalidateRect(hwnd, &all, TRUE);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_TRUE(DestroyWindow(hwnd));
  }
}

TEST(WindowLifetime, DestroyOnceThenTheHandleIsGone) {
  TestWindow window;
  // Each starts with the opposite of the expected result, so a call that never ran cannot pass.
  BOOL first = FALSE, second = TRUE;
  HDC dc = nullptr;
  int released = -1;
  // Runs on the window's own thread, because DestroyWindow refuses any other.
  window.Run([&] {
    dc = GetDC(window.hwnd());
    first = DestroyWindow(window.hwnd());
    second = DestroyWindow(window.hwnd());
    // The device context went with the window, so there is nothing left to release and the result
    // is 0.
    released = ReleaseDC(window.hwnd(), dc);
  });
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "the window's device context went with it";
  RECT r;
  EXPECT_FALSE(GetClientRect(window.hwnd(), &r));
  EXPECT_TRUE(window.WaitEnded());
}

TEST(WindowLifetime, OnlyTheOwningThreadDestroys) {
  TestWindow window;
  EXPECT_FALSE(DestroyWindow(window.hwnd()));
  EXPECT_TRUE(IsWindow(window.hwnd()));
}

// Keeps only the messages of the closing path, in their order, so that paints and key messages
// between them do not affect the comparison.
std::vector<UINT> CloseMessages(const std::vector<Logged>& log) {
  std::vector<UINT> kinds;
  for (const Logged& e : log)
    if (e.message == WM_SYSCOMMAND || e.message == WM_CLOSE || e.message == WM_DESTROY ||
        e.message == WM_NCDESTROY)
      kinds.push_back(e.message);
  return kinds;
}

const std::vector<UINT> kClosePath{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};

TEST(DefaultClose, CloseButtonGoesThroughSysCommandAndClose) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  TesseloHeadlessClose();
  // The log is read only after the thread has ended, when WM_NCDESTROY is sure to be in it.
  ASSERT_TRUE(window.WaitEnded());
  std::vector<Logged> log = window.log().Entries();
  EXPECT_EQ(CloseMessages(log), kClosePath);
  for (const Logged& e : log) {
    if (e.message == WM_SYSCOMMAND) {
      // Windows uses the low four bits of a system command's wParam itself, so they are masked off
      // before comparing.
      EXPECT_EQ(e.wParam & 0xFFF0, WPARAM{SC_CLOSE});
    }
  }
  EXPECT_FALSE(IsWindow(window.hwnd()));
  EXPECT_EQ(window.quitCode(), 0u);
}

TEST(DefaultClose, AltF4Closes) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  TesseloHeadlessKey(VK_MENU, 1);
  // VK_F1 + 3 is F4. Alt is still down at this point, which makes the key a system key.
  TesseloHeadlessKey(VK_F1 + 3, 1);
  ASSERT_TRUE(window.WaitEnded());
  std::vector<Logged> log = window.log().Entries();
  std::vector<UINT> kinds = CloseMessages(log);
  EXPECT_EQ(kinds, kClosePath);
}

TEST(DefaultClose, F4AloneAndAltAloneDoNot) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  TesseloHeadlessKey(VK_F1 + 3, 1);
  TesseloHeadlessKey(VK_F1 + 3, 0);
  TesseloHeadlessKey(VK_MENU, 1);
  TesseloHeadlessKey(VK_MENU, 0);
  // F4 again after Alt was pressed and released: a stale Alt state would close the window here.
  TesseloHeadlessKey(VK_F1 + 3, 1);
  // Lets the window handle every key first; checking sooner could pass before a wrong close had
  // happened.
  ASSERT_TRUE(window.Idle());
  EXPECT_TRUE(IsWindow(window.hwnd()));
  EXPECT_TRUE(CloseMessages(window.log().Entries()).empty());
}

TEST(DefaultClose, ASysCommandMinimizeKeepsTheWindow) {
  TestWindow window;
  // SendMessageA returns only once the window has handled the command, so the check below needs no
  // wait.
  EXPECT_EQ(SendMessageA(window.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
  EXPECT_EQ(SendMessageA(window.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0), 0);
  EXPECT_TRUE(IsWindow(window.hwnd()));
}

TEST(DefaultProc, SetTextAndOtherMessages) {
  TestWindow window;
  // The default procedure stores the text itself, so the caption changes without SetWindowTextA.
  EXPECT_EQ(SendMessageA(window.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("By message")),
            TRUE);
  char text[32];
  GetWindowTextA(window.hwnd(), text, sizeof text);
  EXPECT_STREQ(text, "By message");
  // Called directly instead of through a message, so it runs on this thread; an unknown message
  // gives 0, and so does a null window below.
  EXPECT_EQ(DefWindowProcA(window.hwnd(), 0x7FFF, 1, 2), 0) << "from another thread";
  EXPECT_EQ(DefWindowProcA(nullptr, WM_CLOSE, 0, 0), 0);
}

}  // namespace
}  // namespace window_test
