#include "matrix/number_generator.h"

#include <gtest/gtest.h>

namespace matrix {
namespace {

TEST(NumberGeneratorTest, KnownSequenceFromSeedZero) {
  SeedGenerator(0);
  const std::uint32_t expected[] = {0, 1, 43, 10, 13, 33, 15, 8};
  for (std::uint32_t value : expected)
    EXPECT_EQ(DrawBelow(50), value);
}

TEST(NumberGeneratorTest, DrawsReachBothEndsOfTheRange) {
  // Seed 0 is followed by seed 1, which draws the bottom of the range.
  SeedGenerator(0);
  EXPECT_EQ(DrawBelow(50), 0u);
  // 1298181734 * 134775813 + 1 is 0xFFFFFFFF modulo 2^32, the largest seed there is.
  SeedGenerator(1298181734u);
  EXPECT_EQ(DrawBelow(50), 49u);
  SeedGenerator(1298181734u);
  EXPECT_EQ(DrawBelow(0xFFFFFFFFu), 0xFFFFFFFEu);
}

}  // namespace
}  // namespace matrix
