// Keyboard, pacing, chance, the clock and the command line: no closing
// check, they touch neither the window nor the surface; a body left behind
// by the close ends at them.
#include <algorithm>

#include "host.h"
#include "input_record.h"
#include "tesselo.h"

using namespace tesselo;

namespace tesselo {
namespace {

// Entry k counts the presses of key k not yet taken by KeyPresses. Written
// by the window's thread (CountKeyPress), taken by the drawing thread.
std::atomic<int32_t> KeyPressCount[256];

// The tick count when WinMain started, for ElapsedMilliseconds. Written by
// StartClock before the drawing thread starts, then only read.
ULONGLONG StartTick;

// A key code as KeyPressed reads it: the low 16 bits, signed; 0 outside 1..255.
int KeyIndex(int16_t key) { return key >= 1 && key <= 255 ? key : 0; }

}  // namespace

void CountKeyPress(WPARAM wParam, LPARAM lParam) {
  auto key = static_cast<int32_t>(static_cast<uint32_t>(wParam));
  if (key < 1 || key > 255 || (lParam & (LPARAM{1} << 30))) return;
  std::atomic<int32_t>& count = KeyPressCount[key];
  int32_t n = count.load(std::memory_order_relaxed);
  while (n < INT32_MAX && !count.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {
  }
}

void StartClock() { StartTick = GetTickCount64(); }

}  // namespace tesselo

// The header's key names are the platform's own codes.
static_assert(KeyBackspace == VK_BACK && KeyTab == VK_TAB && KeyEnter == VK_RETURN &&
              KeyShift == VK_SHIFT && KeyCtrl == VK_CONTROL && KeyPause == VK_PAUSE &&
              KeyEsc == VK_ESCAPE && KeySpace == VK_SPACE && KeyPageUp == VK_PRIOR &&
              KeyPageDown == VK_NEXT && KeyEnd == VK_END && KeyHome == VK_HOME &&
              KeyLeft == VK_LEFT && KeyUp == VK_UP && KeyRight == VK_RIGHT &&
              KeyDown == VK_DOWN && KeyInsert == VK_INSERT && KeyDelete == VK_DELETE);
static_assert(Key9 == '9' && KeyZ == 'Z' && KeyF1 == VK_F1 && KeyF10 == VK_F10 &&
              KeyF12 == VK_F12);
static_assert(TesseloRgb(0x01, 0x02, 0x03) == 0x030201 && TesseloRgb(0x1FF, -1, 0) == 0x00FFFF);

bool KeyPressed(int16_t key) {
  EndWithTheWindow();
  return key >= 1 && key <= 255 && tesselo::KeyDownTable[key].load(std::memory_order_relaxed) != 0;
}

int32_t KeyPresses(int16_t key) {
  EndWithTheWindow();
  int k = KeyIndex(key);
  return k ? KeyPressCount[k].exchange(0, std::memory_order_relaxed) : 0;
}

void Delay(int32_t ms) {
  EndWithTheWindow();
  Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms));
  EndWithTheWindow();
}

// Bounds this far from 0 take one draw, scaled: the demo's tables rely on
// that sequence.
constexpr int32_t kOneDrawBound = 65538;

int32_t Random(int32_t n) {
  EndWithTheWindow();
  if (n >= -kOneDrawBound && n <= kOneDrawBound) {
    // In 64 bits the product never overflows; division truncates toward zero.
    int64_t product = int64_t{n} * ThreadRand();
    return static_cast<int32_t>(product / 32768);
  }
  // Beyond them three draws make a fraction of 45 bits, so that every value
  // has a chance: |n| x r / 2^45, r = hi x 2^30 + lo, without overflow.
  // One draw a statement: their order is the sequence's.
  const uint64_t hi = static_cast<uint64_t>(ThreadRand());
  const uint64_t middle = static_cast<uint64_t>(ThreadRand());
  const uint64_t lo = (middle << 15) | static_cast<uint64_t>(ThreadRand());
  const uint64_t m =
      n < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{n}) : static_cast<uint64_t>(n);
  const uint64_t v = (m * hi + ((m * lo) >> 30)) >> 15;  // below m, so within 2^31 - 1
  return n < 0 ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}

void Randomize(void) {
  EndWithTheWindow();
  SeedThreadRand(static_cast<unsigned>(CalendarTime()));
}

void SeedRandom(uint32_t seed) {
  EndWithTheWindow();
  SeedThreadRand(seed);
}

int64_t ElapsedMilliseconds(void) {
  EndWithTheWindow();
  return static_cast<int64_t>(GetTickCount64() - tesselo::StartTick);
}

int32_t ProgramArgumentCount(void) {
  return ProgramArgv() ? std::max(ProgramArgc(), 0) : 0;
}

const char* ProgramArgument(int32_t index) {
  return index >= 0 && index < ProgramArgumentCount() ? ProgramArgv()[index] : nullptr;
}
