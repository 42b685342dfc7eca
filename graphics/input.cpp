// Keyboard, pacing and chance: no closing check, they touch neither the
// window nor the surface.
#include "host.h"
#include "tesselo.h"

using namespace tesselo;

bool KeyPressed(int16_t key) {
  return key >= 1 && key <= 255 && KeyDown[key].load(std::memory_order_relaxed) != 0;
}

void Delay(int32_t ms) { Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms)); }

int32_t Random(int32_t n) {
  // In 64 bits the product never overflows; division truncates toward zero.
  int64_t product = int64_t{n} * rand();
  return static_cast<int32_t>(product / 32768);
}

void Randomize(void) { srand(static_cast<unsigned>(time(nullptr))); }
