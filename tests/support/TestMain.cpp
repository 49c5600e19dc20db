#include <gtest/gtest.h>

#include "Core_Core.h"

// Every test binary runs inside a started core, as the engine main routine does.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Core::CoreScope core;
  return RUN_ALL_TESTS();
}
