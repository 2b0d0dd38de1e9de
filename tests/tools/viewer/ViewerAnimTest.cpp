// The viewer's "anim" mode: its argument, and the sample game's skinned figure
// rendered mid-walk, seen from the side so that the swing of the legs shows.
#include "tools/viewer/ViewerAnim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>

#include "ViewerTestSupport.h"

namespace {

TEST(ViewerAnimArgs, ModelAnimationAndTime) {
  const struct {
    const char* argument;
    bool ok;
    const char* model;
    const char* animation;
    float seconds;
  } cases[] = {
      {"Characters\\Figure\\Figure,Characters\\Figure\\Figure_Walk.ban,0.25", true, "Characters\\Figure\\Figure",
       "Characters\\Figure\\Figure_Walk.ban", 0.25f},
      {"A,B.ban", true, "A", "B.ban", 0},
      {"A", false, "", "", 0},
      {",B.ban", false, "", "", 0},
      {"A,", false, "", "", 0},
      {"A,B.ban,soon", false, "", "", 0},
      {"A,B.ban,-1", false, "", "", 0},
  };
  for (const auto& c : cases) {
    std::string model, animation;
    float seconds = -5;
    EXPECT_EQ(ParseViewerAnimArgument(c.argument, &model, &animation, &seconds), c.ok) << c.argument;
    if (c.ok) {
      EXPECT_EQ(model, c.model);
      EXPECT_EQ(animation, c.animation);
      EXPECT_FLOAT_EQ(seconds, c.seconds);
    }
  }
  ASSERT_NE(FindViewerMode("anim"), nullptr);
  EXPECT_EQ(FindViewerMode("anim")->open("no time,given,x"), nullptr);
}

constexpr uint32_t kBackground = kViewerBackground;

class ViewerAnim : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildSkinnedFigure); }
  // The figure from its left side (camera on +x).
  std::vector<uint32_t> Render(const char* mode, const char* argument) {
    return RenderMode(mode, argument, std::numbers::pi_v<float> / 2);
  }
  // Width of the lowest sixth of the drawn figure: how far apart the feet are.
  static int FootSpan(const std::vector<uint32_t>& p) {
    int top = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (p[y * 800 + x] != kBackground) {
          top = top < 0 ? y : top;
          bottom = y;
        }
    int lo = 800, hi = -1;
    for (int y = bottom - (bottom - top) / 6; top >= 0 && y <= bottom; ++y)
      for (int x = 0; x < 800; ++x)
        if (p[y * 800 + x] != kBackground)
          lo = std::min(lo, x), hi = std::max(hi, x);
    return hi - lo + 1;
  }

};

TEST_F(ViewerAnim, FigureMidWalkStandsInTheMiddleWithItsLegsApart) {
  std::vector<uint32_t> rest = Render("model", "Characters\\Figure\\Figure");
  std::vector<uint32_t> walk =
      Render("anim", "Characters\\Figure\\Figure,Characters\\Figure\\Figure_Walk.ban,0.25");
  ASSERT_EQ(walk.size(), 800u * 600u);
  ASSERT_EQ(rest.size(), 800u * 600u);
  // The body is drawn where the figure stands.
  EXPECT_NE(walk[300 * 800 + 400], kBackground);
  EXPECT_EQ(walk[5 * 800 + 5], kBackground);
  // A quarter into the stride the legs swing half a radian each way: the feet,
  // side by side at rest, are far apart.
  int restSpan = FootSpan(rest), walkSpan = FootSpan(walk);
  EXPECT_GT(restSpan, 0);
  EXPECT_GT(walkSpan, 2 * restSpan) << restSpan << " " << walkSpan;
}

}  // namespace

namespace {

TEST(ViewerResAnimArgs, ListModelAnimationAndTime) {
  std::string list, model, animation;
  float seconds = -1;
  ASSERT_TRUE(ParseViewerResAnimArgument("General\\Config\\res.xml,figure,figure_walk,0.5", &list, &model,
                                         &animation, &seconds));
  EXPECT_EQ(list, "General\\Config\\res.xml");
  EXPECT_EQ(model, "figure");
  EXPECT_EQ(animation, "figure_walk");
  EXPECT_FLOAT_EQ(seconds, 0.5f);
  EXPECT_FALSE(ParseViewerResAnimArgument("res.xml,figure", &list, &model, &animation, &seconds));
  EXPECT_FALSE(ParseViewerResAnimArgument(",figure,walk", &list, &model, &animation, &seconds));
}

// The whole sample game: its resource list names the figure and its walk.
bool BuildWholeSampleGame(const SSampleGame& game) { return BuildSampleGame(game); }

class ViewerResAnim : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildWholeSampleGame); }
};

TEST_F(ViewerResAnim, FigureFoundByResourceNameWalksAsFromItsFiles) {
  const float side = std::numbers::pi_v<float> / 2;
  std::vector<uint32_t> byName = RenderMode("resanim", "General\\Config\\res.xml,FIGURE,Figure_Walk,0.25", side);
  std::vector<uint32_t> byFile =
      RenderMode("anim", "Characters\\Figure\\Figure,Characters\\Figure\\Figure_Walk.ban,0.25", side);
  ASSERT_EQ(byName.size(), 800u * 600u);
  EXPECT_NE(byName[300 * 800 + 400], kBackground);
  EXPECT_TRUE(byName == byFile) << "the resources hold the same model and walk as the files";
  EXPECT_EQ(FindViewerMode("resanim")->open("General\\Config\\res.xml,figure,no_such_walk"), nullptr);
}

}  // namespace
