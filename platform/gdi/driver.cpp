// Linking drivers into a device context's chain and out of it.
#include "driver.h"

namespace tesselo::gdi {

void LinkDriver(Driver*& head, Driver& driver) {
  if (driver.linked_) return;
  Driver** at = &head;
  while ((*at)->rank_ > driver.rank_) at = &(*at)->next_;
  driver.next_ = *at;
  *at = &driver;
  driver.linked_ = true;
}

void UnlinkDriver(Driver*& head, Driver& driver) {
  if (!driver.linked_) return;
  Driver** at = &head;
  while (*at != &driver) at = &(*at)->next_;
  *at = driver.next_;
  driver.next_ = nullptr;
  driver.linked_ = false;
}

}  // namespace tesselo::gdi
