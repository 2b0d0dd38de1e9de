// The game's own generator: the classic sequence from seed 1, range 0..32767.
#include <gtest/gtest.h>

#include "platform/win/PlatRand.h"

namespace {

// Checks the generator's known values, its repeatability and its range. Its state is shared by the
// whole process, so the fixture seeds it with 1 before each test, which the first test relies on,
// and again afterwards.
class PlatRandTest : public testing::Test {
 protected:
  void SetUp() override { Plat_SRand(1); }
  void TearDown() override { Plat_SRand(1); }
};

TEST_F(PlatRandTest, SeedOneGivesTheClassicSequence) {
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected)
    EXPECT_EQ(Plat_Rand(), value);
}

TEST_F(PlatRandTest, ReseedingRestartsTheSequence) {
  Plat_SRand(1234);
  int first[5];
  for (int& v : first)
    v = Plat_Rand();
  Plat_SRand(1234);
  for (int v : first)
    EXPECT_EQ(Plat_Rand(), v);
}

TEST_F(PlatRandTest, ValuesStayWithin0To32767) {
  // Each extreme starts at the opposite end, so the first value drawn replaces it.
  int lowest = QW_RAND_MAX, highest = 0;
  // 100000 draws over 32768 values are about three for each, so roughly 300 should fall below 100.
  // The fixed seed makes the outcome the same on every run.
  for (int i = 0; i < 100000; ++i) {
    int v = Plat_Rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, QW_RAND_MAX);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, 100);  // the whole range is reached
  EXPECT_GT(highest, QW_RAND_MAX - 100);
}

}  // namespace
