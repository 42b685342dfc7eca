/*
 * Runs WinMain on the headless back end while a detached driver thread polls the window's state
 * and reads its pixels. Invalidations go to one list under a mutex: the observer appends to it and
 * TakeInvalidations empties it. Nothing is kept until RecordInvalidations has set the observer.
 */
#include "host_run.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

std::mutex RecordMutex;
std::vector<Invalidation> Recorded;

void Record(void*, void*, const int32_t* r) {
  std::lock_guard lock(RecordMutex);
  Recorded.push_back(r ? Invalidation{false, r[0], r[1], r[2], r[3]}
                       : Invalidation{true, 0, 0, 0, 0});
}

}  // namespace

int RunHost(std::function<void()> driver) {
  // Chosen before the driver starts, so that the driver's first calls cannot run ahead of the
  // choice.
  TesseloUseHeadless();
  if (driver) std::thread(std::move(driver)).detach();
  return WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
}

bool WaitForWindow() {
  // Each of the 5000 tries sleeps at least 1 ms, so the wait gives up after 5 s or somewhat more.
  for (int i = 0; i < 5000; ++i) {
    int w = 0, h = 0;
    if (TesseloHeadlessClientSize(&w, &h)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool WaitForCaption(const std::string& caption) {
  for (int i = 0; i < 500; ++i) {
    char text[256] = {};
    if (TesseloHeadlessCaption(text, sizeof text) && caption == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<uint32_t> ShownPixels(int* width, int* height) {
  int w = 0, h = 0;
  TesseloHeadlessWaitIdle(5000);
  if (!TesseloHeadlessClientSize(&w, &h)) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  TesseloHeadlessShownPixels(pixels.data(), w, h);
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

void RecordInvalidations() { TesseloSetInvalidateObserver(Record, nullptr); }

std::vector<Invalidation> TakeInvalidations() {
  std::lock_guard lock(RecordMutex);
  // Leaves an empty list behind, so each call returns just the records made since the one before.
  return std::exchange(Recorded, {});
}

std::string Describe(const std::vector<Invalidation>& list) {
  std::string s;
  for (const Invalidation& i : list)
    s += i.all ? std::string("[all]")
               : "[" + std::to_string(i.left) + "," + std::to_string(i.top) + "," +
                     std::to_string(i.right) + "," + std::to_string(i.bottom) + "]";
  return s.empty() ? "[none]" : s;
}
