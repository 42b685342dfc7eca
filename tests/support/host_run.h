// Runs the library's host on the headless back end in a child process, with
// a program body and a driver thread chosen by each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts the driver on a thread of its own, then runs WinMain on the
// headless back end; returns WinMain's exit code. Run it inside EXPECT_EXIT.
int RunHost(std::function<void()> driver = {});

// Waits (bounded) until the host's window exists, so that input and the
// close button reach it; they are lost before. Returns whether it does.
bool WaitForWindow();

// Waits (bounded) until the window's caption is `caption`.
bool WaitForCaption(const std::string& caption);

// The window's shown pixels, after the window's thread has caught up.
std::vector<uint32_t> ShownPixels(int* width = nullptr, int* height = nullptr);

// Records every InvalidateRect of the host: null rectangles as "all".
struct Invalidation {
  bool all;
  int32_t left, top, right, bottom;
  bool operator==(const Invalidation&) const = default;
};
void RecordInvalidations();
std::vector<Invalidation> TakeInvalidations();
std::string Describe(const std::vector<Invalidation>& list);
