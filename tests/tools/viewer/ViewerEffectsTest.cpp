// The viewer's "effects" mode over the sample game's effect textures: its
// argument, the switched-off television, the red-only tint and the smoke.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerEffects.h"

namespace {

bool BuildEffectsGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildEffectTextures(game); }

class ViewerEffects : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildEffectsGame); }
};

// Shift 16 gives red, 8 green and 0 blue; for 0x303840 these are 0x30, 0x38 and 0x40.
int ChannelViewerEffects(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

TEST(ViewerEffectsArgument, ReadsNameAndTime) {
  SViewerEffectsArgs a;
  ASSERT_TRUE(ParseViewerEffectsArgument("smoke,2.5", &a));
  EXPECT_EQ(a.name, "smoke");
  EXPECT_FLOAT_EQ(a.seconds, 2.5f);
  // The struct still holds 2.5 from the parse above, so this also proves that a missing time is
  // set to 1.
  ASSERT_TRUE(ParseViewerEffectsArgument("lightning", &a));
  EXPECT_EQ(a.name, "lightning");
  EXPECT_FLOAT_EQ(a.seconds, 1);
  // A comma must be followed by a finite time that is not negative, and names match case exactly.
  for (const char* bad : {"", "fire", "smoke,", "smoke,-1", "smoke,x", "smoke,1,2", "tv,nan", "Smoke,1"})
    EXPECT_FALSE(ParseViewerEffectsArgument(bad, &a)) << bad;
}

TEST_F(ViewerEffects, TelevisionSwitchedOffIsBlack) {
  const std::vector<uint32_t> p = RenderMode("effects", "tv,0.7", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  for (int x : {0, 400, 799})
    for (int y : {0, 300, 599})
      EXPECT_EQ(p[y * 800 + x] & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(ViewerEffects, TintRaisesOnlyRed) {
  const std::vector<uint32_t> p = RenderMode("effects", "tint,0.3", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  const uint32_t c = p[300 * 800 + 400];
  // The background is 0x303840: red has to pass 88 (48 + 40), while green and blue must keep their
  // exact background values.
  EXPECT_GT(ChannelViewerEffects(c, 16), 0x30 + 40);
  EXPECT_EQ(ChannelViewerEffects(c, 8), 0x38);
  EXPECT_EQ(ChannelViewerEffects(c, 0), 0x40);
}

TEST_F(ViewerEffects, SmokeDarkensTheMiddle) {
  const std::vector<uint32_t> p = RenderMode("effects", "smoke,3", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Counts by blue, the background's strongest channel at 0x40; below 0x30 a pixel has lost at
  // least 17 levels. The box holds 90000 pixels.
  int dark = 0;
  for (int y = 150; y < 450; ++y)
    for (int x = 250; x < 550; ++x)
      dark += ChannelViewerEffects(p[y * 800 + x], 0) < 0x30;
  EXPECT_GT(dark, 2000);
  // Near the corner the smoke must leave the background untouched.
  EXPECT_EQ(p[5 * 800 + 5], kViewerBackground);
}

TEST_F(ViewerEffects, EveryEffectOpens) {
  for (const char* name : {"flash", "feathers", "shadow", "wake", "turbulence", "splash", "lightning"}) {
    // The joined string lives until the whole statement ends, so its c_str() stays valid during
    // RenderMode.
    const std::vector<uint32_t> p = RenderMode("effects", (std::string(name) + ",1").c_str(), 0);
    EXPECT_EQ(p.size(), 800u * 600u) << name;
  }
}

}  // namespace
