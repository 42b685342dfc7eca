// Reused per-thread storage: one holder at a time sees it, a nested holder
// works in storage of its own, and the storage comes back when a lease ends.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/scratch.h"

namespace gdi = tesselo::gdi;

namespace {

TEST(Scratch, NestedLeasesNeverShareAndTheStorageComesBack) {
  gdi::Reusable<std::vector<int>> kept;
  const int* first = nullptr;
  {
    gdi::Lease<std::vector<int>> outer(kept);
    outer->assign(1000, 7);
    first = outer->data();
    {
      gdi::Lease<std::vector<int>> inner(kept);  // as a figure drawn inside another
      EXPECT_TRUE(inner->empty());
      inner->assign(5000, 9);
    }
    ASSERT_EQ(outer->size(), 1000u);  // untouched by the nested holder
    EXPECT_EQ((*outer)[999], 7);
    EXPECT_EQ(outer->data(), first);
  }
  gdi::Lease<std::vector<int>> again(kept);  // the kept storage, as the last holder left it
  EXPECT_EQ(again->data(), first);
  EXPECT_EQ(again->size(), 1000u);
}

}  // namespace
