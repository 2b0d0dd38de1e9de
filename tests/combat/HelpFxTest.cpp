// The support-action effects: creation and refusal without resources, the buff's
// fade-in and single shine, the debuff's fade-out, the potion envelope and orbit
// on a fake clock, the light limit, and on real pixels the buff shine lighting
// only where the model was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "combat/CCombatPotionFx.h"
#include "combat/CHelpFx.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "support/EffectDrawWorld.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

// The order here is not the type number that Start takes: the tests start type 7 and get
// "buff_stone_skin", second in this list, and type 10 gives "debuff_infernal_weakness", the fifth.
const char* const kFxModels[] = {"buff_fire_clows",         "buff_stone_skin",     "buff_wind_stroke",
                                 "buff_heroic_motivation",  "debuff_infernal_weakness", "debuff_blinding_fog",
                                 "debuff_stinky_swamp",     "debuff_tribal_curse", "buff_speed",
                                 "buff_healing",            "buff_toughness",      "buff_inc_damage"};

// A `size` x `size` quad in the x-z plane facing -y, red, with the bone "Root".
std::string QuadModel(float size) {
  SBmoModel m;
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = "Red";
  mesh.palette = {0};
  const float h = size / 2;
  // Two triangles that share the diagonal from (-h, -h) to (h, h), so those two corners are listed
  // twice. A size of 100 gives h = 50 and corners at +-50.
  const float corners[6][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, -h}, {h, h}, {-h, h}};
  for (const auto& c : corners) {
    SBmoVertex v;
    v.x = c[0];
    v.z = c[1];
    v.nx = 0, v.ny = -1, v.nz = 0;
    v.bytes[0] = 255, v.bytes[1] = v.bytes[2] = v.bytes[3] = 0;
    mesh.vertices.push_back(v);
  }
  m.meshes = {mesh};
  return WriteBmo(m, 0x0202);
}

// Fixture for the three effects. Two sources of time are in play: the buff and debuff tests
// advance by the seconds passed to Update and leave the clock at 0, while the potion tests move
// m_clock and call Update(0).
class HelpFx : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_clock = std::make_unique<CFakeStrikeClock>();
    m_clock->SetMs(0);
    m_camera.SetPosition(QVec3(-50, 0, 0));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    // Lit by the ambient (second) colour alone: the model shows its material colour.
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(100000, 0, 0);
    m_lights.m_vSecondColour = QVec3(128, 128, 128);
  }
  void TearDown() override {
    // The fake clock goes before the base class tears its world down, the reverse of the order in
    // SetUp.
    m_clock.reset();
    CEffectDrawWorld::TearDown();
  }
  // Every model (a 100-unit quad) with its animation and the three textures, less `missing`.
  void LoadFx(const std::string& missing = "") {
    Data("Combat\\Common\\Models\\Fx\\quad.bmo", QuadModel(100));
    Data("Combat\\Common\\Models\\Fx\\Materials\\Red.mat", WriteMat(MatDiffuse("DiffuseSkin", 255, 0, 0)));
    Anim("Combat\\Common\\Models\\Fx\\quad.ban");
    std::vector<SResEntry> entries;
    // All twelve names share one model file and one clip, so the tests tell the effects apart by
    // resource name and never by shape.
    for (const char* name : kFxModels) {
      // Leaving out a model name drops its animation too. A texture name matches nothing here and
      // is left out by LoadWhiteTextures below, so one parameter serves both kinds.
      if (missing == name)
        continue;
      entries.push_back({"Model", name, "Combat\\Common\\Models\\Fx\\quad", {}});
      entries.push_back({"Anim", name, "Combat\\Common\\Models\\Fx\\quad.ban", {{"Repeat", "true"}}});
    }
    List("Combat\\Common\\Config\\fx.xml", entries);
    // A failed ASSERT leaves only this helper: the textures are then not loaded, but the calling
    // test still runs on.
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\Common\\Config\\fx.xml"));
    LoadWhiteTextures("Combat\\Common", {"buff_shine", "debuff_explosion", "whirling_particle"}, missing);
  }

  std::unique_ptr<CFakeStrikeClock> m_clock;
  // The effects are given the addresses of the camera and the lights. They are locals of the test
  // bodies, so they are gone before these members are destroyed.
  CQWCamera m_camera;
  CLightPair m_lights;
};

TEST_F(HelpFx, MissingResourcesLeaveTheEffectUncreatedAndStartRefused) {
  // Each round withholds one resource and shows who depends on it: "buff_shine" and
  // "buff_stone_skin" stop only the buff, "debuff_explosion" only the debuff, "buff_toughness"
  // only the potion.
  for (const char* missing : {"buff_shine", "buff_stone_skin", "debuff_explosion", "buff_toughness"}) {
    SCOPED_TRACE(missing);
    LoadFx(missing);
    CCombatBuffFx buff;
    CCombatDebuffFx debuff;
    CCombatPotionFx potion;
    const std::string m = missing;
    EXPECT_EQ(buff.Create(&m_camera, &m_lights), m != "buff_shine" && m != "buff_stone_skin");
    EXPECT_EQ(debuff.Create(&m_camera, &m_lights), m != "debuff_explosion");
    EXPECT_EQ(potion.Create(&m_camera, &m_lights), m != "buff_toughness");
    buff.Start(7, 2);
    debuff.Start(9, 2);
    potion.Start(3, 2);
    // The types started are valid for their effects, so running must equal created: an effect
    // whose Create failed ignores Start.
    EXPECT_EQ(buff.IsRunning(), buff.IsCreated());
    EXPECT_EQ(debuff.IsRunning(), debuff.IsCreated());
    EXPECT_EQ(potion.IsRunning(), potion.IsCreated());
    // In the first two rounds the buff was never created, so these calls also cover Update and
    // Render on an uncreated effect.
    buff.Update(0.1f);
    buff.Render();
    // Both lists must go before the next round, or the resource withheld there would still be
    // loaded from this one. The effects are still in scope and are destroyed after their lists.
    g_pResManager->UnloadList("Combat\\Common\\Config\\fx.xml");
    g_pResManager->UnloadList("Combat\\Common\\Config\\res.xml");
  }
  CCombatBuffFx buff;
  EXPECT_FALSE(buff.Create(nullptr, &m_lights));
  EXPECT_FALSE(buff.Create(&m_camera, nullptr));
}

TEST_F(HelpFx, BuffFadesInOverASecondThenShinesOnce) {
  LoadFx();
  CCombatBuffFx buff;
  ASSERT_TRUE(buff.Create(&m_camera, &m_lights));
  buff.Start(4, 2);  // not a buff
  EXPECT_FALSE(buff.IsRunning());
  buff.SetPosition(QVec3(1, 2, 3));
  buff.Start(7, 2);
  ASSERT_TRUE(buff.IsRunning());
  EXPECT_EQ(buff.GetType(), 7);
  EXPECT_FLOAT_EQ(buff.GetCurrentAnimation()->m_pAnimator->m_fFramesPerSecond, 15);
  EXPECT_STREQ(buff.GetCurrentAnimation()->GetName(), "buff_stone_skin");
  // The fade-in is linear over the first second up to 128, so half a second gives 64. At exactly 1
  // s alpha is full but the shine has not started; the update to 1.05 s finds it started.
  buff.Update(0.5f);
  EXPECT_EQ(buff.GetAlpha(), 64);
  EXPECT_FALSE(buff.IsShineStarted());
  EXPECT_EQ(buff.GetShine()->GetPosition(), QVec3(1, 2, 3));
  buff.Update(0.5f);
  EXPECT_EQ(buff.GetAlpha(), 128);
  EXPECT_FALSE(buff.IsShineStarted());
  int shineFrames = 0;
  for (int i = 0; i < 19; ++i) {  // to 1.95 s
    buff.Update(0.05f);
    EXPECT_TRUE(buff.IsShineStarted());
    shineFrames += buff.GetShine()->IsPlaying() ? 1 : 0;
    // The model holds its first pose.
    EXPECT_FLOAT_EQ(buff.GetCurrentObject()->GetModel()->GetElapsedTime(buff.GetCurrentAnimation()->m_pAnimator), 0);
  }
  // Eight cells at 16 a second, played once: half a second.
  EXPECT_GE(shineFrames, 10);
  // Ten updates of 0.05 s fill the half second. An eleventh is allowed because rounding of the
  // summed steps decides whether the last one still counts.
  EXPECT_LE(shineFrames, 11);
  buff.Start(5, 2);  // ignored while running
  EXPECT_EQ(buff.GetType(), 7);
  // This passes the end, 2.05 s of a 2 s run, so progress must be held at 1 and not read 1.025.
  buff.Update(0.1f);
  EXPECT_FALSE(buff.IsRunning());
  EXPECT_FLOAT_EQ(buff.GetProgress(), 1);
}

TEST_F(HelpFx, DebuffFadesOutAndExplodesAfterTheFirstSecond) {
  LoadFx();
  CCombatDebuffFx debuff;
  ASSERT_TRUE(debuff.Create(&m_camera, &m_lights));
  debuff.Start(5, 2);
  EXPECT_FALSE(debuff.IsRunning());
  debuff.Start(10, 2);
  EXPECT_STREQ(debuff.GetCurrentAnimation()->GetName(), "debuff_infernal_weakness");
  // An update of zero seconds sets the starting alpha, the full 128. From there it falls linearly
  // over the whole run: 64 at 1 s of 2, 0 at the end.
  debuff.Update(0);
  EXPECT_EQ(debuff.GetAlpha(), 128);
  debuff.Update(0.75f);
  EXPECT_FALSE(debuff.IsShineStarted());
  // 0.75 and 0.25 add up to exactly 1 in floating point. The explosion is already started at that
  // moment, unlike the buff's shine, which needs an update beyond it.
  debuff.Update(0.25f);
  EXPECT_EQ(debuff.GetAlpha(), 64);
  EXPECT_TRUE(debuff.IsShineStarted());
  EXPECT_TRUE(debuff.GetShine()->IsPlaying());
  debuff.Update(1.0f);
  EXPECT_FALSE(debuff.IsRunning());
  EXPECT_EQ(debuff.GetAlpha(), 0);
}

TEST(PotionEnvelope, GrowsSwellsSettlesAndShrinksOverTheRun) {
  struct SCase {
    float p, scale, light, closed;
  };
  // The columns are run fraction, scale, light limit and orbit closing. Scale grows over
  // 0.125..0.28, swells to 1.25 at 0.3575, settles to 1 at 0.59 and shrinks over 0.745..0.9; the
  // other rows are mostly midpoints. The light follows the swell: scale 1.125 is halfway, so the
  // limit is halfway from 1.5 to 2.5. Closing runs with the shrinking and is back at 0 by 0.95,
  // when the scale is 0.
  const SCase cases[] = {{0.1f, 0, 1.5f, 0},       {0.125f, 0, 1.5f, 0},      {0.2025f, 0.5f, 1.5f, 0},
                         {0.28f, 1, 1.5f, 0},      {0.31875f, 1.125f, 2, 0},  {0.3575f, 1.25f, 2.5f, 0},
                         {0.4737f, 1.125f, 2, 0},  {0.59f, 1, 1.5f, 0},       {0.745f, 1, 1.5f, 0},
                         {0.8225f, 0.5f, 1.5f, 0.5f}, {0.9f, 0, 1.5f, 1},     {0.95f, 0, 1.5f, 0}};
  for (const SCase& c : cases) {
    float s, l, closed;
    CCombatPotionFx::Envelope(c.p, &s, &l, &closed);
    EXPECT_NEAR(s, c.scale, 1e-3) << c.p;
    EXPECT_NEAR(l, c.light, 1e-3) << c.p;
    EXPECT_NEAR(closed, c.closed, 1e-3) << c.p;
  }
}

TEST_F(HelpFx, PotionCopiesOrbitAndCloseOnTheCentre) {
  LoadFx();
  CCombatPotionFx potion;
  ASSERT_TRUE(potion.Create(&m_camera, &m_lights));
  potion.Start(6, 2);  // heroic motivation has no potion model
  EXPECT_FALSE(potion.IsRunning());
  struct SType {
    int type;
    float factor;
  };
  // The second round reuses the same object, so it also shows that a finished potion can be
  // started again.
  for (SType t : {SType{3, 2}, SType{5, 1}}) {
    SCOPED_TRACE(t.type);
    const QVec3 centre(10, 20, 30);
    potion.SetPosition(centre);
    potion.SetSize(30);
    // The clock has to be set back before Start, because progress is measured from the clock's
    // time at the start: 1000 ms later is 0.5 of a 2 s run.
    m_clock->SetMs(0);
    potion.Start(t.type, 2);
    ASSERT_TRUE(potion.IsRunning());
    EXPECT_FLOAT_EQ(potion.GetModelFactor(), t.factor);
    m_clock->SetMs(1000);
    potion.Update(0);
    EXPECT_FLOAT_EQ(potion.GetProgress(), 0.5f);
    float s, l, closed;
    CCombatPotionFx::Envelope(0.5f, &s, &l, &closed);
    // The size of 30 sets the orbit radius only; the model scale comes from the envelope and the
    // type's factor. At 0.5 the envelope is about 1.097, so type 3 gives about 1.097 x 2 x 0.13 =
    // 0.285.
    EXPECT_NEAR(potion.GetCurrentModel()->m_vScale.x, s * t.factor * 0.13f, 1e-5);
    EXPECT_FLOAT_EQ(potion.GetLightLimit(), l);
    for (int i = 0; i < 4; ++i) {
      // Four copies a quarter turn apart circle in the horizontal plane through the centre, so z
      // stays at the centre's height.
      const QVec3 d = potion.GetCopyPosition(i) - centre;
      EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 30, 1e-3);
      EXPECT_NEAR(d.z, 0, 1e-4);
      EXPECT_NEAR(potion.GetCopyAngle(i), 2 + i * 3.14159265f / 2, 1e-4);  // 2 rad/s for 1 s
    }
    m_clock->SetMs(1645);  // p 0.8225: half shrunk, orbit half closed
    potion.Update(0);
    EXPECT_NEAR(potion.GetOrbitRadius(), 15, 1e-2);
    m_clock->SetMs(1800);  // p 0.9: gone, the orbit closed
    potion.Update(0);
    EXPECT_FLOAT_EQ(potion.GetCurrentModel()->m_vScale.x, 0);
    EXPECT_NEAR(potion.GetOrbitRadius(), 0, 1e-4);
    EXPECT_TRUE(potion.IsRunning());
    m_clock->SetMs(2000);
    potion.Update(0);
    EXPECT_FALSE(potion.IsRunning());
  }
}

TEST_F(HelpFx, LightsAreScaledToFullWithinTheLimitAndMovedToTheEye) {
  CCombatPotionFx fx;
  LoadFx();
  m_lights.m_vFirstColour = QVec3(100, 50, 0);
  m_lights.m_vSecondColour = QVec3(100, 50, 200);
  ASSERT_TRUE(fx.Create(&m_camera, &m_lights));
  // Each channel is multiplied by 255 over the sum of both lights, but by no more than the limit.
  // Red sums to 200, which would allow 1.275; the limit of 1 leaves it as it is.
  const CLightPair l = fx.GetLimitedLights();  // limit 1 after construction
  EXPECT_EQ(l.m_vFirstColour, QVec3(100, 50, 0));
  EXPECT_FLOAT_EQ(l.m_vSecondColour.z, 200);
  EXPECT_EQ(l.m_vFirstPosition, QVec3(-50, 0, 0));
  EXPECT_EQ(l.m_vSecondPosition, QVec3(-50, 0, 0));
  // In the swell the limit reaches 2.5: red sums to 255, green stops at 2.5 times.
  m_clock->SetMs(0);
  fx.Start(0, 2);
  m_clock->SetMs(715);  // p 0.3575
  fx.Update(0);
  ASSERT_NEAR(fx.GetLightLimit(), 2.5f, 1e-3);
  const CLightPair s = fx.GetLimitedLights();
  // Red: 255 / 200 = 1.275 is below the limit, so 100 becomes 127.5. Green: 255 / 100 = 2.55 is
  // above it, so 50 becomes 125. Blue: the second light's 200 becomes 255.
  EXPECT_NEAR(s.m_vFirstColour.x, 127.5f, 0.1);
  EXPECT_NEAR(s.m_vFirstColour.y, 125, 0.2);
  EXPECT_NEAR(s.m_vSecondColour.z, 255, 0.1);
}

TEST_F(HelpFx, BuffShineLightsOnlyWhereTheModelWasDrawn) {
  LoadFx();
  CCombatBuffFx buff;
  ASSERT_TRUE(buff.Create(&m_camera, &m_lights));
  buff.Start(5, 2);
  // The quad is 13 units across at 50 units: about 94 pixels from the centre each
  // way; the shine, 20 units, about 145.
  auto frame = [&](float to) {
    // Progress times the 2 s duration gives seconds. The small margin keeps rounding from adding a
    // step. The buff only moves forward, so frames must be asked for in rising order.
    while (buff.GetProgress() * 2 < to - 1e-4f)
      buff.Update(0.05f);
    // A background whose alpha would let the shine through everywhere.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF204060u, 0.0f, 0);
    buff.Render();
    return Pixels();
  };
  const std::vector<uint32_t> shining = frame(1.2f);
  ASSERT_TRUE(buff.GetShine()->IsPlaying());
  // The shine starts just after 1 s and lasts half a second: 1.2 s falls within it, and 1.9 s
  // shows the model alone.
  const std::vector<uint32_t> plain = frame(1.9f);
  ASSERT_FALSE(buff.GetShine()->IsPlaying());
  auto rgb = [](uint32_t c) { return testing::Message() << std::hex << c; };
  const uint32_t inside = shining[300 * 800 + 400], insidePlain = plain[300 * 800 + 400];
  EXPECT_EQ(insidePlain & 0xFFFFFFu, 0xFF0000u) << rgb(insidePlain);
  EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu) << rgb(inside);
  EXPECT_GT(inside & 0xFF, 0xC0u) << rgb(inside);  // the white shine added on red
  // 120 pixels from the centre lies between the model's edge at 94 and the shine's at 145: the
  // shine's quad covers these points but the model does not, so the background must be unchanged.
  for (int y : {300 - 120, 300 + 120}) {
    const uint32_t outside = shining[static_cast<size_t>(y) * 800 + 400];
    EXPECT_EQ(outside & 0xFFFFFFu, 0x204060u) << y << " " << rgb(outside);
  }
}

}  // namespace

namespace {

TEST_F(HelpFx, PotionCopiesAreDrawnWhileVisible) {
  LoadFx();
  CCombatPotionFx potion;
  ASSERT_TRUE(potion.Create(&m_camera, &m_lights));
  potion.SetSize(10);
  // Counts clearly red pixels on black; the loose thresholds leave room for shading and blended
  // edges.
  auto redPixels = [&](int ms) {
    m_clock->SetMs(ms);
    potion.Update(0);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    potion.Render();
    int n = 0;
    for (uint32_t c : Pixels())
      n += ((c >> 16) & 0xFF) > 0x80 && (c & 0xFF) < 0x40 ? 1 : 0;
    return n;
  };
  m_clock->SetMs(0);
  potion.Start(2, 2);
  // 200 ms is 0.1 of the run, where the scale is still 0; 1000 ms is 0.5, where the copies are
  // slightly above full size.
  EXPECT_EQ(redPixels(200), 0);  // before 12.5 %
  EXPECT_GT(redPixels(1000), 1000);
}

}  // namespace
