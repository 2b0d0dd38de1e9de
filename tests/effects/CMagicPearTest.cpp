// Magic pears: which groups make a pear and its shape, the defaults (interval,
// lives, records), emission (one per update, within 1200 units, while active,
// never into a full array), the spiral's rise and closing, the colour's wrap to
// white and the fading alpha, the rowing race's pears, the texture and Render
// without pears.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CMagicPear.h"
#include "effects/EffectSupport.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

// Tests CMagicPear and its manager, from the dummy groups that define a pear to the vertices it
// draws. A pear built directly starts switched off and must be activated before it emits, while
// one added through the manager is active already. Update then ages the motes, rebuilds their
// quads and emits at most one more, and FillVertices turns the quads into triangles. Most tests
// need no textures; those for LoadTexture and Render use the fixture that can load them.
class MagicPear : public CLevelFxWorld {};
class MagicPearLogic : public CLevelFxLogic {};

TEST_F(MagicPearLogic, GroupsOfTwoWithAPearLoaderAndRecords) {
  struct SCase {
    const char* name;
    std::vector<SDummySpec> group;
    bool taken;
  };
  const SDummyProps pear = {{"Loader", "MagicPear"}};
  // The higher dummy is the top and the other marks the rim, in either order, and the loader name
  // may sit on either. The rim at (30, 40) is 50 units out from the top's axis, which gives the
  // radius 0.7 * 50 = 35 and the height 1.3 * 100 = 130.
  const SCase cases[] = {
      {"two", {{{0, 0, 100}, pear}, {{30, 40, 0}, {}}}, true},
      {"header second", {{{30, 40, 0}, {{"Loader", "tree"}}}, {{0, 0, 100}, pear}}, true},
      {"one", {{{0, 0, 100}, pear}}, false},
      {"three", {{{0, 0, 100}, pear}, {{30, 40, 0}, {}}, {{1, 1, 1}, {}}}, false},
      {"no pear loader", {{{0, 0, 100}, {{"Loader", "magic"}}}, {{30, 40, 0}, {}}}, false},
      {"count 0", {{{0, 0, 100}, {{"Loader", "magicpear"}, {"count", "0"}}}, {{30, 40, 0}, {}}}, false},
      {"negative count", {{{0, 0, 100}, {{"Loader", "magicpear"}, {"count", "-2"}}}, {{30, 40, 0}, {}}}, false},
  };
  for (const SCase& c : cases) {
    CMagicPearManager pears;
    CDummyGroup g = Group(c.group);
    EXPECT_EQ(pears.AddFromObject(&g), c.taken) << c.name;
    ASSERT_EQ(pears.GetCount(), c.taken ? 1 : 0) << c.name;
    // A refused group leaves no pear 0 to read.
    if (!c.taken)
      continue;
    const CMagicPear* p = pears.GetPear(0);
    EXPECT_TRUE(p->IsActive()) << c.name;
    EXPECT_EQ(p->GetBase(), QVec3(0, 0, 0)) << c.name << ": under the top, at the rim's height";
    EXPECT_FLOAT_EQ(p->GetRadius(), 0.7f * 50) << c.name;
    EXPECT_FLOAT_EQ(p->GetHeight(), 1.3f * 100) << c.name;
  }
}

TEST_F(MagicPearLogic, EqualHeightsMakeTheFirstTheTopAndAFlatPear) {
  CMagicPearManager pears;
  // The loader sits on the second dummy, which shows that it doesn't decide the top when the
  // heights tie.
  CDummyGroup g = Group({{{10, 0, 50}, {}}, {{0, 0, 50}, {{"Loader", "magicpear"}}}});
  ASSERT_TRUE(pears.AddFromObject(&g));
  EXPECT_EQ(pears.GetPear(0)->GetBase(), QVec3(10, 0, 50));
  EXPECT_FLOAT_EQ(pears.GetPear(0)->GetHeight(), 0);
}

TEST_F(MagicPearLogic, DefaultsAndSettings) {
  CMagicPearManager pears;
  CDummyGroup a = Group({{{0, 0, 100}, {{"Loader", "magicpear"}}}, {{30, 40, 0}, {}}});
  CDummyGroup b = Group(
      {{{0, 0, 100}, {{"Loader", "magicpear"}, {"count", "5"}, {"maxlife", "2"}, {"size", "9"}}}, {{30, 40, 0}, {}}});
  ASSERT_TRUE(pears.AddFromObject(&a));
  ASSERT_TRUE(pears.AddFromObject(&b));
  const CMagicPear* p = pears.GetPear(0);
  EXPECT_FLOAT_EQ(p->GetEmitIntervalMin(), 0.15f);
  EXPECT_FLOAT_EQ(p->GetEmitIntervalMax(), 0.45f);
  // The shortest life is 0.33 of the longest: 0.33 * 6 = 1.98.
  EXPECT_FLOAT_EQ(p->GetLifeMin(), 1.98f);
  EXPECT_FLOAT_EQ(p->GetLifeMax(), 6);
  // The capacity is the longest life over the shortest interval: 6 / 0.15 = 40.
  EXPECT_EQ(p->GetCapacity(), 40);
  const CMagicPear* q = pears.GetPear(1);
  // A given count is a rate per second: 1 / 5 = 0.2 s. With a maxlife of 2 the capacity is then 2
  // / 0.2 = 10.
  EXPECT_FLOAT_EQ(q->GetEmitIntervalMin(), 0.2f);
  EXPECT_EQ(q->GetCapacity(), 10);
  EXPECT_FLOAT_EQ(q->GetLifeMax(), 2);
  // Nothing has been emitted yet, so the size must already be in the records once the pear is
  // made.
  EXPECT_FLOAT_EQ(q->GetMote(0).size, 9);
}

TEST_F(MagicPearLogic, EmitsOncePerUpdateWithinTwelveHundredUnitsWhileActive) {
  CMagicPear pear(QVec3(0, 0, 0), 17, 140, 5, 0.1f, 6);
  EXPECT_FALSE(pear.IsActive()) << "switched off at construction";
  pear.Update(1, QVec3(0, -100, 0));
  EXPECT_EQ(pear.GetLiveCount(), 0);
  pear.SetActive(true);
  // The limit itself counts as too far; 1199 units below is near enough.
  pear.Update(1, QVec3(0, -1200, 0));
  EXPECT_EQ(pear.GetLiveCount(), 0) << "1200 units away";
  for (int i = 1; i <= 3; ++i) {
    pear.Update(1, QVec3(0, -1199, 0));
    EXPECT_EQ(pear.GetLiveCount(), i) << "one per update, however long";
  }
  const CMagicPear::SMote& m = pear.GetMote(0);
  EXPECT_GE(m.life, 1.98f);
  EXPECT_LE(m.life, 6);
  // A record keeps the pear's base as its position. The climb and the spiral show only in the
  // corners of the quad.
  EXPECT_EQ(m.position, QVec3(0, 0, 0));
  // The timer was drawn afresh at the last emission, between the interval of 0.1 s and three times
  // that.
  EXPECT_GE(pear.GetEmitTimer(), 0.1f);
  EXPECT_LE(pear.GetEmitTimer(), 0.3f);
}

TEST_F(MagicPearLogic, AnInactivePearAgesItsMotesAndAFullOneWaits) {
  CMagicPearManager pears;
  const int index = pears.AddPear(QVec3(100, 0, 0));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(pears.AddPear(QVec3(200, 0, 0)), 1);
  CMagicPear* p = pears.GetPear(0);
  // AddPear takes only a place; the shape, interval and lives are fixed. The capacity of 60 fits 6
  // s of life at 0.1 s per mote.
  EXPECT_FLOAT_EQ(p->GetRadius(), 17.273f);
  EXPECT_FLOAT_EQ(p->GetHeight(), 140);
  EXPECT_EQ(p->GetCapacity(), 60);
  for (int i = 0; i < 100; ++i) {
    pears.Update(0.1f, QVec3(0, 0, 0));
    ASSERT_LE(p->GetLiveCount(), 60);
  }
  EXPECT_GT(p->GetLiveCount(), 0);
  // Valid indices are 0 and 1, so 2 is the first one past the end.
  for (int outside : {-1, 2, 1000000})
    pears.DeactivateAt(outside);  // ignored
  EXPECT_TRUE(p->IsActive());
  pears.DeactivateAt(0);
  EXPECT_FALSE(p->IsActive());
  EXPECT_TRUE(pears.GetPear(1)->IsActive());
  int last = p->GetLiveCount();
  // 61 steps of 0.1 s just outlast the longest life of 6 s. With no new motes the count can only
  // fall.
  for (int i = 0; i < 61; ++i) {
    pears.Update(0.1f, QVec3(0, 0, 0));
    EXPECT_LE(p->GetLiveCount(), last);
    last = p->GetLiveCount();
  }
  EXPECT_EQ(p->GetLiveCount(), 0) << "every mote ran out within its 6 s";
}

// One mote followed from birth to death: it rises to the full height while its
// spiral closes, flashes white while the sine is negative and fades after 0.536
// of its life.
TEST_F(MagicPearLogic, MoteRisesSpiralsInAndFades) {
  CMagicPear pear(QVec3(0, 0, 0), 20, 100, 8, 10, 10);  // one record; the next mote waits 10 s or more
  pear.SetActive(true);
  const QVec3 eye(0, -500, 0);
  pear.Update(0.01f, eye);
  ASSERT_EQ(pear.GetLiveCount(), 1);
  bool wrapped = false, dimmed = false;
  while (pear.GetLiveCount() == 1) {
    pear.Update(0.01f, eye);
    const CMagicPear::SMote& m = pear.GetMote(0);
    if (m.remaining <= 0)
      break;
    // The part of the life already used, from 0 at birth to 1 at death.
    const float a = 1 - m.remaining / m.life;
    const CMagicPear::SVertex* v = m.vertices;
    // The midpoint of opposite corners is the quad's centre whichever way the quad is turned
    // toward the eye.
    const QVec3 centre((v[0].position[0] + v[2].position[0]) / 2, (v[0].position[1] + v[2].position[1]) / 2,
                       (v[0].position[2] + v[2].position[2]) / 2);
    // The climb starts slowly and speeds up: half way through the life the mote is at 14.5 + 17.75
    // = 32.25, and at the end at 29 + 71 = 100, the full height.
    ASSERT_NEAR(centre.z, 29 * a + 71 * a * a, 1e-2f);
    const float radius = std::hypot(centre.x, centre.y);
    ASSERT_LE(radius, 40.5f) << "at most twice the radius";
    if (a < 0.01f) {
      // The angle is about 0.674 and its sine about 0.624, so the spiral starts near 20 * 1.624 =
      // 32.5.
      EXPECT_NEAR(radius, 20 * (1 + TableSin(1.5f * 3.1415927f * 0.143f)), 1) << "about 1.62 x the radius";
    }
    if (a > 0.995f) {
      EXPECT_LT(radius, 1) << "closed at the end";
    }
    const float c = TableSin(10 * m.phase + 37 * a);
    // A negative grey stored in a byte wraps by 256: -1 reads as 255 and -127 as 129. The margin
    // of 0.05 skips values so near 0 that they may truncate to 0 and not wrap.
    if (c < -0.05f) {
      EXPECT_GE(v[0].r, 129) << "negative greys wrap above 127";
      wrapped = true;
    }
    if (a < 0.536f)
      ASSERT_EQ(v[0].a, 163);
    else if (a > 0.99f) {
      // Lives here are at least 3.3 s, so a 0.01 s step moves the fraction by about 0.003 at most
      // and some updates land in this last hundredth.
      EXPECT_LT(v[0].a, 5);
      dimmed = true;
    }
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(dimmed);
}

TEST_F(MagicPearLogic, ColoursDrawLimitedTo127AndDoubled) {
  CMagicPear pear(QVec3(0, 0, 0), 20, 100, 8, 0.1f, 6);
  pear.SetActive(true);
  for (int i = 0; i < 30; ++i)
    pear.Update(0.1f, QVec3(0, -500, 0));
  // Two triangles per mote make six vertices.
  const int n = pear.FillVertices();
  ASSERT_EQ(n, 6 * pear.GetLiveCount());
  const CPrimitiveVertex* v = pear.GetVertexBuffer();
  for (int i = 0; i + 1 < pear.GetLiveCount(); ++i) {  // the newest has no quad yet
    const CMagicPear::SVertex& src = pear.GetMote(i).vertices[0];
    // An alpha of 163 is cut to 127 and drawn as 254. Greys that wrapped to 129 or more are cut
    // the same way, which makes them near white. Without the cut, doubling would overflow the
    // eight bits of a channel.
    const uint32_t grey = std::min<uint32_t>(src.r, 127) * 2, alpha = std::min<uint32_t>(src.a, 127) * 2;
    EXPECT_EQ(v[6 * i].color, alpha << 24 | grey << 16 | grey << 8 | grey) << i;
    EXPECT_EQ(v[6 * i + 4].x, v[6 * i].x) << "corners 0, 1, 2, 3, 0, 2";
    EXPECT_EQ(v[6 * i + 2].u, 1);
    EXPECT_EQ(v[6 * i + 2].v, 1);
  }
}

TEST_F(MagicPear, TextureOnlyWithPearsAndNothingDrawnWithout) {
  LoadLevelTextures();
  CMagicPearManager pears;
  // With no pears this must neither look up the texture nor fail.
  pears.LoadTexture();
  EXPECT_EQ(pears.GetTexture(), nullptr);
  g_Engine.pDevice->ResetCounters();
  pears.Render(m_mFront);
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 0u);
  pears.AddPear(QVec3(0, 0, 0));
  pears.LoadTexture();
  EXPECT_EQ(pears.GetTexture(), FindEffectTextureOrNull("magic2"));
  pears.Clear();
  EXPECT_EQ(pears.GetCount(), 0);
}

// A pear built directly with no room (an interval of 0 or an infinite one) never
// writes a record.
TEST_F(MagicPearLogic, APearWithoutRecordsEmitsNothing) {
  // Life over interval gives no usable capacity in any of these cases: 6 / 0 is infinite, 6 / -1
  // is negative and 6 / infinity is 0.
  for (float interval : {0.0f, -1.0f, 1.0f / 0.0f}) {
    CMagicPear pear(QVec3(0, 0, 0), 20, 100, 8, interval, 6);
    pear.SetActive(true);
    EXPECT_EQ(pear.GetCapacity(), 0) << interval;
    for (int i = 0; i < 5; ++i)
      pear.Update(0.5f, QVec3(0, -100, 0));
    EXPECT_EQ(pear.GetLiveCount(), 0) << interval;
  }
}

TEST_F(MagicPear, MissingTextureIsFatalWhenPearsExist) {
  LoadLevelTextures("magic2");
  CMagicPearManager pears;
  // The texture is absent, yet this call passes because there is no pear to need it.
  pears.LoadTexture();
  pears.AddPear(QVec3(0, 0, 0));
  EXPECT_EXIT(pears.LoadTexture(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture magic2 not found"));
  // The failed load above happened in a child process, so here the texture is still unset and
  // Render has to look it up itself.
  EXPECT_EXIT(pears.Render(m_mFront), testing::ExitedWithCode(1), ConsoleTextPattern("Texture magic2 not found"));
}

}  // namespace
