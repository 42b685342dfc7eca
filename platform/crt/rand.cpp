// The per-thread generator: the classic linear congruential one, seeded 1
// in every new thread. The program's own rand and srand stay the C
// library's.
#include <process.h>

#include <cstdint>

#include "per_thread.h"

namespace {

struct Generator {
  uint32_t state = 1;
};

uint32_t& State() { return tesselo::platform::ThisThreads<Generator, Generator>().state; }

}  // namespace

extern "C" int TesseloRand(void) {
  uint32_t& state = State();
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

extern "C" void TesseloSrand(unsigned seed) { State() = seed; }
