// Storage a drawing thread keeps from call to call, so that a figure drawn
// again allocates and works out nothing it had the last time: the rows of an
// ellipse of the same size, a polygon fill's edge lists, a path's figures.
//
// A function keeps its storage in a `thread_local Reusable<T>` and works in
// it through a `Lease<T>`, an object its caller owns. A view into the
// storage is good for as long as the lease lives, and no longer. A lease
// taken while another holds the same storage (a figure drawn while drawing
// another, as a wide pen's round caps are) gets a T of its own for its life
// instead, so no holder ever sees its storage change under it.
#pragma once

#include <optional>

namespace tesselo::gdi {

template <class T>
class Lease;

// A thread's reused T, lent to one Lease at a time.
template <class T>
class Reusable {
  friend class Lease<T>;
  T value_{};
  bool lent_ = false;
};

template <class T>
class Lease {
 public:
  explicit Lease(Reusable<T>& from) : from_(from.lent_ ? nullptr : &from) {
    if (from_)
      from_->lent_ = true;
    else
      own_.emplace();
  }
  ~Lease() {
    if (from_) from_->lent_ = false;
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  T& operator*() { return from_ ? from_->value_ : *own_; }
  T* operator->() { return &**this; }

 private:
  Reusable<T>* from_;  // null when the storage was lent already
  std::optional<T> own_;
};

}  // namespace tesselo::gdi
