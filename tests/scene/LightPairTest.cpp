// Light pairs and the five light constants in object space.
#include "scene/lightpair.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Weights of 0.3 and 0.7 go in before Set so that reading back 1 and 0 proves Set restores the
// starting weights. Its first argument becomes the position of both lights, and the third is the
// second light's colour.
TEST(LightPair, ConstructionAndSet) {
  CLightPair pair;
  EXPECT_FLOAT_EQ(pair.GetWeight(0), 1);
  EXPECT_FLOAT_EQ(pair.GetWeight(1), 0);
  pair.SetWeights(0.3f, 0.7f);
  pair.Set({1, 2, 3}, {10, 20, 30}, {40, 50, 60});
  EXPECT_EQ(pair.m_vFirstPosition, QVec3(1, 2, 3));
  EXPECT_EQ(pair.m_vSecondPosition, QVec3(1, 2, 3));
  EXPECT_FLOAT_EQ(pair.GetWeight(0), 1);
  EXPECT_FLOAT_EQ(pair.GetWeight(1), 0);
  EXPECT_EQ(pair.m_vSecondColour, QVec3(40, 50, 60));
}

// Rows 0 and 1 are unit vectors from the object to each light, turned into object space, so the
// offset case gives (3, -4, 0) - (3, 0, 0) = (0, -4, 0), then (0, -1, 0).
TEST(LightPair, ConstantsInObjectSpace) {
  QMatrix identity, quarter;
  MatrixIdentity(&identity);
  MatrixRotationZ(&quarter, std::numbers::pi_v<float> / 2);  // object x axis points along world y
  struct Case {
    const char* what;
    QVec3 first, second, object;
    const QMatrix* rotation;
    uint8_t level;
    float want[5][4];
  } cases[] = {
      {"identity", {0, 0, 10}, {5, 0, 0}, {0, 0, 0}, &identity, 128,
       {{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0.5f, 0, 0}, {0.25f, 0, 2, 0}, {0.25f, 0, 2, 1}}},
      {"offset object, half level", {3, 0, 10}, {3, -4, 0}, {3, 0, 0}, &identity, 64,
       {{0, 0, 1, 1}, {0, -1, 0, 1}, {1, 0.5f, 0, 0}, {0.25f, 0, 2, 0}, {0.25f, 0, 2, 0.5f}}},
      {"turned object", {0, 7, 0}, {-7, 0, 0}, {0, 0, 0}, &quarter, 128,
       {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0.5f, 0, 0}, {0.25f, 0, 2, 0}, {0.25f, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    CLightPair pair;
    // The positions are assigned directly because Set would put both lights in one place.
    pair.m_vFirstPosition = c.first;
    pair.m_vSecondPosition = c.second;
    // Colours are divided by 128, so 32, 0, 256 becomes 0.25, 0, 2; the level does likewise, 64
    // giving 0.5.
    pair.m_vFirstColour = QVec3(128, 64, 0);
    pair.m_vSecondColour = QVec3(32, 0, 256);
    float got[5][4];
    ComputeObjectLightConstants(got, pair, c.object, *c.rotation, c.level);
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[r][k], c.want[r][k], 1e-6f) << c.what << " c" << 36 + r << "[" << k << "]";
  }
}

}  // namespace
