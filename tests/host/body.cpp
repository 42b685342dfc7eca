/*
 * Keeps one replaceable callable for RunDemo, which does nothing while unset.
 */
#include "body.h"

#include "tesselo.h"

namespace {
std::function<void()> Body;
}  // namespace

extern "C" void RunDemo(void) {
  if (Body) Body();
}

void SetBody(std::function<void()> body) { Body = std::move(body); }
