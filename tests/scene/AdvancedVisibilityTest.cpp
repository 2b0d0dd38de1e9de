// Advanced visibility: sampling the "Visibility" pairs into 16 sectors, the nearest
// angle search, and the distance read off the sector polygon for a direction.
#include "scene/advancedvisibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scene/property.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

CAdvancedVisibility Loaded(const std::vector<std::string>& values) {
  CPropertySet set;
  set.Add("Name", "ignored");
  for (const std::string& v : values)
    set.Add("Visibility", v.c_str());
  CAdvancedVisibility vis;
  vis.Load(&set);
  return vis;
}

std::string Value(float angle, float distance) { return std::to_string(angle) + " " + std::to_string(distance); }

TEST(AdvancedVisibility, SectorDistancesFromTheGivenPairs) {
  struct Case {
    const char* what;
    std::vector<std::string> values;
    std::vector<std::pair<int, float>> sectors;  // sector index, distance
  } cases[] = {
      // One pair: every sector gets its distance (the angle 0.3 lies on no sector).
      {"single", {"0.3 500"}, {{0, 500}, {3, 500}, {9, 500}, {15, 500}}},
      // Angles 0 and pi, stored as -pi/2 and pi/2: sector 0 is halfway between.
      {"two", {Value(0, 100), Value(kPi, 300)}, {{0, 200}, {4, 300}, {12, 100}, {8, 200}}},
      // A single pair whose angle, less pi/2, is exactly sector 4's (pi in single
      // precision): its own distance, also on that sector.
      {"on a sector", {"3.1415927 700"}, {{4, 700}, {0, 700}, {12, 700}}},
      // Two pairs at one angle, on a sector: the two count alike there.
      {"both on a sector", {"3.1415927 100", "3.1415927 300"}, {{4, 200}}},
  };
  for (const Case& c : cases) {
    const CAdvancedVisibility vis = Loaded(c.values);
    EXPECT_TRUE(vis.IsEnabled()) << c.what;
    for (const auto& [sector, distance] : c.sectors)
      EXPECT_NEAR(vis.GetSector(sector).fDistance, distance, 0.05f) << c.what << " sector " << sector;
    const auto& s3 = vis.GetSector(3);
    EXPECT_NEAR(s3.fCos, std::cos(3 * kPi / 8), 1e-6f);
    EXPECT_NEAR(s3.fSin, std::sin(3 * kPi / 8), 1e-6f);
  }
}

TEST(AdvancedVisibility, NoVisibilityPropertiesDisable) {
  CAdvancedVisibility vis = Loaded({"0.3 500"});
  CPropertySet none;
  none.Add("VisibleDistance", "100");
  vis.Load(&none);
  EXPECT_FALSE(vis.IsEnabled());
  EXPECT_FLOAT_EQ(vis.GetSector(5).fDistance, 500);  // the sectors keep their values
  EXPECT_FALSE(CAdvancedVisibility().IsEnabled());
}

TEST(AdvancedVisibility, NearestAnglesKeepTheTwoClosest) {
  const SAngleDistance pairs[] = {{0, 3.0f}, {0, 1.0f}, {0, 0.2f}, {0, -3.0f}, {0, 0.1f}};
  int a = -1, b = -1;
  FindNearestAngles(0, pairs, 5, &a, &b);
  EXPECT_EQ(std::min(a, b), 2);
  EXPECT_EQ(std::max(a, b), 4);
  FindNearestAngles(0, pairs, 1, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // 3.0 and -3.0 are 0.28 apart across pi.
  EXPECT_NEAR(AngleDistance(3.0f, -3.0f), 2 * kPi - 6, 1e-5f);
  EXPECT_NEAR(AngleDistance(0.5f, 0.25f), 0.25f, 1e-6f);
}

TEST(AdvancedVisibility, DistanceForADirection) {
  const CAdvancedVisibility even = Loaded({"0.3 500"});
  const CAdvancedVisibility two = Loaded({Value(0, 100), Value(kPi, 300)});
  struct Case {
    const char* what;
    const CAdvancedVisibility* vis;
    QVec3 direction;
    float want;
  } cases[] = {
      {"along a sector", &even, {10, 0, 0}, 500},
      {"along a sector, any length and height", &even, {0, -3, 50}, 500},
      // Between two sectors of one distance the polygon edge is nearer than the corners.
      {"between sectors", &even, {std::cos(kPi / 16), std::sin(kPi / 16), 0}, 500 * std::cos(kPi / 16)},
      {"sector 4 direction", &two, {0, 1, 0}, 300},
      {"sector 12 direction", &two, {0, -1, 0}, 100},
      // Straight above or below: no horizontal part, the largest sector distance.
      {"vertical", &two, {0, 0, 5}, 300},
      {"zero", &even, {0, 0, 0}, 500},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.vis->GetDistance(c.direction), c.want, 0.1f) << c.what;
}

TEST(AdvancedVisibilityDeathTest, ValueWithoutBlankIsFatal) {
  EXPECT_EXIT(Loaded({"0.3 500", "0.5"}), testing::ExitedWithCode(1),
              "advancedvisibility:46> Invalid property for advanced visibility");
}

}  // namespace
