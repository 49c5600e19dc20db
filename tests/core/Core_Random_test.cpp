/*
 * Pins the numbers Core::Random gives: a default generator runs as if seeded with 1, and values
 * stay between 0 and MaxValue.
 */
#include <gtest/gtest.h>

#include "Core_Random.h"

TEST(Random, ClassicSequenceFromSeedOne) {
  Core::Random random;
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(random.Next(), value);
}

TEST(Random, StaysInFifteenBitsAndReseeds) {
  Core::Random random(12345);
  for (int i = 0; i < 100000; ++i) {
    const int value = random.Next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, Core::Random::MaxValue);
  }
  random.Seed(1);
  EXPECT_EQ(random.Next(), 41);
}
