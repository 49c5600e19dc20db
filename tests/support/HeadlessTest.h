#pragma once

#include <gtest/gtest.h>

#include "OS_Events.h"
#include "OS_Headless.h"

// Every test starts from a quiet headless machine: no keys, pointer at the
// origin, the default screen, no queued events and no pending quit.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OS::Headless::Reset();
    while (!OS::PumpEvents()) {
    }
  }
  void TearDown() override { OS::Headless::Reset(); }
};
