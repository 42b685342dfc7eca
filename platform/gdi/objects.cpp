#include "objects.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tesselo::gdi {
namespace {

// Handle bits: slot index + 1 in the low 20 bits, the slot's generation above.
constexpr uintptr_t kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
constexpr size_t kMaxSlots = kIndexMask - 1;
// Slots come in chunks that, once made, stay where they are.
constexpr size_t kChunkBits = 12;
constexpr size_t kChunkSlots = size_t{1} << kChunkBits;
constexpr size_t kChunks = (kMaxSlots + kChunkSlots - 1) / kChunkSlots;

// A slot's state in one word, so that a lookup reads it at once: the
// generation in the high 32 bits, then the kind, then the live and stock flags.
constexpr uint64_t kLive = 1, kStock = 2;
constexpr uint64_t TagOf(uint32_t generation, Kind kind, uint64_t flags) {
  return (uint64_t{generation} << 32) | (uint64_t(kind) << 8) | flags;
}
constexpr uint32_t GenerationOf(uint64_t tag) { return uint32_t(tag >> 32); }
constexpr Kind KindOf(uint64_t tag) { return Kind((tag >> 8) & 0xFF); }

struct Slot {
  std::atomic<void*> object{nullptr};
  std::atomic<uint64_t> tag{TagOf(1, Kind::Pen, 0)};
};

// The handle table. Owned by this file. Registering and unregistering hold
// `mutex`; lookups take no lock: they read a slot's tag, its object and the
// tag again, and a slot that changed in between is taken as not found. It is
// never destroyed, so a thread still drawing while the process exits finds it.
struct Table {
  std::mutex mutex;
  std::atomic<Slot*> chunks[kChunks] = {};
  size_t used = 0;  // slots handed out so far, under mutex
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

Slot* SlotAt(Table& t, size_t index) {
  Slot* chunk = t.chunks[index >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? chunk + (index & (kChunkSlots - 1)) : nullptr;
}

// The live slot a handle names and its tag, or null.
Slot* SlotOf(Table& t, HGDIOBJ handle, uint64_t& tag) {
  auto bits = reinterpret_cast<uintptr_t>(handle);
  size_t index = (bits & kIndexMask);
  if (index == 0 || index > kMaxSlots) return nullptr;
  Slot* slot = SlotAt(t, index - 1);
  if (!slot) return nullptr;
  tag = slot->tag.load(std::memory_order_acquire);
  if (!(tag & kLive) || uintptr_t{GenerationOf(tag)} != (bits >> kIndexBits)) return nullptr;
  return slot;
}

HGDIOBJ RegisterLocked(Table& t, Kind kind, void* object, bool stock) {
  size_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.used >= kMaxSlots) return nullptr;
    index = t.used;
    std::atomic<Slot*>& chunk = t.chunks[index >> kChunkBits];
    if (!chunk.load(std::memory_order_relaxed))
      chunk.store(new Slot[kChunkSlots], std::memory_order_release);
    ++t.used;
  }
  Slot& slot = *SlotAt(t, index);
  const uint32_t generation = GenerationOf(slot.tag.load(std::memory_order_relaxed));
  slot.object.store(object, std::memory_order_relaxed);
  slot.tag.store(TagOf(generation, kind, kLive | (stock ? kStock : 0)), std::memory_order_release);
  if (!stock) ++t.live;
  return HandleOf(index, generation);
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
  uint64_t tag;
  Slot* slot = SlotOf(t, handle, tag);
  if (!slot || (tag & kStock)) return;
  uint32_t generation = (GenerationOf(tag) + 1) & 0x7FFFF;
  if (generation == 0) generation = 1;
  slot->tag.store(TagOf(generation, Kind::Pen, 0), std::memory_order_release);
  slot->object.store(nullptr, std::memory_order_relaxed);
  t.free.push_back(static_cast<size_t>(reinterpret_cast<uintptr_t>(handle) & kIndexMask) - 1);
  --t.live;
}

void* Lookup(HGDIOBJ handle, Kind kind) {
  Table& t = TheTable();
  uint64_t tag;
  Slot* slot = SlotOf(t, handle, tag);
  if (!slot || KindOf(tag) != kind) return nullptr;
  void* object = slot->object.load(std::memory_order_acquire);
  // Unregistered (and perhaps given out again) while being read: not found.
  if (slot->tag.load(std::memory_order_acquire) != tag) return nullptr;
  return object;
}

bool IsStock(HGDIOBJ handle) {
  Table& t = TheTable();
  uint64_t tag;
  return SlotOf(t, handle, tag) && (tag & kStock);
}

size_t LiveObjectCount() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.live;
}

HGDIOBJ StockObject(int index);

namespace {

struct Stock {
  HGDIOBJ blackPen, nullPen, whiteBrush, nullBrush, bitmap, font;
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
  auto* font = new FontObject{0};
  return {RegisterLocked(t, Kind::Pen, black, true), RegisterLocked(t, Kind::Pen, nullPen, true),
          RegisterLocked(t, Kind::Brush, white, true),
          RegisterLocked(t, Kind::Brush, nullBrush, true),
          RegisterLocked(t, Kind::Bitmap, bitmap, true), RegisterLocked(t, Kind::Font, font, true)};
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
    case SYSTEM_FONT: return s.font;
    case -1: return s.bitmap;
    default: return nullptr;
  }
}

}  // namespace tesselo::gdi
