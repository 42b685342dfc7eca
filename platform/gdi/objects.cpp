#include "objects.h"

#include <cstdint>
#include <mutex>

namespace gdi {
namespace {

// Handle bits: slot index + 1 in the low 20 bits, the slot's generation above.
constexpr uintptr_t kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
constexpr size_t kMaxSlots = kIndexMask - 1;

struct Slot {
  void* object = nullptr;
  uint32_t generation = 1;
  Kind kind = Kind::Pen;
  bool live = false;
  bool stock = false;
};

// The handle table. Owned by this file; every access holds `mutex`. It is
// never destroyed, so a thread still drawing while the process exits finds it.
struct Table {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<size_t> free;
  size_t live = 0;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

HGDIOBJ HandleOf(size_t index, uint32_t generation) {
  return reinterpret_cast<HGDIOBJ>((uintptr_t{generation} << kIndexBits) | (index + 1));
}

Slot* SlotOf(Table& t, HGDIOBJ handle) {
  auto bits = reinterpret_cast<uintptr_t>(handle);
  size_t index = (bits & kIndexMask);
  if (index == 0 || index > t.slots.size()) return nullptr;
  Slot& slot = t.slots[index - 1];
  if (!slot.live || uintptr_t{slot.generation} != (bits >> kIndexBits)) return nullptr;
  return &slot;
}

HGDIOBJ RegisterLocked(Table& t, Kind kind, void* object, bool stock) {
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
  slot.object = object;
  slot.kind = kind;
  slot.live = true;
  slot.stock = stock;
  if (!stock) ++t.live;
  return HandleOf(index, slot.generation);
}

}  // namespace

HGDIOBJ Register(Kind kind, void* object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return RegisterLocked(t, kind, object, false);
}

void Unregister(HGDIOBJ handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Slot* slot = SlotOf(t, handle);
  if (!slot || slot->stock) return;
  slot->live = false;
  slot->object = nullptr;
  slot->generation = (slot->generation + 1) & 0x7FFFF;
  if (slot->generation == 0) slot->generation = 1;
  t.free.push_back(static_cast<size_t>(slot - t.slots.data()));
  --t.live;
}

void* Lookup(HGDIOBJ handle, Kind kind) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Slot* slot = SlotOf(t, handle);
  return slot && slot->kind == kind ? slot->object : nullptr;
}

bool IsStock(HGDIOBJ handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Slot* slot = SlotOf(t, handle);
  return slot && slot->stock;
}

size_t LiveObjectCount() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.live;
}

HGDIOBJ StockObject(int index);

namespace {

struct Stock {
  HGDIOBJ blackPen, nullPen, whiteBrush, nullBrush, bitmap;
};

Stock MakeStock() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto* black = new PenObject{{PS_SOLID, 0, 0x000000}};
  auto* nullPen = new PenObject{{PS_NULL, 0, 0x000000}};
  auto* white = new BrushObject{{BS_SOLID, 0xFFFFFF, 0}};
  auto* nullBrush = new BrushObject{{BS_NULL, 0, 0}};
  auto* bitmap = new BitmapObject;
  bitmap->pixels.assign(1, 0);
  bitmap->surface = {bitmap->pixels.data(), 1, 1};
  return {RegisterLocked(t, Kind::Pen, black, true), RegisterLocked(t, Kind::Pen, nullPen, true),
          RegisterLocked(t, Kind::Brush, white, true),
          RegisterLocked(t, Kind::Brush, nullBrush, true),
          RegisterLocked(t, Kind::Bitmap, bitmap, true)};
}

const Stock& TheStock() {
  static const Stock stock = MakeStock();
  return stock;
}

}  // namespace

// Index -1 is the default bitmap of a new memory device context.
HGDIOBJ StockObject(int index) {
  const Stock& s = TheStock();
  switch (index) {
    case BLACK_PEN: return s.blackPen;
    case NULL_PEN: return s.nullPen;
    case WHITE_BRUSH: return s.whiteBrush;
    case NULL_BRUSH: return s.nullBrush;
    case -1: return s.bitmap;
    default: return nullptr;
  }
}

}  // namespace gdi
