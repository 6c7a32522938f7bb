/*
 * Checks that equal seeds give equal sequences, that drawn values stay within their ranges, and
 * what empty ranges return.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

namespace sky {

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.nextU32(), b.nextU32());
  // Nothing has been drawn from c yet, so this compares the first value of seed 42 with the first
  // of seed 43.
  EXPECT_NE(Random(42).nextU32(), c.nextU32());
}

TEST(Random, FloatRangesIncludeBothEndsIntRangesExcludeTheTop) {
  Random r(7);
  bool sawTopInt = false;
  for (int i = 0; i < 20000; ++i) {
    float f = r.range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    int k = r.range(0, 3);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3);
    sawTopInt |= k == 2;
  }
  EXPECT_TRUE(sawTopInt);
  EXPECT_EQ(r.range(0.7f, 0.7f), 0.7f);
  EXPECT_EQ(r.range(5, 5), 5);  // empty int range yields the minimum
  EXPECT_EQ(r.range(5, 2), 5);
}

}  // namespace sky
