// The window handle table.
#include <cstdint>
#include <mutex>
#include <vector>

#include "window.h"

namespace tesselo::platform {
namespace {

// Handle bits: slot index + 1 in the low 16 bits, the slot's generation above.
constexpr uintptr_t kIndexBits = 16;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
constexpr size_t kMaxSlots = kIndexMask - 1;
constexpr uint32_t kMaxGeneration = 0x7FFFFFFF;

struct Slot {
  std::shared_ptr<Window> window;
  uint32_t generation = 1;
};

// Owned by this file; every access holds `mutex`. Never destroyed, so a
// drawing thread still running at exit can look a handle up.
struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<size_t> free;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

Slot* SlotOf(Table& t, HWND handle) {
  auto bits = reinterpret_cast<uintptr_t>(handle);
  size_t index = bits & kIndexMask;
  if (index == 0 || index > t.slots.size()) return nullptr;
  Slot& slot = t.slots[index - 1];
  if (!slot.window || slot.generation != (bits >> kIndexBits)) return nullptr;
  return &slot;
}

}  // namespace

HWND AddWindow(std::shared_ptr<Window> window) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  size_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return nullptr;
    index = t.slots.size();
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.window = std::move(window);
  auto handle =
      reinterpret_cast<HWND>((uintptr_t{slot.generation} << kIndexBits) | uintptr_t{index + 1});
  slot.window->handle = handle;
  return handle;
}

void RemoveWindow(HWND handle) {
  std::shared_ptr<Window> last;  // released after the lock
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Slot* slot = SlotOf(t, handle);
  if (!slot) return;
  last = std::move(slot->window);
  slot->generation = slot->generation >= kMaxGeneration ? 1 : slot->generation + 1;
  t.free.push_back(static_cast<size_t>(slot - t.slots.data()));
}

std::shared_ptr<Window> LookupWindow(HWND handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Slot* slot = SlotOf(t, handle);
  return slot ? slot->window : nullptr;
}

}  // namespace tesselo::platform
