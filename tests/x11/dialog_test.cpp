// The message box: a dialog on the X display that every usual way of
// answering dismisses; a line on standard error without a display.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <future>
#include <memory>

#include "x_client.h"
#include "x_server_test.h"
#include "xvfb.h"

namespace x11_test {
namespace {

// "Не удалось" in code page 1251, then a second line.
constexpr char kText[] = "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC\nCreateWindow failed";

using MessageBox = XServerTest;

TEST_F(MessageBox, ShowsCaptionTextAndButtonAndEveryAnswerDismissesIt) {
  enum class Answer { Enter, Esc, Click, CloseRequest };
  for (Answer answer : {Answer::Enter, Answer::Esc, Answer::Click, Answer::CloseRequest}) {
    SCOPED_TRACE(static_cast<int>(answer));
    auto box = std::async(std::launch::async,
                          [] { return MessageBoxA(nullptr, kText, "Error", MB_ICONERROR); });
    ::Window w = client_->WaitForWindow("tesselo-message");
    ASSERT_NE(w, 0u);
    EXPECT_EQ(client_->TextProperty(w, "_NET_WM_NAME"), "Error");
    int width = 0, height = 0;
    ASSERT_TRUE(client_->Size(w, &width, &height));
    SizeLimits limits;
    ASSERT_TRUE(client_->SizeLimits(w, &limits));
    EXPECT_EQ(limits.minWidth, width);
    EXPECT_EQ(limits.maxWidth, width);
    // Ink on the face: the text's two lines and the button's label.
    Picture shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
          shot = client_->Screenshot(w);
          if (shot.width != width || shot.height != height) return false;
          int ink = 0;
          for (uint32_t p : shot.pixels) ink += p == 0;
          return ink > 100;
        },
        3000));
    // The box takes the keyboard focus itself.
    switch (answer) {
      case Answer::Enter: EXPECT_EQ(client_->Xdotool("key Return"), 0); break;
      case Answer::Esc: EXPECT_EQ(client_->Xdotool("key Escape"), 0); break;
      case Answer::Click:
        EXPECT_EQ(client_->Xdotool("mousemove --window %w " + std::to_string(width / 2) + " " +
                                       std::to_string(height - 28) + " click 1",
                                   w),
                  0);
        break;
      case Answer::CloseRequest: client_->SendDeleteWindow(w); break;
    }
    ASSERT_EQ(box.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "not dismissed";
    EXPECT_EQ(box.get(), IDOK);
  }
}

TEST_F(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
  for (const char* display : {"", ":4095"}) {
    SCOPED_TRACE(display);
    setenv("DISPLAY", display, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "CreateWindow failed", "Error", MB_ICONERROR), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: CreateWindow failed\n");
  }
}

}  // namespace
}  // namespace x11_test
