// The program's command line, kept for the library as the run-time start-up
// received it.
#include <process.h>

#include <atomic>

namespace {

// Set once before WinMain starts the threads that read them.
std::atomic<int> Count{0};
std::atomic<char**> Values{nullptr};

}  // namespace

extern "C" void TesseloSetProgramArguments(int argc, char** argv) {
  Values.store(argv, std::memory_order_relaxed);
  Count.store(argv && argc > 0 ? argc : 0, std::memory_order_release);
}

extern "C" int TesseloProgramArgumentCount(void) { return Count.load(std::memory_order_acquire); }

extern "C" char** TesseloProgramArguments(void) {
  Count.load(std::memory_order_acquire);
  return Values.load(std::memory_order_relaxed);
}
