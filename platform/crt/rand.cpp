// The per-thread generator: the classic linear congruential one, seeded 1
// in every new thread. The link routes the program's rand and srand here
// (see platform/CMakeLists.txt).

#include <cstdint>

namespace {

thread_local uint32_t State = 1;

}  // namespace

extern "C" int __wrap_rand(void) {
  State = State * 214013u + 2531011u;
  return static_cast<int>((State >> 16) & 0x7FFF);
}

extern "C" void __wrap_srand(unsigned seed) { State = seed; }
