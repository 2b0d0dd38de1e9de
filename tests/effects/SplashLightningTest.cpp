// The splash rings and droplets, the splash emitter's settings, and the
// lightning: the staggered droplets and rings, the droplet's arc and fade, a frame
// step that hides everything, restarting; bolts from dummy pairs, the waits, the
// flash's alpha ramp, culling, the sprite-sheet frames, the texture folder prefix
// and a bolt on pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "effects/CLightningStrike.h"
#include "effects/CRingWaves.h"
#include "platform/win/PlatRand.h"
#include "scene/property.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

const QVec3 kSplashEye(0, -500, 0), kSplashTarget(0, -499, 0);

class SplashLightning : public CSmallFxWorld {
 protected:
  void SetUp() override {
    CSmallFxWorld::SetUp();
    Plat_SRand(1);
  }
  bool InitRiverSplash(CRingWaves& waves) {
    return waves.Init(100, 200, 10, 10, 10, "water_splatter", "water_wave");
  }
  void Step(CRingWaves& waves, float dt) { waves.UpdateAndRender(m_mTopDown, kSplashEye, kSplashTarget, dt); }
  // The lightning sheet: 4 columns, 2 rows of white.
  void LightningSheet() {
    SArgbImage white{16, 8, std::vector<uint32_t>(128, 0xFFFFFFFFu)};
    Data("Effects\\Textures\\lightning.tga", WriteTga(white, true));
  }
};

TEST_F(SplashLightning, DropletsAndRingsStartOneAfterAnother) {
  LoadTextures();
  CRingWaves waves;
  ASSERT_TRUE(InitRiverSplash(waves));
  // Droplet j of every group shows 0.01 j after droplet 0; ring k 0.5 k after ring 0.
  const struct {
    float at;
    int droplets, rings;
  } cases[] = {{0.001f, 10, 1}, {0.0105f, 20, 1}, {0.0805f, 90, 1}, {0.0905f, 100, 1}, {0.6f, 100, 2},
               {0.99f, 100, 2},  {1.01f, 100, 2},  {1.1f, 100, 2},   {1.16f, 90, 2},    {1.3f, 0, 2},
               {1.99f, 0, 1},    {2.01f, 0, 0}};
  float t = 0;
  for (const auto& c : cases) {
    Step(waves, c.at - t);
    t = c.at;
    EXPECT_EQ(waves.GetDrawnCount(), c.droplets) << c.at;
    EXPECT_EQ(waves.GetRingsDrawn(), c.rings) << c.at;
    // Ring 0 stops at 1 s just as ring 2 starts.
    EXPECT_NEAR(waves.GetRing(2).phase, c.at - 1, 1e-4f) << c.at;
    EXPECT_NEAR(waves.GetRing(0).phase, c.at, 1e-4f) << c.at;
  }
  EXPECT_NEAR(waves.GetRing(2).phase, t - 1, 1e-4f);
  // Nothing left to draw: one degenerate triangle keeps the batch from being empty.
  EXPECT_EQ(g_Triangle3D.GetVertices().GetCount(), 3);
  waves.RenderWaves();  // nothing built: nothing drawn
  waves.Restart();
  Step(waves, 0.001f);
  EXPECT_EQ(waves.GetDrawnCount(), 10);
  EXPECT_EQ(waves.GetRingsDrawn(), 1);
}

TEST_F(SplashLightning, RingGrowsToThreeHundredAndFades) {
  LoadTextures();
  CRingWaves waves;
  ASSERT_TRUE(InitRiverSplash(waves));
  Step(waves, 0.5f);
  // Ring 0 at phase 0.5: the 60-unit square scaled by 2.5 about (100, 200).
  const auto& v = g_Triangle3D.GetVertices();
  ASSERT_EQ(v.GetCount(), 12);  // rings 0 and 1 (1 at phase 0)
  EXPECT_NEAR(v[0].x, 100 - 75, 1e-3f);
  EXPECT_NEAR(v[0].y, 200 + 75, 1e-3f);
  EXPECT_EQ(v[0].color >> 24, 128u);  // alpha 64 on the engine scale
  EXPECT_NEAR(v[6].x, 100, 1e-3f);    // ring 1 has not grown yet
}

TEST_F(SplashLightning, DropletPeaksNinetyUpAtAThirdOfItsLife) {
  LoadTextures();
  EXPECT_NEAR(CRingWaves::DropletHeight(0.3849f), 90, 1e-3f);
  EXPECT_NEAR(CRingWaves::DropletHeight(0), 0, 1e-3f);
  EXPECT_NEAR(CRingWaves::DropletHeight(1.1548f), 0, 1e-3f);
  const struct {
    float phase, alpha;
  } cases[] = {{0, 0}, {0.2887f, 64}, {0.5774f, 128}, {0.8661f, 32}, {1.1548f, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(CRingWaves::DropletAlpha(c.phase), c.alpha, 0.1f) << c.phase;
  CRingWaves waves;
  ASSERT_TRUE(InitRiverSplash(waves));
  Step(waves, 0.3849f);
  // Droplet 0 of group 0 is drawn first: its quad centre is 90 up and 80 × 0.3849 out.
  const CRingWaves::SDrawn& q = waves.GetDrawn(0);
  QVec3 centre(0, 0, 0);
  for (const QVec4& c : q.corners)
    centre += QVec3(c.x, c.y, c.z) * 0.25f;
  EXPECT_NEAR(centre.z, 10 + 90, 1e-2f);
  const QVec3 out(centre.x - 100, centre.y - 200, 0);
  EXPECT_NEAR(Vec3Length(&out), 80 * 0.3849f, 1e-2f);
  // A 20 × 20 billboard facing the camera (along +y): right along x, up along z.
  EXPECT_NEAR(q.corners[2].x - q.corners[0].x, 20, 1e-3f);
  EXPECT_NEAR(q.corners[2].z - q.corners[0].z, 20, 1e-3f);
  waves.RenderWaves();
}

TEST_F(SplashLightning, LargeFrameHidesTheWholeSplash) {
  LoadTextures();
  CRingWaves waves;
  ASSERT_TRUE(InitRiverSplash(waves));
  Step(waves, 5);
  EXPECT_EQ(waves.GetDrawnCount(), 0);
  EXPECT_EQ(waves.GetRingsDrawn(), 0);
}

TEST_F(SplashLightning, MissingSplashTexturesLeaveTheEffectsUnused) {
  LoadTextures("water_wave");
  CRingWaves waves;
  EXPECT_FALSE(InitRiverSplash(waves));
  EXPECT_FALSE(waves.IsInitialised());
  Step(waves, 0.1f);  // an unused splash does nothing
  EXPECT_EQ(waves.GetDrawnCount(), 0);
  CSplashEmitter emitter;
  EXPECT_FALSE(emitter.Init(1, 1, 7, 0, 0, 0, 15.748f, 62.992f, 20, "raindrop"));
  EXPECT_FALSE(emitter.IsInitialised());
}

TEST_F(SplashLightning, SplashEmitterKeepsTheRiversSettings) {
  LoadTextures();
  CSplashEmitter emitter;
  ASSERT_TRUE(emitter.Init(1, 1, 7, 10, 20, 30, 15.748f, 62.992f, 20, "drop"));
  EXPECT_TRUE(emitter.IsInitialised());
  EXPECT_EQ(emitter.GetMaximum(), 7);
  EXPECT_GE(emitter.GetBufferCapacity(), 7u);
  EXPECT_EQ(emitter.GetPosition(), QVec3(10, 20, 30));
  EXPECT_EQ(emitter.GetSidewaysSpread(), 15.748f);
  EXPECT_EQ(emitter.GetHeightSpread(), 62.992f);
  EXPECT_EQ(emitter.GetSizeValue(), 20.0f);
  emitter.SetEmitRate(-2);
  EXPECT_EQ(emitter.GetEmitRate(), 0.0f);
  emitter.SetEmitRate(3);
  EXPECT_EQ(emitter.GetEmitRate(), 3.0f);
  emitter.SetSpeedRange(10, 15);
  EXPECT_EQ(emitter.GetSpeedMin(), 10.0f);
  EXPECT_EQ(emitter.GetSpeedMax(), 15.0f);
  emitter.SetPosition(1, 2, 3);
  EXPECT_EQ(emitter.GetPosition(), QVec3(1, 2, 3));
  emitter.Release();
  EXPECT_FALSE(emitter.IsInitialised());
  EXPECT_EQ(emitter.GetTexture(), nullptr);
}

TEST_F(SplashLightning, LightningSheetFramesAndTheFolderPrefix) {
  LightningSheet();
  g_pTextureManager->SetPathPrefix("World\\Textures\\");
  CLightningStrike lightning("Effects\\Textures\\lightning.tga", 4, 2, 0.5f);
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\Textures\\");
  ASSERT_NE(lightning.GetTexture(), nullptr);
  EXPECT_EQ(lightning.GetTexture()->GetWidth(), 16);
  ASSERT_EQ(lightning.GetFrameCount(), 8);
  // Frame 5: row 1, column 1.
  const QVec2 expected[4] = {{0.25f, 0.5f}, {0.25f, 1}, {0.5f, 1}, {0.5f, 0.5f}};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(lightning.GetFrameCorner(5, k), expected[k]) << k;
  EXPECT_EQ(lightning.GetThreshold(), 0.5f);
  CQWLightning cone("Effects\\Textures\\lightning.tga", 4, 2);
  EXPECT_NEAR(cone.GetThreshold(), std::cos(0.6872234f), 1e-6f);
}

TEST_F(SplashLightning, BoltsComeFromPairsWithALightningLoader) {
  LightningSheet();
  CLightningStrike lightning("Effects\\Textures\\lightning.tga", 4, 2, 0.5f);
  CPropertySet loader, plain;
  loader.Add("Loader", "LIGHTNING");
  loader.Add("width", "12.5");
  loader.Add("mintime", "2");
  loader.Add("maxtime", "2");
  loader.Add("visibletime", "1");
  loader.Add("sprite", "3.7");
  plain.Add("Loader", "Unknown");
  const SLightningDummy low{QVec3(0, 0, 10), &plain}, high{QVec3(5, 5, 300), &loader};
  const SLightningDummy level{QVec3(9, 9, 10), &loader};
  const SLightningDummy bare{QVec3(0, 0, 0), nullptr};
  const struct {
    std::vector<SLightningDummy> group;
    bool added;
    QVec3 start, end;
  } cases[] = {
      {{high}, false, {}, {}},
      {{high, low, bare}, false, {}, {}},
      {{low, bare}, false, {}, {}},
      {{low, high}, true, high.position, low.position},    // the loader on the second
      {{high, low}, true, high.position, low.position},    // the higher one starts
      {{level, low}, true, low.position, level.position},  // level: the second starts
      {{high, {QVec3(5, 5, 300), &plain}}, false, {}, {}},  // zero length: no bolt
  };
  int bolts = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(lightning.AddFromObjects(c.group.data(), static_cast<int>(c.group.size())), c.added) << i;
    if (!c.added) {
      EXPECT_EQ(lightning.GetBoltCount(), bolts) << i;
      continue;
    }
    ASSERT_EQ(lightning.GetBoltCount(), ++bolts);
    const CLightningBolt& b = lightning.GetBolt(bolts - 1);
    EXPECT_EQ(b.m_vStart, c.start) << i;
    EXPECT_EQ(b.m_vEnd, c.end) << i;
    EXPECT_EQ(b.m_fWidth, 12.5f);
    EXPECT_EQ(b.m_iFrame, 3);
    EXPECT_EQ(b.m_fVisibleTime, 1.0f);
    EXPECT_TRUE(b.m_bWaiting);
    EXPECT_EQ(b.m_fWait, 2.0f);  // equal waits: a fixed interval
  }
  // A frame the sheet does not have adds no bolt.
  EXPECT_FALSE(lightning.AddBolt(1, QVec3(0, 0, 1), QVec3(0, 0, 0), 1, 1, 1, 8));
  EXPECT_FALSE(lightning.AddBolt(1, QVec3(0, 0, 1), QVec3(0, 0, 0), 1, 1, 1, -1));
}

TEST_F(SplashLightning, WaitsAndTheFlashRamp) {
  LightningSheet();
  CLightningStrike lightning("Effects\\Textures\\lightning.tga", 1, 1, 0.5f);
  ASSERT_TRUE(lightning.AddBolt(5, QVec3(0, 0, 100), QVec3(0, 0, 0), 2, 2, 1, 0));
  ASSERT_TRUE(lightning.AddBolt(5, QVec3(0, 0, 100), QVec3(0, 0, 0), 3, 1, 1, 0));  // maximum below minimum
  EXPECT_EQ(lightning.GetBolt(1).m_fWait, 3.0f);
  CLightningBolt random;
  random.m_fMinWait = 1;
  random.m_fMaxWait = 4;
  for (int i = 0; i < 50; ++i) {
    CLightningStrike::ResetTiming(random);
    EXPECT_GE(random.m_fWait, 1.0f);
    EXPECT_LE(random.m_fWait, 4.0f);
  }
  lightning.Update(1.9f);
  EXPECT_TRUE(lightning.GetBolt(0).m_bWaiting);
  lightning.Update(0.1f);
  EXPECT_FALSE(lightning.GetBolt(0).m_bWaiting);
  EXPECT_EQ(lightning.GetBolt(0).m_fElapsed, 0.0f);
  lightning.Update(0.5f);
  EXPECT_FALSE(lightning.GetBolt(0).m_bWaiting);
  lightning.Update(0.5f);  // the visible time is over: the wait starts again
  EXPECT_TRUE(lightning.GetBolt(0).m_bWaiting);
  EXPECT_EQ(lightning.GetBolt(0).m_fWait, 2.0f);
  // Full alpha from 0.4 to 0.6 of the flash, ramps either side.
  const struct {
    float f;
    int alpha;
  } cases[] = {{0, 0}, {0.2f, 64}, {0.4f, 128}, {0.5f, 128}, {0.6f, 128}, {0.8f, 64}, {1, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(CLightningStrike::FlashAlpha(c.f), c.alpha, 1) << c.f;
}

TEST_F(SplashLightning, VisibleBoltsAreDrawnAdditivelyUnlessBehindTheCamera) {
  LightningSheet();
  CLightningStrike lightning("Effects\\Textures\\lightning.tga", 1, 1, 0.5f);
  // A nearly level bolt seen from straight above: the strip is 2 × 10 wide along x.
  ASSERT_TRUE(lightning.AddBolt(10, QVec3(0, 40, 1), QVec3(0, -40, 0), 0, 0, 1, 0));
  lightning.Update(0);  // no wait
  lightning.Update(0.5f);
  const QVec3 eye(0, 0, 1000);
  Clear(0xFF202020u);
  lightning.Render(eye, QVec3(0, 0, -1), m_mTopDown);
  EXPECT_EQ(lightning.GetBoltsDrawn(), 1);
  const auto p = Pixels();
  ExpectColour(AtWorld(p, 0, 0), 255, 255, 255, "on the bolt");
  ExpectColour(AtWorld(p, 8, 30), 255, 255, 255, "on the bolt");
  ExpectColour(AtWorld(p, 13, 0), 32, 32, 32, "beside the bolt");
  ExpectColour(AtWorld(p, 0, 45), 32, 32, 32, "beyond its end");
  // Looking away from it: culled.
  lightning.Render(eye, QVec3(0, 0, 1), m_mTopDown);
  EXPECT_EQ(lightning.GetBoltsDrawn(), 0);
}

}  // namespace
