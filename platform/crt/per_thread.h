// State that each thread keeps for itself. Natively it is a thread_local;
// in a page, where the program's threads are cooperative threads on the one
// browser thread and a thread_local is one for them all, each cooperative
// thread keeps its own (web/threads.cpp), made at its first use and
// destroyed when its routine returns.
#pragma once

namespace tesselo::platform {

#ifdef __EMSCRIPTEN__
// The calling cooperative thread's value under `key`, made with make() at
// its first use; destroy() ends it when the thread's routine returns.
void* CooperativeThreadValue(const void* key, void* (*make)(), void (*destroy)(void*));
#endif

// The calling thread's own T, value-initialised at its first use. Tag tells
// apart two uses of one type.
template <typename T, typename Tag>
T& ThisThreads() {
#ifdef __EMSCRIPTEN__
  static const char key = 0;
  return *static_cast<T*>(CooperativeThreadValue(
      &key, []() -> void* { return new T(); }, [](void* value) { delete static_cast<T*>(value); }));
#else
  thread_local T value{};
  return value;
#endif
}

}  // namespace tesselo::platform
