// The headless back end's controls for tests and the recorder: its window's
// size, shown pixels and input, and a wait for its window's thread. They are
// part of the platform layer itself (the recorder uses them);
// tesselo_testing.h brings them to tests, with the test-only ones.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// These act on the newest window of the headless back end and may be called
// from any thread. Those that return int return 0 when there is no such window.

// The client size of the headless window.
int TesseloHeadlessClientSize(int* width, int* height);
// Copies the window's shown pixels (what the screen would show: top-down rows
// of 0x00RRGGBB, width * height of them) into out.
int TesseloHeadlessShownPixels(uint32_t* out, int width, int height);
// A key goes down (down = 1; again while held = auto-repeat) or up (0), as
// the keyboard sends it; with VK_MENU (Alt) down, keys come as system keys.
// A key going down types what it types on a US keyboard (letters, digits
// and their shifted signs, Space, Enter, Tab, Backspace), not under Alt.
void TesseloHeadlessKey(int virtualKey, int down);
// Text typed as an input method gives it: UTF-8, zero-terminated; a byte
// that starts no well-formed sequence types U+FFFD.
void TesseloHeadlessType(const char* utf8);
// The pointer moves to (x, y) of the client area; a point outside it takes
// the pointer off the window.
void TesseloHeadlessMouseMove(int x, int y);
// A mouse button goes down (1) or up (0) where the pointer is: VK_LBUTTON,
// VK_RBUTTON or VK_MBUTTON (1, 2, 4); other values do nothing.
void TesseloHeadlessMouseButton(int button, int down);
// The wheel turns by delta, WHEEL_DELTA (120) a notch, positive away from
// the user, while the pointer is over the window.
void TesseloHeadlessMouseWheel(int delta);
// The pointer leaves the window.
void TesseloHeadlessMouseLeave(void);
// The user presses the window's close button.
void TesseloHeadlessClose(void);
// Waits up to timeoutMs until the window's thread has handled every message
// and paint request made so far; returns 1 when it has.
int TesseloHeadlessWaitIdle(int timeoutMs);

#ifdef __cplusplus
}
#endif
