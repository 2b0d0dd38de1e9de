// A sector scene with a dummy group of every decoration kind, loaded through the
// sector loader with the decoration builders installed: each group becomes the
// right decoration with the values of its dummies, groups the factory refuses stay
// in the loader, and the sector's passes draw what was built.
#include "effects/CDecorationFactory.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/CButterFly.h"
#include "effects/CNiceObject3.h"
#include "effects/CNiceObjectGrass.h"
#include "effects/CStaticQuadTexture.h"
#include "effects/CVolumeLight.h"
#include "effects/CWaterFall.h"
#include "effects/CWaterSputter.h"
#include "scene/frustum.h"
#include "scene/levelloader.h"
#include "scene/smartrender.h"
#include "tests/effects/DecorationTestSupport.h"
#include "tools/formats/LevelFiles.h"

namespace {

// Builds the level as data. Seven groups are meant to turn into decorations and three to be
// refused. In the groups that name a Loader, the first member is a header with the settings of the
// whole group and the dummies after it are its parts.
SLevelScene DecorationScene() {
  SLevelScene s;
  int id = 1;
  // Adds a dummy to the scene and returns its id, so a call can stand directly in a group's member
  // list. Braced lists are evaluated left to right, so the ids follow the written order: trees
  // gets 1, 2, 3 and grass 4, 5, 6.
  auto dummy = [&](float x, float y, float z, SLevelProperties p, float yaw = 0) {
    s.dummies.push_back({id, std::string("d").append(std::to_string(id)), LevelMatrix(x, y, z, yaw), std::move(p)});
    return id++;
  };
  auto group = [&](const char* name, std::vector<int32_t> members) { s.groups.push_back({name, members}); };
  // The first sprite has no RGB and takes the header's 200 100 50, the second sets its own.
  // "tree.tga" has to find the texture registered as "tree", while other groups give the name
  // without an extension.
  group("trees", {dummy(0, 0, 0, {{"Loader", "NiceObject3"}, {"VisibleDistance", "3000"}, {"StartFade", "2500"},
                                   {"TextureName", "tree.tga"}, {"Fov", "0.8"}, {"Reflected", "true"},
                                   {"Visibility", "0 2000"}, {"RGB", "200 100 50"}}),
                  dummy(-100, 0, 100, {{"width", "120"}, {"height", "200"}, {"RotationSpeed", "1"}}),
                  dummy(100, 0, 100, {{"width", "90"}, {"height", "150"}, {"RotationSpeed", "0"},
                                      {"RGB", "255 255 255"}})});
  // The key is written "loader" in lower case here and must still be recognised. SpriteNumber 7
  // lies beyond the 2 x 2 sheet, and the first sprite leaves Swing to the header while the second
  // overrides it with 0.
  group("grass", {dummy(0, 100, 0, {{"loader", "NiceObjectGrass"}, {"VisibleDistance", "2000"},
                                    {"StartFade", "1500"}, {"TextureName", "grass"}, {"SpriteColumns", "2"},
                                    {"SpriteRows", "2"}, {"Swing", "0.5"}}),
                  dummy(-50, 100, 0, {{"width", "40"}, {"height", "60"}, {"SpriteNumber", "7"}}),
                  dummy(50, 100, 0, {{"width", "40"}, {"height", "60"}, {"SpriteNumber", "1"}, {"Swing", "0"}})});
  // No Loader here: the three marker properties identify a waterfall. Its size comes from the
  // positions alone: 300 between left and right, 400 from z = 400 down to 0, and a throw of 200
  // from y = 300 to y = 500.
  group("fall", {dummy(-150, 300, 400, {{"WaterFall_Left", "1"}}), dummy(150, 300, 400, {{"WaterFall_Right", "1"}}),
                 dummy(0, 500, 0, {{"WaterFall_Bottom", "1"}, {"ParticleScale", "2"}})});
  // The odd width 101 shows that halving drops the fraction (50, not 50.5), and RepeatV is left
  // out to check its default of 1.
  group("quads", {dummy(0, -200, 0, {{"Loader", "StaticQuad"}, {"VisibleDistance", "3000"}, {"StartFade", "2000"},
                                     {"TextureName", "sign.tga"}, {"SpriteColumns", "2"}, {"SpriteRows", "2"}}),
                  dummy(0, -200, 0, {{"width", "101"}, {"height", "60"}, {"SpriteNumber", "9"}, {"RepeatU", "3"}}),
                  dummy(200, -200, 0, {{"width", "100"}, {"height", "100"}})});  // no SpriteNumber: no quad
  // Both jets stand 50 from the header, one along y and one along x. With the jet width of 40 that
  // gives the expected radius of 90.
  group("sputter", {dummy(300, 0, 0, {{"Loader", "WaterSputter"}, {"VisibleDistance", "2000"}, {"StartFade", "1500"},
                                      {"TextureName", "sputter"}, {"SpriteColumns", "4"}, {"SpriteRows", "1"}}),
                    dummy(300, 50, 0, {{"width", "40"}, {"height", "30"}}),
                    dummy(350, 0, 0, {{"width", "40"}, {"height", "30"}})});
  group("butterflies", {dummy(0, 0, 100, {{"Loader", "ButterFly"}, {"ButterFlyCount", "3"}}),
                        dummy(-200, 0, 100, {{"ButterFlyPoint", "1"}, {"radius", "50"}}),
                        dummy(200, 0, 100, {{"ButterFlyPoint", "1"}, {"radius", "50"}})});
  // The four distances make two fades: in from 200 to 400 and out from 3000 to 4000. Both test
  // distances, 300 and 3500, are halfway through a fade, hence alpha 64, half of 128.
  group("light", {dummy(-300, 0, 0, {{"Loader", "VolumeLight"}, {"MaxVisibleDistance", "4000"},
                                     {"MinVisibleDistance", "200"}, {"MaxStartFade", "3000"},
                                     {"MinStartFade", "400"}, {"radius", "80"}, {"TextureNameLight", "light"},
                                     {"TextureNameSpot", "spot.tga"}}),
                  dummy(-300, 0, 500, {{"radius", "150"}})});
  // Refused by the factory: sheets without columns or rows, a swarm of no butterflies.
  group("flat grass", {dummy(0, 0, 0, {{"Loader", "NiceObjectGrass"}, {"VisibleDistance", "2000"},
                                       {"StartFade", "1500"}, {"TextureName", "grass"}, {"SpriteColumns", "0"},
                                       {"SpriteRows", "2"}}),
                       dummy(0, 0, 0, {{"width", "40"}, {"height", "60"}, {"SpriteNumber", "1"}})});
  group("flat signs", {dummy(0, 0, 0, {{"Loader", "StaticQuad"}, {"VisibleDistance", "2000"}, {"StartFade", "1500"},
                                       {"TextureName", "sign"}, {"SpriteColumns", "2"}, {"SpriteRows", "0"}}),
                       dummy(0, 0, 0, {{"width", "40"}, {"height", "60"}, {"SpriteNumber", "1"}})});
  group("no butterflies", {dummy(0, 0, 0, {{"Loader", "ButterFly"}, {"ButterFlyCount", "0"}}),
                           dummy(0, 0, 0, {{"ButterFlyPoint", "1"}, {"radius", "50"}})});
  return s;
}

// Returns the sole element as a T, or null if the array is empty or holds another type. A wrong
// count is recorded without stopping the test, so callers must assert on the pointer before using
// it.
template <class T>
T* Only(const std::vector<CNiceObjectBase*>& array) {
  EXPECT_EQ(array.size(), 1u);
  return array.empty() ? nullptr : dynamic_cast<T*>(array[0]);
}

class DecorationFactory : public CDecorationWorld {
 protected:
  // The texture list goes in before the sector text, because loading the text already builds the
  // decorations: the tests inspect them without a further call. If the load fails, the assertion
  // keeps the test body from running.
  void SetUp() override {
    CDecorationWorld::SetUp();
    LoadTextures();
    Data("Decor\\Levels\\Decor.txt", WriteLevelText(DecorationScene()));
    ASSERT_TRUE(m_sector.LoadText("Decor\\Levels\\Decor.txt"));
  }
  void TearDown() override {
    // Fixture members are destroyed after TearDown, so the sector is emptied by hand while the
    // base fixture's world is still up.
    m_sector.Clear();
    CDecorationWorld::TearDown();
  }
  // Declared before m_sector, so the builders are constructed first and outlive it.
  CDecorationBuilders m_builders;
  CLevelLoaderSector m_sector;
};

TEST_F(DecorationFactory, EveryGroupBecomesItsDecoration) {
  // The three refused groups stay for the hand-offs, with their six dummies.
  EXPECT_EQ(m_sector.GetGroups().size(), 3u);
  // The scene has 26 dummies, so the 20 belonging to the seven built groups are gone from the
  // sector.
  EXPECT_EQ(m_sector.GetDummies().size(), 6u);

  auto* tree = Only<CNiceObject3>(m_sector.m_niceObjects);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetSpriteCount(), 2);
  EXPECT_FLOAT_EQ(tree->GetVisibleDistance(), 3000);
  EXPECT_FLOAT_EQ(tree->GetFadeStart(), 2500);
  EXPECT_FLOAT_EQ(tree->m_fViewConeCos, 0.8f);
  EXPECT_TRUE(tree->m_Visibility.IsEnabled());
  // Colours are stored at half the 0..255 value: 200 becomes 100, 50 becomes 25 and 255 becomes
  // 127.5.
  EXPECT_FLOAT_EQ(tree->GetSprite(0).colour.x, 100);
  EXPECT_FLOAT_EQ(tree->GetSprite(0).colour.z, 25);
  EXPECT_FLOAT_EQ(tree->GetSprite(1).colour.x, 127.5f);
  EXPECT_EQ(tree->GetSprite(0).width, 120);
  EXPECT_FLOAT_EQ(tree->GetSprite(0).rotationSpeed, 1);
  // Distance from the header to a sprite plus that sprite's diagonal: 141.4 + 233.2. The second
  // sprite is equally far away but smaller, so the first decides.
  EXPECT_NEAR(tree->GetRadius(), std::sqrt(20000.0f) + std::sqrt(120.0f * 120 + 200 * 200), 1e-2f);
  // "Reflected" yields a second object in its own array, with the same sprites and view cone but
  // without the visibility range.
  auto* companion = Only<CNiceObject3>(m_sector.m_reflected);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->GetSpriteCount(), 2);
  EXPECT_FALSE(companion->m_Visibility.IsEnabled());
  EXPECT_FLOAT_EQ(companion->m_fViewConeCos, 0.8f);

  auto* grass = Only<CNiceObjectGrass>(m_sector.m_grass);
  ASSERT_NE(grass, nullptr);
  ASSERT_EQ(grass->GetSpriteCount(), 2);
  EXPECT_EQ(grass->GetCellCount(), 4);
  // Sprite numbers wrap round the sheet: 7 modulo 4 cells is 3.
  EXPECT_EQ(grass->GetSprite(0).cell, 3);
  EXPECT_FLOAT_EQ(grass->GetSprite(0).swing, 0.5f);
  EXPECT_FLOAT_EQ(grass->GetSprite(1).swing, 0);
  // Neither the header nor the sprite gives an RGB, so this is the default colour.
  EXPECT_FLOAT_EQ(grass->GetSprite(0).colour.x, 80);
  EXPECT_FLOAT_EQ(grass->GetVisibleDistance(), 2000);

  auto* fall = Only<CWaterFall>(m_sector.m_waterFalls);
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->GetParticleCount(), 70);
  EXPECT_FLOAT_EQ(fall->GetHeight(), 400);
  EXPECT_FLOAT_EQ(fall->GetWidth(), 300);
  EXPECT_FLOAT_EQ(fall->GetThrow(), 200);
  EXPECT_FLOAT_EQ(fall->GetScale(), 2);
  EXPECT_FLOAT_EQ(fall->GetBase().y, 300);
  EXPECT_FLOAT_EQ(fall->GetBase().z, 0);
  EXPECT_FLOAT_EQ(fall->GetOutwardDirection().y, 1);
  EXPECT_FLOAT_EQ(fall->GetAcross().x, 1);

  auto* quads = Only<CStaticQuadTexture>(m_sector.m_staticQuads);
  ASSERT_NE(quads, nullptr);
  ASSERT_EQ(quads->GetQuadCount(), 1);
  EXPECT_EQ(quads->GetQuad(0).halfWidth, 50);
  EXPECT_EQ(quads->GetQuad(0).spriteNumber, 1) << "9 on four cells";
  EXPECT_FLOAT_EQ(quads->GetQuad(0).repeatU, 3);
  EXPECT_FLOAT_EQ(quads->GetQuad(0).repeatV, 1);

  auto* sputter = Only<CWaterSputter>(m_sector.m_waterSputters);
  ASSERT_NE(sputter, nullptr);
  EXPECT_EQ(sputter->GetJetCount(), 2);
  EXPECT_EQ(sputter->GetCellCount(), 4);
  EXPECT_FLOAT_EQ(sputter->GetPosition().x, 300);
  EXPECT_FLOAT_EQ(sputter->GetRadius(), 90);

  auto* swarm = Only<CButterFly>(m_sector.m_butterflies);
  ASSERT_NE(swarm, nullptr);
  EXPECT_EQ(swarm->GetButterflyCount(), 3);
  EXPECT_EQ(swarm->GetPointCount(), 2);
  EXPECT_FLOAT_EQ(swarm->GetVisibleDistance(), 10000);
  // Three butterflies in one strip need 8 x 3 - 2 vertices.
  EXPECT_EQ(swarm->GetStripCapacity(), 22);

  auto* light = Only<CVolumeLight>(m_sector.m_volumeLights);
  ASSERT_NE(light, nullptr);
  // The header is the spot end: a square of side 80 around (-300, 0, 0).
  EXPECT_FLOAT_EQ(light->GetSpotCorner(0).x, -340);
  EXPECT_FLOAT_EQ(light->GetSpotCorner(2).y, 40);
  EXPECT_FLOAT_EQ(light->GetSpotCorner(0).z, 0);
  EXPECT_NEAR(light->AlphaAt(300), 64, 0.01f);
  EXPECT_NEAR(light->AlphaAt(3500), 64, 0.01f);
}

TEST_F(DecorationFactory, TheSectorPassesUpdateQueueAndDrawThem) {
  Clear(0xFF000000u);
  const QVec3 eye = Eye(), target(0, 0, 0);
  m_camera.LookAt(target, QVec3(0, 0, 1));
  const QMatrix vp = ViewProjection();
  // Built after LookAt, so that the frustum and the matrix describe the same view.
  const CFrustum frustum(m_camera);
  CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
  // The renderer is a shared instance, so the queue is emptied here before the counts are checked,
  // and again after drawing, before TearDown clears the sector whose objects were queued.
  renderer.Reset();
  m_sector.Render(&renderer, eye, target, vp, 0.02f, &frustum);
  EXPECT_EQ(renderer.GetCount(), 4) << "tree, grass, quads and butterflies";
  m_sector.RenderWaterSputters(&renderer, eye, target, vp, 0.02f, &frustum);
  m_sector.RenderWaterFalls(&renderer, eye, target, vp, 0.02f, &frustum);
  EXPECT_EQ(renderer.GetCount(), 6);
  // Sorting relies on the keys, so they are computed for this eye point first.
  renderer.ComputeKeys(eye);
  renderer.Sort();
  for (int i = 0; i < renderer.GetCount(); ++i)
    EXPECT_GE(renderer.GetItem(i)->m_iSortKey, 1000000);
  g_Engine.pDevice->ResetCounters();
  renderer.Draw(nullptr);
  renderer.Reset();
  // The volume light is not queued: its update draws it directly, which is why this follows the
  // renderer's Draw and still counts towards the draw calls.
  m_sector.UpdateVolumeLights(eye, target, vp);
  // A lower bound of one call per queued object; a static quad, for one, can take a separate fan
  // for each of its triangles.
  EXPECT_GE(DrawCalls(), 6u);
  int lit = 0;
  // The mask drops alpha, since the black background itself was cleared with alpha 255.
  for (uint32_t c : Pixels())
    lit += (c & 0xFFFFFFu) != 0;
  EXPECT_GT(lit, 2000);
}

}  // namespace
