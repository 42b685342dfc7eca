// Keyboard, pacing and chance: no closing check, they touch neither the
// window nor the surface; a body left behind by the close ends at them.
#include "host.h"
#include "tesselo.h"

using namespace tesselo;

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

void Delay(int32_t ms) {
  EndWithTheWindow();
  Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms));
  EndWithTheWindow();
}

int32_t Random(int32_t n) {
  EndWithTheWindow();
  // In 64 bits the product never overflows; division truncates toward zero.
  int64_t product = int64_t{n} * ThreadRand();
  return static_cast<int32_t>(product / 32768);
}

void Randomize(void) {
  EndWithTheWindow();
  SeedThreadRand(static_cast<unsigned>(CalendarTime()));
}
