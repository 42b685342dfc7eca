// The rasterizer's store paths, forced one at a time for tests that hold each
// against the same model.
#include "../gdi/spans.h"
#include "tesselo_testing.h"

extern "C" int TesseloForceStorePath(enum TesseloStorePath path) {
  using tesselo::gdi::StorePath;
  StorePath forced;
  switch (path) {
    case TesseloStoreBest: forced = StorePath::Best; break;
    case TesseloStoreGeneric: forced = StorePath::Generic; break;
    case TesseloStoreSse2: forced = StorePath::Sse2; break;
    case TesseloStoreAvx2: forced = StorePath::Avx2; break;
    default: return 0;
  }
  if (!tesselo::gdi::StorePathRuns(forced)) return 0;
  tesselo::gdi::ForcedStorePath.store(forced, std::memory_order_relaxed);
  return 1;
}
