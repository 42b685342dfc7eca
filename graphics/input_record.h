// What the window procedure records of the mouse, key presses and typed
// text for the body's calls to read (mouse.cpp, input.cpp, typed_text.cpp).
// Each is called on the window's thread alone.
#pragma once

#include "platform.h"

namespace tesselo {

// Counts a key press: a WM_KEYDOWN whose key was up before (lParam bit 30 clear).
void CountKeyPress(WPARAM key, LPARAM lParam);

// Records a mouse message (WM_MOUSEMOVE, the button messages, WM_MOUSEWHEEL,
// WM_MOUSELEAVE); false for any other message.
bool RecordMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Releases every held button (the window lost the focus).
void ReleaseMouseButtons();

// Records a typed character of WM_CHAR or WM_UNICHAR, giving the message's
// result; false for any other message.
bool RecordCharacter(UINT message, WPARAM wParam, LRESULT* result);

// Starts the clock of ElapsedMilliseconds; WinMain's first step.
void StartClock();

}  // namespace tesselo
