// Drawing objects and their handles: pens, brushes, bitmaps, device contexts.
//
// A handle is an index into one process-wide table with a generation count,
// so a stale or made-up handle is refused instead of dereferenced. Objects
// may be made on one thread and deleted on another: the table's changes take
// its own lock, and lookups take none.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "surface.h"

namespace tesselo::gdi {

enum class Kind : unsigned char { Pen, Brush, Bitmap, Dc, Font };

struct PenObject {
  PenState pen;
};

struct BrushObject {
  BrushState brush;
};

// A font of the layer's family at a size in pixels (0 the default size).
struct FontObject {
  int size = 0;
};

struct BitmapObject {
  std::vector<uint32_t> pixels;
  Surface surface;
  int selections = 0;  // device contexts that hold it selected
};

struct DcObject;  // dc.h

HGDIOBJ Register(Kind kind, void* object);
// Removes the handle from the table; the caller frees the object.
void Unregister(HGDIOBJ handle);
// The object behind a live handle of that kind, or null.
void* Lookup(HGDIOBJ handle, Kind kind);
// Whether a handle names one of the stock objects, which are never deleted.
bool IsStock(HGDIOBJ handle);
// Live objects made by the program (stock objects not counted).
size_t LiveObjectCount();
// A stock object by its GetStockObject index; -1 is the 1 x 1 bitmap that a
// new memory device context holds.
HGDIOBJ StockObject(int index);

inline DcObject* LookupDc(HDC dc) {
  return static_cast<DcObject*>(Lookup(reinterpret_cast<HGDIOBJ>(dc), Kind::Dc));
}
inline BitmapObject* LookupBitmap(HGDIOBJ h) {
  return static_cast<BitmapObject*>(Lookup(h, Kind::Bitmap));
}

}  // namespace tesselo::gdi
