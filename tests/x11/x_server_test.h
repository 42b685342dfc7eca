// A test of this process's windows on a private X server: DISPLAY names it
// (and no headless request stands), and a client connection looks on.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "x_client.h"
#include "xvfb.h"

namespace x11_test {

class XServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb_.name().c_str(), 1);
    unsetenv("TESSELO_HEADLESS");
    client_ = std::make_unique<XClient>(xvfb_.name());
    ASSERT_NE(client_->display(), nullptr);
  }

  Xvfb xvfb_;
  std::unique_ptr<XClient> client_;
};

}  // namespace x11_test
