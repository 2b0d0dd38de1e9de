// One frame with every level effect at a known place, on real pixels: a path bird
// through the smart renderer, a magic cloud, a magic pear, a dandelion seed (front
// view along +y) and a landed leaf (seen from above), white textures over black;
// none of them writes depth.
#include <gtest/gtest.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/CBirdManager.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "scene/smartrender.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

class LevelEffectsDraw : public CLevelFxWorld {};

TEST_F(LevelEffectsDraw, EveryEffectAtItsPlaceInOneFrame) {
  LoadLevelTextures();
  const QVec3 eye(0, -500, 0);
  const float dt = 0.02f;

  // A bird path straight away from the viewer at x -60, z 50: the bird stays put on
  // the front view whichever end it starts from.
  CBirdManager birds;
  CDummyGroup path = Group({{{-60, 0, 50}, {{"Loader", "path"}}}, {{-60, 5000, 50}, {}}});
  ASSERT_TRUE(birds.AddPath(&path));
  // A cloud at (0, 0, 50): one sparkle of up to 30 units, within 7 of the centre.
  CMagicCloudManager clouds;
  ASSERT_TRUE(clouds.AddFromObject(Dummy({{0, 0, 50},
                                          {{"Loader", "magic"}, {"texture", "sparkle"}, {"count", "1"},
                                           {"upradius", "5"}, {"rightradius", "5"}, {"size", "30"}}})));
  // A pear of radius 0 rising from (60, 0, 20) to 52 units higher.
  CMagicPearManager pears;
  CDummyGroup pear = Group({{{60, 0, 60}, {{"Loader", "magicpear"}, {"size", "20"}}}, {{60, 0, 20}, {}}});
  ASSERT_TRUE(pears.AddFromObject(&pear));
  pears.LoadTexture();
  // Dandelion seeds released at (-60, 0, -50), the ground far below.
  CDandelionManager dandelions;
  CDummyGroup seeds = Group({{{-60, 0, -300}, {{"Loader", "dandelion"}, {"count", "1"}, {"size", "30"},
                                                {"texture", "seed"}}},
                             {{-60, 0, -50}, {}}});
  ASSERT_TRUE(dandelions.AddFromObject(&seeds));
  // A leaf that has just landed near (60, -60) on the ground.
  CLeafStreams leaves;
  ASSERT_TRUE(leaves.AddStream(QVec3(60, -60, 400), QVec3(60, -60, 0), QVec4(64, 64, 64, 1), "leaf", 0.05f, 30, 30));
  CLeafStream* stream = leaves.GetStream(0);
  stream->StartLeaf(1);

  for (int i = 0; i < 60; ++i) {
    birds.Update(dt, eye);
    clouds.Update(dt, eye);
    pears.Update(dt, eye);
    dandelions.Update(dt, eye);
    leaves.Update(dt, QVec3(60, -60, 300));
  }
  // The sparkle near its full size.
  for (int i = 0; i < 200 && clouds.GetCloud(0)->GetSparkle(0).size < 27; ++i)
    clouds.Update(0.005f, eye);
  ASSERT_GE(clouds.GetCloud(0)->GetSparkle(0).size, 27);
  ASSERT_EQ(stream->GetLeaf(0).state, CLeafStream::FADING);
  ASSERT_EQ(birds.GetPathBirdCount(), 1);
  ASSERT_EQ(dandelions.GetEmitter(0)->GetSeeds().size(), 1u);

  Clear(0xFF000000u);
  CSmartRenderer renderer;
  birds.SetViewProj(m_mFront);
  birds.AddToRenderer(&renderer);
  renderer.ComputeKeys(eye);
  renderer.Sort();
  renderer.Draw(nullptr);
  SetBlendAlpha();
  SetZBufferState(true, false);
  clouds.Render(m_mFront);
  pears.Render(m_mFront);
  dandelions.Render(m_mFront);
  leaves.Render(m_mTopDown);
  const std::vector<uint32_t> p = Pixels();

  ExpectColour(AtFront(p, -60, 50), 255, 255, 255, "the bird");
  EXPECT_GT(Brightest(p, PixelX(0), PixelY(50), 2), 100) << "the sparkle";
  EXPECT_GT(Brightest(p, PixelX(60), PixelY(45), 40), 100) << "the pear's motes";
  const CDandelionEmitter::SSeed& seed = dandelions.GetEmitter(0)->GetSeeds().front();
  float sx = 0, sz = 0;
  for (const CDandelionEmitter::SVertex& v : seed.vertices) {
    sx += v.position[0] / 4;
    sz += v.position[2] / 4;
  }
  ExpectColour(AtFront(p, sx, sz), 253, 253, 253, "the seed", 3);
  const QVec3 leaf = stream->GetLeaf(0).position;
  ExpectColour(AtWorld(p, leaf.x, leaf.y), 127, 127, 127, "the leaf, half grey, almost opaque", 3);
  ExpectColour(AtFront(p, -90, 90), 0, 0, 0, "nothing in the corner");
  ExpectColour(AtFront(p, 95, 5), 0, 0, 0, "nothing beside the pear");

  // None of them wrote depth: a red wall drawn behind them (depth 0.4 under the
  // greater-or-equal test) covers every one.
  QMatrix behind = m_mFront;
  behind._43 = 0.4f;
  SetTransformMatrix(&behind);
  SetZFunc(5);
  SetZBufferState(true, false);
  SetAlphaTest(false, 0);
  DisableAlphaBlend();
  g_Triangle3D.BeginColored();
  const float corners[6][2] = {{-100, 100}, {100, 100}, {-100, -100}, {-100, -100}, {100, 100}, {100, -100}};
  for (const auto& c : corners)
    g_Triangle3D.AddColoredVertex(c[0], 0, c[1], 128, 0, 0, 128);
  g_Triangle3D.DrawList();
  const std::vector<uint32_t> wall = Pixels();
  ExpectColour(AtFront(wall, -60, 50), 255, 0, 0, "behind the bird");
  ExpectColour(AtFront(wall, 0, 50), 255, 0, 0, "behind the sparkle");
  ExpectColour(AtFront(wall, sx, sz), 255, 0, 0, "behind the seed");
  ExpectColour(AtWorld(wall, leaf.x, leaf.y), 255, 0, 0, "behind the leaf");
  int pearLeft = 0;
  for (int y = PixelY(72); y <= PixelY(20); ++y)
    pearLeft += Red(At(wall, PixelX(60), y)) < 250 || Green(At(wall, PixelX(60), y)) > 5;
  EXPECT_EQ(pearLeft, 0) << "behind the pear";
}

}  // namespace
