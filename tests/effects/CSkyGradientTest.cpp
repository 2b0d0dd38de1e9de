// The sky gradient: the rows of the strip for views of different pitch (the table),
// and the strip on real pixels for a level view.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CSkyGradient.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

using SColor = CSkyGradient::SColor;
constexpr SColor kTop{58, 134, 213, 255};
constexpr SColor kHorizon{127, 229, 247, 255};

bool Same(const SColor& a, const SColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A view pitched by `degrees` (up positive) toward +y, turned by `yaw` about z.
QVec3 Pitched(float degrees, float yaw = 0.3f) {
  const float p = degrees * 3.14159265f / 180;
  return QVec3(std::cos(p) * std::sin(yaw), std::cos(p) * std::cos(yaw), std::sin(p));
}

// The band colour at f of the way from its top: each part rounded on its own.
SColor Band(const SColor& a, const SColor& b, float f) {
  auto part = [f](int x, int y) { return static_cast<uint8_t>(std::lround(x * f) + std::lround(y * (1 - f))); };
  return {part(a.r, b.r), part(a.g, b.g), part(a.b, b.b), part(a.a, b.a)};
}

struct SRowCase {
  const char* name;
  QVec3 view;
  std::vector<CSkyGradient::SRow> rows;
};

TEST(SkyGradient, RowsByPitch) {
  // The pitch whose horizon line lies at 1990.
  const float down1990 = (1990.0f - 2048) / 512 * 90;
  const float f1920 = (1920 - (1990 - 84.48f)) / 84.48f;
  const float up2200 = (2200.0f - 2048) / 512 * 90;  // band runs past the screen bottom
  const SRowCase cases[] = {
      {"level", Pitched(0), {{1920, kTop}, {1963.52f, kTop}, {2048, kHorizon}, {2176, kHorizon}}},
      {"45 up: all top colour", Pitched(45), {{1920, kTop}, {2176, kTop}}},
      {"45 down: all horizon colour", Pitched(-45), {{1920, kHorizon}, {2176, kHorizon}}},
      {"horizon at 1990", Pitched(down1990), {{1920, Band(kHorizon, kTop, f1920)}, {1990, kHorizon}, {2176, kHorizon}}},
      {"horizon below the screen",
       Pitched(up2200),
       {{1920, kTop}, {2200 - 84.48f, kTop}, {2176, Band(kTop, kHorizon, (2200 - 2176) / 84.48f)}}},
      // A vertical view has no horizontal part: the horizon goes beyond the edge.
      {"straight up", QVec3(0, 0, 1), {{1920, kTop}, {2176, kTop}}},
      {"straight down", QVec3(0, 0, -2), {{1920, kHorizon}, {2176, kHorizon}}},
  };
  CSkyGradient sky;
  for (const SRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSkyGradient::SRow rows[CSkyGradient::kMaxRows];
    const int n = sky.BuildRows(c.view, rows);
    ASSERT_EQ(n, static_cast<int>(c.rows.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(rows[i].y, c.rows[i].y, 0.02f) << i;
      EXPECT_TRUE(Same(rows[i].color, c.rows[i].color))
          << i << ": " << int(rows[i].color.r) << "," << int(rows[i].color.g) << "," << int(rows[i].color.b);
    }
  }
  EXPECT_NEAR(CSkyGradient::HorizonY(Pitched(0)), 2048, 1e-3f);
  EXPECT_NEAR(CSkyGradient::HorizonY(Pitched(45)), 2304, 0.05f);
  EXPECT_NEAR(CSkyGradient::HorizonY(Pitched(-45)), 1792, 0.05f);
}

TEST(SkyGradient, ColorsAreKept) {
  CSkyGradient sky;
  EXPECT_TRUE(Same(sky.GetTopColor(), kTop));
  EXPECT_TRUE(Same(sky.GetHorizonColor(), kHorizon));
  sky.SetColors({1, 2, 3, 4}, {5, 6, 7, 8});
  EXPECT_TRUE(Same(sky.GetTopColor(), SColor{1, 2, 3, 4}));
  EXPECT_TRUE(Same(sky.GetHorizonColor(), SColor{5, 6, 7, 8}));
}

class SkyGradientDraw : public CSkyWorld {};

// The halved colours come back doubled: 213 draws as 212, 247 as 246.
TEST_F(SkyGradientDraw, LevelViewOnPixels) {
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0, 0);
  SetZBufferState(false, false);
  g_Engine.pDevice->ResetCounters();
  CSkyGradient sky;
  sky.Render(Pitched(0));
  const std::vector<uint32_t> p = Pixels();
  for (int x : {2, 400, 797}) {
    ExpectColour(At(p, x, 2), 58, 134, 212, "top of the screen");
    ExpectColour(At(p, x, Row(1963.52f) - 2), 58, 134, 212, "just above the band");
    ExpectColour(At(p, x, Row(2048) + 2), 126, 228, 246, "just below the horizon line");
    ExpectColour(At(p, x, 597), 126, 228, 246, "bottom");
    // Half way through the band, half way between the colours.
    ExpectColour(At(p, x, Row(2048 - 42.24f)), 92, 181, 229, "middle of the band", 3);
  }
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 1u);
}

}  // namespace
