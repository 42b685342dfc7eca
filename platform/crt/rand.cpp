// The per-thread generator: the classic linear congruential one, seeded 1
// in every new thread. The program's own rand and srand stay the C
// library's.
#include <process.h>

#include <cstdint>

namespace {

thread_local uint32_t State = 1;

}  // namespace

extern "C" int TesseloRand(void) {
  State = State * 214013u + 2531011u;
  return static_cast<int>((State >> 16) & 0x7FFF);
}

extern "C" void TesseloSrand(unsigned seed) { State = seed; }
