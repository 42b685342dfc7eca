// Window classes: registered once by name, never unregistered.
#include <strings.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "../common/faults.h"
#include "window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

constexpr ATOM kFirstAtom = 0xC000;
// The last atom given out is 0xC000 + 0x3FFE = 0xFFFE, so atoms fit 16 bits and IsAtom can tell
// them from string pointers.
constexpr size_t kMaxClasses = 0x3FFF;

// Owned by this file, guarded by `mutex`. Classes are never removed, so a
// window's class pointer stays valid; the registry is never destroyed.
struct Registry {
  std::mutex mutex;
  std::vector<WindowClass*> classes;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// An atom travels in the pointer argument itself, so a value below 0x10000 must never be read as a
// string.
bool IsAtom(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// The caller holds r.mutex, so RegisterClassA can search and add under one lock.
const WindowClass* FindLocked(Registry& r, LPCSTR name) {
  if (IsAtom(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (const WindowClass* c : r.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  // Names match without regard to ASCII case: "Main" finds a class registered as "MAIN".
  for (const WindowClass* c : r.classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c;
  return nullptr;
}

}  // namespace

const WindowClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return FindLocked(r, name);
}

}  // namespace tesselo::platform

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (platform::CallFails("RegisterClassA")) return 0;
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || platform::IsAtom(wc->lpszClassName) ||
      !*wc->lpszClassName)
    return 0;
  platform::Registry& r = platform::TheRegistry();
  std::lock_guard lock(r.mutex);
  // A name already taken in any case is refused, and the first registration stays as it was.
  if (platform::FindLocked(r, wc->lpszClassName) || r.classes.size() >= platform::kMaxClasses)
    return 0;
  auto* c = new platform::WindowClass;
  c->name = wc->lpszClassName;
  // The list only grows, so its size gives an unused atom: the third class gets 0xC002.
  c->atom = static_cast<ATOM>(platform::kFirstAtom + r.classes.size());
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->background = wc->hbrBackground;
  r.classes.push_back(c);
  return c->atom;
}
