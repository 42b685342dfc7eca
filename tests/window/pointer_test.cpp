// Pointer input on the headless back end: the messages of moves, buttons,
// the wheel and leaving, their flags and coordinates, moves coalesced while
// they wait, and WM_MOUSELEAVE as TrackMouseEvent asks for it.
#include <gtest/gtest.h>
#include <windows.h>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

// Packs a place as the mouse messages do, y in the high word and x in the low: At(10, 20) is
// 0x0014000A. Nothing is masked, so x must lie between 0 and 65535, or it would spill into y.
LPARAM At(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

// WM_MOUSELEAVE is numbered apart from the other mouse messages, so it has to be named beside the
// range.
std::vector<Logged> PointerMessages(const std::vector<Logged>& log) {
  std::vector<Logged> pointer;
  for (const Logged& e : log)
    if ((e.message >= WM_MOUSEMOVE && e.message <= WM_MOUSEWHEEL) || e.message == WM_MOUSELEAVE)
      pointer.push_back(e);
  return pointer;
}

TEST(Pointer, MessagesCarryTheButtonsAndThePlace) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  {
    TesseloHeadlessMouseMove(10, 20);
    TesseloHeadlessMouseButton(VK_LBUTTON, 1);
    TesseloHeadlessKey(VK_SHIFT, 1);
    // The last pixel of the client, while the left button and Shift are held. The later buttons
    // are expected here too, since they carry the place of the latest move.
    TesseloHeadlessMouseMove(kClientWidth - 1, kClientHeight - 1);
    TesseloHeadlessMouseButton(VK_RBUTTON, 1);
    TesseloHeadlessMouseButton(VK_LBUTTON, 0);
    TesseloHeadlessMouseButton(VK_RBUTTON, 0);
    TesseloHeadlessKey(VK_SHIFT, 0);
    TesseloHeadlessMouseButton(VK_MBUTTON, 1);
    TesseloHeadlessMouseButton(VK_MBUTTON, 0);
    TesseloHeadlessMouseWheel(-WHEEL_DELTA);
    TesseloHeadlessMouseButton(64, 1);  // no such button
  }
  ASSERT_TRUE(window.Idle());
  const int right = kClientWidth - 1, bottom = kClientHeight - 1;
  // The wheel's place is on the screen: the outer corner (100, 100), the
  // frame and the caption bar before the client area.
  const LPARAM screen = At(100 + 3 + right, 100 + 22 + bottom);
  // The flags tell the state after the event: a press includes its own button and a release no
  // longer does. The wheel's high word, 0xFF88, is -120 in 16 bits, one notch back, and its place
  // works out as (696, 496). Button 64 has no entry, so it must send nothing.
  const std::vector<Logged> want{
      {WM_MOUSEMOVE, 0, At(10, 20)},
      {WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20)},
      {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(right, bottom)},
      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, At(right, bottom)},
      {WM_LBUTTONUP, MK_RBUTTON | MK_SHIFT, At(right, bottom)},
      {WM_RBUTTONUP, MK_SHIFT, At(right, bottom)},
      {WM_MBUTTONDOWN, MK_MBUTTON, At(right, bottom)},
      {WM_MBUTTONUP, 0, At(right, bottom)},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), screen},
  };
  EXPECT_EQ(DescribeMessages(PointerMessages(window.log().Entries())), DescribeMessages(want));
}

TEST(Pointer, WaitingMovesAreCoalescedAndButtonsAreNot) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  // While the window is blocked the input has to wait, which gives the moves the chance to merge.
  window.Block();
  for (int i = 0; i < 50000; ++i) TesseloHeadlessMouseMove(i % 500, i % 300);
  for (int i = 0; i < 3; ++i) {
    TesseloHeadlessMouseButton(VK_LBUTTON, 1);
    TesseloHeadlessMouseButton(VK_LBUTTON, 0);
  }
  // These two merge with each other but not with the flood: the clicks stand between, and a move
  // must not pass them.
  TesseloHeadlessMouseMove(7, 8);
  TesseloHeadlessMouseMove(9, 10);
  window.Release();
  ASSERT_TRUE(window.Idle());
  std::vector<Logged> got = PointerMessages(window.log().Entries());
  std::vector<UINT> kinds;
  for (const Logged& e : got) kinds.push_back(e.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                      WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}));
  // front and back may not be called on an empty vector.
  ASSERT_FALSE(got.empty());
  // The last move of the loop is at (499, 199).
  EXPECT_EQ(got.front().lParam, At(49999 % 500, 49999 % 300)) << "the newest of the flood";
  EXPECT_EQ(got.back().lParam, At(9, 10));
}

// A release the window never sees (it came elsewhere) does not keep the
// next press from counting.
TEST(Pointer, APressAfterLeavingComesThoughItsReleaseWentElsewhere) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  TesseloHeadlessMouseMove(5, 5);
  TesseloHeadlessMouseButton(VK_LBUTTON, 1);
  TesseloHeadlessMouseLeave();
  TesseloHeadlessMouseMove(6, 6);
  // A second press with no release between. If the button still counted as down after the pointer
  // left, this press would be dropped and the count would be 1.
  TesseloHeadlessMouseButton(VK_LBUTTON, 1);
  ASSERT_TRUE(window.Idle());
  int presses = 0;
  for (const Logged& e : window.log().Entries()) presses += e.message == WM_LBUTTONDOWN;
  EXPECT_EQ(presses, 2);
}

TEST(Pointer, LeavingGivesMouseLeaveOnceAsked) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  // Sends the request with the right size and this window, and returns whether it was accepted.
  auto track = [&](DWORD flags) {
    TRACKMOUSEEVENT t{sizeof t, flags, window.hwnd(), 0};
    return TrackMouseEvent(&t);
  };
  // Waits for the messages, counts the leaves and clears the log, so each call counts only what
  // came since the one before.
  auto leaves = [&] {
    window.Idle();
    int n = 0;
    for (const Logged& e : window.log().Entries()) n += e.message == WM_MOUSELEAVE;
    window.log().Clear();
    return n;
  };
  TesseloHeadlessMouseMove(5, 5);
  window.Idle();
  TesseloHeadlessMouseLeave();
  EXPECT_EQ(leaves(), 0) << "not asked for";
  TesseloHeadlessMouseMove(5, 5);
  // The move must be handled before the request is made, since a request made while the pointer is
  // away is answered at once.
  window.Idle();
  EXPECT_TRUE(track(TME_LEAVE));
  // Here x is one past the last client column. Going off the area and leaving must give one
  // message together, not two.
  TesseloHeadlessMouseMove(kClientWidth, 5);  // off the client area
  TesseloHeadlessMouseLeave();
  EXPECT_EQ(leaves(), 1) << "once, then no more until asked again";
  // The pointer has not come back since the leave above, so no further input is needed for the
  // message.
  EXPECT_TRUE(track(TME_LEAVE));
  EXPECT_EQ(leaves(), 1) << "asked while the pointer is away: at once";
  TesseloHeadlessMouseMove(5, 5);
  window.Idle();
  EXPECT_TRUE(track(TME_LEAVE));
  // Cancelling is itself a successful call, and it takes back the request just made.
  EXPECT_TRUE(track(TME_LEAVE | TME_CANCEL));
  TesseloHeadlessMouseLeave();
  EXPECT_EQ(leaves(), 0) << "cancelled";
  // The size field is 0, which does not match the structure, so the call is refused although the
  // window is real.
  TRACKMOUSEEVENT bad{0, TME_LEAVE, window.hwnd(), 0};
  EXPECT_FALSE(TrackMouseEvent(&bad));
  EXPECT_FALSE(TrackMouseEvent(nullptr));
  // Here the size is right and only the handle is made up, so the refusal must come from checking
  // the window.
  TRACKMOUSEEVENT stale{sizeof stale, TME_LEAVE, reinterpret_cast<HWND>(12345), 0};
  EXPECT_FALSE(TrackMouseEvent(&stale));
}

}  // namespace
}  // namespace window_test
