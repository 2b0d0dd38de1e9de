// The sector decoration builders (what each reads of a group and hands to the
// effects factory, and which groups they refuse) and the hand-offs of groups,
// dummies and leaf streams to the game's managers.
#include "scene/sectorbuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/CLightningStrike.h"
#include "scene/niceobjectbase.h"
#include "scene/property.h"

namespace {

using SProps = std::vector<std::pair<const char*, const char*>>;

// Checks what a level sector does with its groups of dummies by building small groups in memory
// and looking at what comes out and what stays behind. CGroupSector makes the groups, and
// BuildEffects runs them past the installed builders, which pass descriptions to CRecordingFactory
// and put the returned objects into the sector's lists. The hand-off tests use STaker,
// SLeafRecorder and a local lightning struct in place of the managers. In both halves an accepted
// group leaves the sector and a refused one stays, so the group count after a call tells the two
// apart.
class CMadeDecoration : public CNiceObjectBase {
 public:
  explicit CMadeDecoration(std::string what) : m_strWhat(std::move(what)) {}
  void Update(const QVec3&, const QVec3&, const QMatrix&, float) override {}
  void Draw() override {}
  void SortSprites() override {}
  // The label set by the factory. Tests downcast an object from a sector list to read it, which
  // works because the factory makes nothing but this class.
  std::string m_strWhat;
};

// Records the descriptions and makes a plain decoration for each.
class CRecordingFactory : public CSectorEffectFactory {
 public:
  // The companion flag is stored next to the description, so the order of the calls can be checked
  // as well as their content.
  CNiceObjectBase* CreateNiceObject3(const SNiceObject3Desc& d, bool companion) override {
    trees.push_back({d, companion});
    // The header's set lives only while the group is built.
    treeVisibility.push_back(d.header ? d.header->GetString("Visibility", "") : "none");
    return new CMadeDecoration(companion ? "tree companion" : "tree");
  }
  CNiceObjectBase* CreateNiceObjectGrass(const SNiceObjectGrassDesc& d, bool companion) override {
    grass.push_back({d, companion});
    return new CMadeDecoration(companion ? "grass companion" : "grass");
  }
  CNiceObjectBase* CreateWaterFall(const SWaterFallDesc& d) override {
    falls.push_back(d);
    return new CMadeDecoration("fall");
  }
  CNiceObjectBase* CreateStaticQuad(const SStaticQuadDesc& d) override {
    quads.push_back(d);
    return new CMadeDecoration("quad");
  }
  CNiceObjectBase* CreateWaterSputter(const SWaterSputterDesc& d) override {
    sputters.push_back(d);
    return new CMadeDecoration("sputter");
  }
  CNiceObjectBase* CreateButterFly(const SButterFlyDesc& d) override {
    butterflies.push_back(d);
    return new CMadeDecoration("butterfly");
  }
  CNiceObjectBase* CreateVolumeLight(const SVolumeLightDesc& d) override {
    lights.push_back(d);
    return new CMadeDecoration("light");
  }
  // The copied descriptions keep their header pointer, which must not be followed once the group
  // has been built. treeVisibility holds a value read during the call, under the same index.
  std::vector<std::pair<SNiceObject3Desc, bool>> trees;
  std::vector<std::string> treeVisibility;
  std::vector<std::pair<SNiceObjectGrassDesc, bool>> grass;
  std::vector<SWaterFallDesc> falls;
  std::vector<SStaticQuadDesc> quads;
  std::vector<SWaterSputterDesc> sputters;
  std::vector<SButterFlyDesc> butterflies;
  std::vector<SVolumeLightDesc> lights;
};

// A sector whose groups are made in memory.
class CGroupSector : public CLevelLoaderSector {
 public:
  // Builds one group in the order given and returns it so that a test can change a dummy further.
  // The pointer is good only until a call that takes the group out of the sector.
  CDummyGroup* Group(std::vector<std::pair<QVec3, SProps>> dummies) {
    auto* group = new CDummyGroup;
    for (auto& [position, props] : dummies) {
      auto* d = new CSceneDummy;
      d->position = position;
      // The number is the sector's dummy count before the push, so a fresh sector names its
      // dummies d0, d1 and so on, counting across groups.
      d->name = std::string("d").append(std::to_string(m_dummies.size()));
      for (auto& [k, v] : props)
        d->properties->Add(k, v);
      m_dummies.push_back(d);
      // The same dummy is in the sector's list and in the group. Taking a group out must therefore
      // update both lists, which is why tests check DummyCount as well as GroupCount.
      group->push_back(d);
    }
    m_groups.push_back(group);
    return group;
  }
  int GroupCount() const { return static_cast<int>(m_groups.size()); }
  int DummyCount() const { return static_cast<int>(m_dummies.size()); }
};

class SectorBuilders : public ::testing::Test {
 protected:
  // BuildEffects takes no argument and the sector is never given m_builders, so the builders must
  // be installed before a test calls it.
  void SetUp() override { m_builders.Install(); }
  // The builders hold a pointer to the factory, so it is declared first: members are destroyed in
  // reverse order, and it outlives them.
  CRecordingFactory m_factory;
  CSectorEffectBuilders m_builders{&m_factory};
  CGroupSector m_sector;
};

// Alpha is not a parameter because the builders under test are expected to give 128 whatever the
// source of the colour.
void ExpectColour(const QVec4& c, float r, float g, float b, const char* what) {
  EXPECT_FLOAT_EQ(c.x, r) << what;
  EXPECT_FLOAT_EQ(c.y, g) << what;
  EXPECT_FLOAT_EQ(c.z, b) << what;
  EXPECT_FLOAT_EQ(c.w, 128) << what;
}

// A colour needs exactly three numbers with single spaces between them, and each is halved, so 255
// becomes 127.5. The refused texts leave the zero colour at zero. The base name is cut at the last
// dot only.
TEST(SectorEffectValues, ColourAndTextureBaseName) {
  struct Case {
    const char* value;
    bool read;
    float r;
  } cases[] = {{"255 255 255", true, 127.5f}, {"10 20", false, 0}, {"1,2,3", false, 0},
               {"1  2 3", false, 0},         {"1 2 3 4", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    QVec4 colour(0, 0, 0, 0);
    EXPECT_EQ(ReadEffectColour(c.value, &colour), c.read) << c.value;
    EXPECT_FLOAT_EQ(colour.x, c.r) << c.value;
  }
  EXPECT_EQ(TextureBaseName("pine.tga"), "pine");
  EXPECT_EQ(TextureBaseName("pine.old.tga"), "pine.old");
  EXPECT_EQ(TextureBaseName("pine"), "pine");
}

TEST_F(SectorBuilders, NiceObject3ReadsHeaderAndMembersAndBuildsACompanion) {
  // Loader names and their values match without regard to case: this header says "niceobject3",
  // while the next test writes "Loader" and "NiceObject3".
  m_sector.Group({{{1, 2, 3},
                   {{"loader", "niceobject3"}, {"Reflected", "true"}, {"VisibleDistance", "900"},
                    {"StartFade", "700"}, {"Fov", "0.5"}, {"TextureName", "pine.tga"}, {"Visibility", "2"}}},
                  {{10, 0, 0}, {{"width", "40"}, {"height", "0x10"}, {"RotationSpeed", "1.5"}}},
                  {{20, 0, 0}, {{"width", "40"}, {"height", "60"}}},  // no RotationSpeed: skipped
                  {{30, 0, 0}, {{"width", "8"}, {"height", "9"}, {"RotationSpeed", "0"}, {"RGB", "255 255 255"}}}});
  m_sector.BuildEffects();
  // An accepted group goes away together with its dummies, header included.
  EXPECT_EQ(m_sector.GroupCount(), 0);
  EXPECT_EQ(m_sector.DummyCount(), 0);
  ASSERT_EQ(m_factory.trees.size(), 2u);
  EXPECT_TRUE(m_factory.trees[0].second) << "the companion first";
  EXPECT_FALSE(m_factory.trees[1].second);
  const SNiceObject3Desc& d = m_factory.trees[1].first;
  EXPECT_EQ(d.position, QVec3(1, 2, 3));
  EXPECT_EQ(d.texture, "pine");
  EXPECT_FLOAT_EQ(d.visibleDistance, 900);
  EXPECT_FLOAT_EQ(d.startFade, 700);
  EXPECT_TRUE(d.hasFov);
  EXPECT_FLOAT_EQ(d.fov, 0.5f);
  EXPECT_EQ(m_factory.treeVisibility[1], "2");
  // The member at x 30 counts although its RotationSpeed is "0": the property has to be present,
  // not nonzero. It becomes sprites[1], as the member at x 20 gives no sprite.
  ASSERT_EQ(d.sprites.size(), 2u);
  EXPECT_EQ(d.sprites[0].position, QVec3(10, 0, 0));
  EXPECT_EQ(d.sprites[0].width, 40);
  // The height was written "0x10", so numbers with a hexadecimal prefix are understood: 16.
  EXPECT_EQ(d.sprites[0].height, 16);
  EXPECT_FLOAT_EQ(d.sprites[0].rotationSpeed, 1.5f);
  // Neither the header nor this member has an RGB, so the builder's own 80 is used, and it is not
  // halved.
  ExpectColour(d.sprites[0].colour, 80, 80, 80, "header default");
  ExpectColour(d.sprites[1].colour, 127.5f, 127.5f, 127.5f, "own RGB halved");
  // The companion goes to m_reflected and the main object to m_niceObjects; the label below proves
  // they were not exchanged.
  ASSERT_EQ(m_sector.m_reflected.size(), 1u);
  ASSERT_EQ(m_sector.m_niceObjects.size(), 1u);
  EXPECT_EQ(static_cast<CMadeDecoration*>(m_sector.m_niceObjects[0])->m_strWhat, "tree");
}

// The only member has no RotationSpeed, so there is nothing to draw. The companion is made before
// the main object is given up, so it ends up in m_reflected although the group is refused and
// stays.
TEST_F(SectorBuilders, NiceObject3WithoutSpritesLeavesTheGroupButKeepsTheCompanion) {
  m_sector.Group({{{0, 0, 0}, {{"Loader", "NiceObject3"}, {"Reflected", "true"}, {"TextureName", "a.tga"},
                               {"RGB", "10 20"}}},
                  {{1, 0, 0}, {{"width", "1"}, {"height", "1"}}}});
  m_sector.BuildEffects();
  EXPECT_EQ(m_sector.GroupCount(), 1);
  EXPECT_EQ(m_sector.m_reflected.size(), 1u);
  EXPECT_TRUE(m_sector.m_niceObjects.empty());
  EXPECT_FALSE(m_factory.trees[0].first.hasFov);
}

// Swing and RGB on the header stand in for members that lack them. The first member takes the
// header's 0.3, while the second keeps its own 2.
TEST_F(SectorBuilders, GrassUsesHeaderSwingAndColourAsDefaults) {
  m_sector.Group({{{0, 0, 5},
                   {{"loader", "NiceObjectGrass"}, {"VisibleDistance", "500"}, {"StartFade", "400"},
                    {"TextureName", "grass.dds"}, {"SpriteColumns", "4"}, {"SpriteRows", "2"}, {"Swing", "0.3"},
                    {"RGB", "100 50 20"}}},
                  {{1, 0, 0}, {{"width", "5"}, {"height", "6"}, {"SpriteNumber", "3"}}},
                  {{2, 0, 0}, {{"width", "5"}, {"height", "6"}, {"SpriteNumber", "7"}, {"Swing", "2"}}}});
  m_sector.BuildEffects();
  ASSERT_EQ(m_factory.grass.size(), 1u);  // no companion asked for
  const SNiceObjectGrassDesc& d = m_factory.grass[0].first;
  EXPECT_EQ(d.texture, "grass");
  EXPECT_EQ(d.columns, 4);
  EXPECT_EQ(d.rows, 2);
  ASSERT_EQ(d.sprites.size(), 2u);
  EXPECT_EQ(d.sprites[0].spriteNumber, 3);
  EXPECT_FLOAT_EQ(d.sprites[0].swing, 0.3f);
  EXPECT_FLOAT_EQ(d.sprites[1].swing, 2);
  // The header's 100 50 20 is halved like a member's own colour.
  ExpectColour(d.sprites[0].colour, 50, 25, 10, "header RGB");
  EXPECT_EQ(m_sector.m_grass.size(), 1u);
  EXPECT_EQ(m_sector.GroupCount(), 0);
}

// A waterfall has no loader property. It is recognised by its three marker properties, whose
// values do not matter: one of them is empty here.
TEST_F(SectorBuilders, WaterFallGeometryFromItsThreeMarkers) {
  m_sector.Group({{{0, 0, 100}, {{"WaterFall_Left", "x"}, {"ParticleScale", "3"}}},
                  {{40, 0, 90}, {{"WaterFall_Right", ""}}},
                  {{20, 30, 10}, {{"WaterFall_Bottom", "1"}, {"ParticleScale", "2.5"}}}});
  m_sector.BuildEffects();
  ASSERT_EQ(m_factory.falls.size(), 1u);
  const SWaterFallDesc& d = m_factory.falls[0];
  // The left marker is at z 100 and the bottom one at z 10, which gives 90. Measuring from the
  // right marker at z 90 would give 80.
  EXPECT_FLOAT_EQ(d.height, 90);
  // The distance between left and right includes their difference in z: 40 along x and 10 along z,
  // about 41.2.
  EXPECT_FLOAT_EQ(d.width, std::sqrt(1600.0f + 100));
  // Halfway between left and right in x and y, but at the bottom marker's z.
  EXPECT_EQ(d.base, QVec3(20, 0, 10));
  // The bottom marker lies at y 30 and the base at y 0 with the same x, so the water flows along
  // positive y and reaches 30.
  EXPECT_NEAR(d.flow.y, 1, 1e-6f);
  EXPECT_FLOAT_EQ(d.reach, 30);
  EXPECT_FLOAT_EQ(d.particleScale, 2.5f) << "the last marker dummy's";
  EXPECT_EQ(d.particles, 70);
  EXPECT_EQ(d.texture, "water_spater");
  EXPECT_EQ(m_sector.m_waterFalls.size(), 1u);

  // Two markers, or four (one dummy with two), are no waterfall.
  m_sector.Group({{{0, 0, 0}, {{"WaterFall_Left", ""}}}, {{1, 0, 0}, {{"WaterFall_Right", ""}}}});
  m_sector.Group({{{0, 0, 0}, {{"WaterFall_Left", ""}, {"WaterFall_Right", ""}}},
                  {{1, 0, 0}, {{"WaterFall_Right", ""}}},
                  {{2, 0, 0}, {{"WaterFall_Bottom", ""}}}});
  // The first waterfall's group is already gone, so this second run sees only the two new groups,
  // and both must remain.
  m_sector.BuildEffects();
  EXPECT_EQ(m_factory.falls.size(), 1u);
  EXPECT_EQ(m_sector.GroupCount(), 2);
}

TEST_F(SectorBuilders, StaticQuadSputterButterflyAndVolumeLight) {
  QMatrix turned;
  MatrixRotationZ(&turned, 1.0f);
  // The pointer is kept because Group sets no rotation; the turn is added to the member
  // afterwards, before BuildEffects takes the group away.
  CDummyGroup* quad = m_sector.Group(
      {{{0, 0, 0},
        {{"loader", "StaticQuad"}, {"VisibleDistance", "1"}, {"StartFade", "2"}, {"TextureName", "q.tga"},
         {"SpriteColumns", "2"}, {"SpriteRows", "3"}}},
       {{5, 0, 0}, {{"width", "10"}, {"height", "20"}, {"SpriteNumber", "1"}, {"RepeatU", "4"}}}});
  (*quad)[1]->rotation = turned;
  // The second member has a width but no height, so it gives no jet.
  m_sector.Group({{{7, 7, 7},
                   {{"loader", "WaterSputter"}, {"VisibleDistance", "1"}, {"StartFade", "2"},
                    {"TextureName", "s.tga"}, {"SpriteColumns", "2"}, {"SpriteRows", "2"}}},
                  {{1, 1, 1}, {{"width", "2.5"}, {"height", "3.5"}}},
                  {{2, 2, 2}, {{"width", "1"}}}});
  // The second point has no radius and is left out, so one point remains of two.
  m_sector.Group({{{9, 9, 9}, {{"loader", "ButterFly"}, {"ButterFlyCount", "4"}, {"RGB", "20 40 60"}}},
                  {{1, 0, 0}, {{"ButterFlyPoint", ""}, {"radius", "50"}}},
                  {{2, 0, 0}, {{"ButterFlyPoint", ""}}}});
  // All four distances differ, and the minimums are larger than the maximums. Each must arrive
  // under its own name, neither swapped nor put in order.
  m_sector.Group({{{0, 0, 100},
                   {{"loader", "VolumeLight"}, {"MaxVisibleDistance", "10"}, {"MinVisibleDistance", "20"},
                    {"MaxStartFade", "30"}, {"MinStartFade", "40"}, {"radius", "5"}, {"TextureNameLight", "l.tga"},
                    {"TextureNameSpot", "s.tga"}}},
                  {{1, 0, 0}, {{"radius", "7"}}},
                  {{2, 0, 0}, {{"radius", "8"}}}});
  m_sector.BuildEffects();
  EXPECT_EQ(m_sector.GroupCount(), 0);

  ASSERT_EQ(m_factory.quads.size(), 1u);
  const auto& q = m_factory.quads[0].quads;
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].repeatU, 4);
  EXPECT_FLOAT_EQ(q[0].repeatV, 1);
  // A turn of one radian makes _11 about 0.54 instead of 1, so a builder that passed on an
  // identity matrix would fail here.
  EXPECT_FLOAT_EQ(q[0].rotation._11, turned._11);
  EXPECT_FLOAT_EQ(q[0].rotation._12, turned._12);
  ExpectColour(q[0].colour, 80, 80, 80, "quad default");

  ASSERT_EQ(m_factory.sputters.size(), 1u);
  // This position comes from none of the group's dummies; only position below is taken from the
  // header.
  EXPECT_EQ(m_factory.sputters[0].initialPosition, QVec3(5104, 1271, 0));
  EXPECT_EQ(m_factory.sputters[0].position, QVec3(7, 7, 7));
  ASSERT_EQ(m_factory.sputters[0].jets.size(), 1u);
  EXPECT_FLOAT_EQ(m_factory.sputters[0].jets[0].width, 2.5f);

  ASSERT_EQ(m_factory.butterflies.size(), 1u);
  const SButterFlyDesc& b = m_factory.butterflies[0];
  EXPECT_EQ(b.count, 4);
  // The header names no VisibleDistance, so this is the builder's own value.
  EXPECT_FLOAT_EQ(b.visibleDistance, 10000);
  ExpectColour(b.colour, 128, 128, 128, "butterflies always draw in full colour, whatever RGB says");
  ASSERT_EQ(b.points.size(), 1u);
  EXPECT_FLOAT_EQ(b.points[0].radius, 50);

  ASSERT_EQ(m_factory.lights.size(), 1u);
  const SVolumeLightDesc& l = m_factory.lights[0];
  EXPECT_EQ(l.spotPosition, QVec3(2, 0, 0)) << "the last member with a radius";
  EXPECT_FLOAT_EQ(l.spotRadius, 8);
  EXPECT_FLOAT_EQ(l.radius, 5);
  EXPECT_EQ(l.textureLight, "l");
  EXPECT_EQ(l.textureSpot, "s");
  EXPECT_FLOAT_EQ(l.minVisibleDistance, 20);
  EXPECT_FLOAT_EQ(l.minStartFade, 40);
  EXPECT_FLOAT_EQ(l.maxVisibleDistance, 10);
  EXPECT_FLOAT_EQ(l.maxStartFade, 30);
}

// Each group falls short in one way or another, and a refusal must leave it in the sector without
// a call to the factory for the kinds checked below.
TEST_F(SectorBuilders, RefusedGroupsStayAndMakeNothing) {
  const SProps grassHeader = {{"loader", "NiceObjectGrass"}, {"VisibleDistance", "1"}, {"StartFade", "1"},
                              {"TextureName", "g.tga"}, {"SpriteColumns", "1"}};  // no SpriteRows
  // Carries what both a tree and a grass member need, so those groups can only be refused because
  // of their headers.
  const SProps member = {{"width", "1"}, {"height", "1"}, {"SpriteNumber", "0"}, {"RotationSpeed", "1"}};
  m_sector.Group({{{0, 0, 0}, grassHeader}, {{1, 0, 0}, member}});
  m_sector.Group({{{0, 0, 0}, {{"loader", "NiceObject3"}}}, {{1, 0, 0}, member}});  // no TextureName
  m_sector.Group({{{0, 0, 0}, {{"loader", "NiceObject3"}, {"TextureName", "t.tga"}}}});  // header alone
  m_sector.Group({{{0, 0, 0}, {{"loader", "ButterFly"}}}});                              // no point
  // Both radii are there, but the header has no distances and no textures.
  m_sector.Group({{{0, 0, 0}, {{"loader", "VolumeLight"}, {"radius", "1"}}}, {{1, 0, 0}, {{"radius", "1"}}}});
  // No builder answers to this loader name.
  m_sector.Group({{{0, 0, 0}, {{"loader", "birds"}}}, {{1, 0, 0}, member}});
  m_sector.BuildEffects();
  EXPECT_EQ(m_sector.GroupCount(), 6);
  EXPECT_TRUE(m_factory.trees.empty());
  EXPECT_TRUE(m_factory.grass.empty());
  EXPECT_TRUE(m_factory.butterflies.empty());
  EXPECT_TRUE(m_factory.lights.empty());
}

// The group holds a complete light header and, after it, a tree header, and the last dummy suits
// both. The tree wins, so the order of the builders decides, not the order of the dummies. It also
// shows that a header need not be the group's first dummy.
TEST_F(SectorBuilders, AGroupMatchingTwoBuildersGoesToTheFirst) {
  m_sector.Group({{{0, 0, 0}, {{"loader", "VolumeLight"}, {"radius", "1"}, {"MaxVisibleDistance", "1"},
                               {"MinVisibleDistance", "1"}, {"MaxStartFade", "1"}, {"MinStartFade", "1"},
                               {"TextureNameLight", "a"}, {"TextureNameSpot", "b"}}},
                  {{0, 0, 0}, {{"loader", "NiceObject3"}, {"TextureName", "t"}}},
                  {{1, 0, 0}, {{"width", "1"}, {"height", "1"}, {"RotationSpeed", "1"}, {"radius", "2"}}}});
  m_sector.BuildEffects();
  EXPECT_EQ(m_sector.m_niceObjects.size(), 1u);
  EXPECT_TRUE(m_sector.m_volumeLights.empty());
}

// ---------------------------------------------------------------- hand-offs

// Takes the groups whose first dummy has "Loader" equal to its key.
struct STaker {
  // Stands in for several managers at once, which is why the same test is offered under different
  // method names. The key is not copied, so it must outlive the taker; the tests pass literals.
  explicit STaker(const char* key) : key(key) {}
  // Writes down the size before answering, so refused groups are recorded too. The answer decides
  // whether the sector lets the group go. The group must not be empty, because its first dummy is
  // read.
  bool Take(CDummyGroup* g) {
    offered.push_back(g->size());
    return PropertyNameEquals((*g)[0]->properties->GetString("Loader", ""), key);
  }
  bool AddPath(CDummyGroup* g) { return Take(g); }
  bool AddFromObject(CDummyGroup* g) { return Take(g); }
  // Records the name, while AddLevelObject records the Loader value, so the lists show which of
  // the two a hand-off called. The key is not looked at in either.
  bool AddFromObject(CSceneDummy* d) {
    dummies.push_back(d->name);
    return true;
  }
  bool AddLevelObject(const QVec3&, const CPropertySet* p) {
    dummies.push_back(p->GetString("Loader", "-"));
    return true;
  }
  void LoadTexture() { ++textures; }
  const char* key;
  std::vector<size_t> offered;
  std::vector<std::string> dummies;
  int textures = 0;
};

TEST(SectorHandOffs, TakenGroupsLeaveWithTheirDummiesOthersStay) {
  CGroupSector sector;
  sector.Group({{{0, 0, 0}, {{"Loader", "path"}}}, {{1, 0, 0}, {}}});
  sector.Group({{{0, 0, 0}, {{"Loader", "dandelion"}}}});
  // Written in capitals to show that the comparison ignores case. The groups have 2, 1 and 3
  // dummies, so the recorded sizes also identify them.
  sector.Group({{{0, 0, 0}, {{"Loader", "PATH"}}}, {{1, 0, 0}, {}}, {{2, 0, 0}, {}}});
  STaker birds("path"), dandelions("dandelion");
  sector.ExtractBirdPaths(&birds);
  // Groups one and three are taken during the pass, and removing them must not make the sector
  // skip or repeat a neighbour.
  EXPECT_EQ(birds.offered, (std::vector<size_t>{2, 1, 3})) << "each group offered once";
  EXPECT_EQ(sector.GroupCount(), 1);
  EXPECT_EQ(sector.DummyCount(), 1);
  sector.ExtractDandelions(&dandelions);
  EXPECT_EQ(dandelions.offered, (std::vector<size_t>{1}));
  EXPECT_EQ(sector.GroupCount(), 0);
}

// Both dummies reach both takers although each Loader value fits just one: the sector does not
// filter. The takers answer true, and still nothing is removed.
TEST(SectorHandOffs, DummyHandOffsLeaveTheDummiesInPlace) {
  CGroupSector sector;
  sector.Group({{{0, 0, 0}, {{"Loader", "magic"}}}, {{1, 0, 0}, {{"Loader", "stone"}}}});
  STaker clouds("magic"), stones("stone");
  sector.AddMagicClouds(&clouds);
  sector.OfferDummiesToStones(&stones);
  EXPECT_EQ(clouds.dummies, (std::vector<std::string>{"d0", "d1"}));
  EXPECT_EQ(stones.dummies, (std::vector<std::string>{"magic", "stone"}));
  EXPECT_EQ(sector.DummyCount(), 2);
  EXPECT_EQ(sector.GroupCount(), 1);
}

struct SLeafRecorder {
  struct SStream {
    QVec3 from, to;
    QVec4 colour;
    // A string of its own, so the name stays readable after AddStream returns.
    std::string texture;
    float frequency, sizeX, sizeY;
  };
  void AddStream(const QVec3& from, const QVec3& to, const QVec4& colour, const char* texture, float frequency,
                 float sizeX, float sizeY) {
    streams.push_back({from, to, colour, texture, frequency, sizeX, sizeY});
  }
  void Update(float dt, const QVec3& eye) {
    ++updates;
    total += dt;
    EXPECT_EQ(eye, QVec3(0, 0, 0));
  }
  std::vector<SStream> streams;
  int updates = 0;
  float total = 0;
};

// A stream needs a group of exactly two dummies of which one, and only one, is a leaf. The leaf
// may be in either place.
TEST(SectorHandOffs, LeafStreamsFromGroupsOfTwo) {
  CGroupSector sector;
  sector.Group({{{1, 2, 3}, {}}, {{4, 5, 6}, {{"loader", "Leaf"}}}});
  // With its extension the name has 104 characters, so a name cut to a short fixed buffer would
  // show up in the comparison below.
  const std::string longName(100, 'x');
  const std::string longTexture = longName + ".bmp";
  sector.Group({{{0, 0, 0}, {{"loader", "leaf"}, {"color", "100 50 20"}, {"texture", longTexture.c_str()},
                             {"frequency", "3"}, {"sizex", "4"}, {"sizey", "5"}}},
                {{9, 9, 9}, {{"loader", "tree"}}}});
  sector.Group({{{0, 0, 0}, {{"loader", "leaf"}}}, {{1, 0, 0}, {}}, {{2, 0, 0}, {}}});  // three
  sector.Group({{{0, 0, 0}, {{"loader", "leaf"}}}, {{1, 0, 0}, {{"loader", "LEAF"}}}});  // both leaves
  SLeafRecorder leaves;
  sector.CreateLeafStreams(&leaves);
  ASSERT_EQ(leaves.streams.size(), 2u);
  const auto& s = leaves.streams[0];
  EXPECT_EQ(s.from, QVec3(1, 2, 3));
  EXPECT_EQ(s.to, QVec3(4, 5, 6));
  EXPECT_EQ(s.texture, "leaf");
  EXPECT_EQ(s.colour.x, 64);
  // Alpha here is 1, not the 128 that the sector decorations use.
  EXPECT_EQ(s.colour.w, 1.0f);
  // The first leaf gives only its loader, so frequency, sizes, texture and colour are all
  // defaults.
  EXPECT_FLOAT_EQ(s.frequency, 1);
  EXPECT_FLOAT_EQ(s.sizeX, 10);
  EXPECT_FLOAT_EQ(s.sizeY, 10);
  const auto& t = leaves.streams[1];
  EXPECT_EQ(t.texture, longName) << "the whole base name";
  // The 50 in "color" is halved; leaves read that property where the decorations read RGB.
  EXPECT_FLOAT_EQ(t.colour.y, 25);
  EXPECT_FLOAT_EQ(t.frequency, 3);
  EXPECT_FLOAT_EQ(t.sizeX, 4);
  EXPECT_FLOAT_EQ(t.sizeY, 5);
  // The two groups that made streams are gone; the group of three and the pair of leaves stay.
  EXPECT_EQ(sector.GroupCount(), 2);
}

class CHandOffLevel : public CEditorLevelLoader {
 public:
  // The level's list holds the new sector, and the returned pointer lets a test put a group
  // straight into it.
  CGroupSector* Add() {
    auto* s = new CGroupSector;
    m_sectors.push_back(s);
    return s;
  }
};

TEST(SectorHandOffs, LevelForwardsToEverySectorThenFinishes) {
  CHandOffLevel level;
  level.Add()->Group({{{0, 0, 0}, {{"Loader", "magicpear"}}}});
  level.Add()->Group({{{0, 0, 0}, {{"Loader", "path"}}}, {{1, 0, 0}, {{"loader", "leaf"}}}});
  STaker pears("magicpear");
  level.ExtractMagicPears(&pears);
  // One group from each sector, so the pass does not stop at the sector where a pear was found.
  EXPECT_EQ(pears.offered.size(), 2u);
  // The texture is loaded once for the level, not once for each sector.
  EXPECT_EQ(pears.textures, 1);
  EXPECT_EQ(level.GetSector(0)->GetGroups().size(), 0u);
  EXPECT_EQ(level.GetSector(1)->GetGroups().size(), 1u);
  SLeafRecorder leaves;
  level.CreateLeafStreams(&leaves);
  EXPECT_EQ(leaves.streams.size(), 1u);
  // Runs once after all sectors have added their streams; once for each of the two sectors would
  // make 1000 updates. A total of 10 over 500 updates is a step of 0.02, and the sum is compared
  // loosely because that step is not exact in a float.
  EXPECT_EQ(leaves.updates, 500);
  EXPECT_NEAR(leaves.total, 10, 1e-3f);
  level.Clear();
}

TEST(SectorHandOffs, LightningTakesGroupsAsPositionAndPropertyRecords) {
  struct SLightning {
    bool AddFromObjects(const SLightningDummy* group, int count) {
      counts.push_back(count);
      // The count is tested first, so the group with a single record is refused without reading
      // group[1]. Find must succeed for "end" although its value is empty.
      return count == 2 && group[1].position == QVec3(5, 0, 0) && group[1].properties->Find("end");
    }
    std::vector<int> counts;
  } lightning;
  CGroupSector sector;
  sector.Group({{{0, 0, 0}, {{"loader", "lightning"}}}, {{5, 0, 0}, {{"end", ""}}}});
  sector.Group({{{0, 0, 0}, {{"loader", "lightning"}}}});
  sector.ExtractLightning(&lightning);
  // Both groups were offered, as one array of records each. Only the pair was accepted, so the
  // single one stays.
  EXPECT_EQ(lightning.counts, (std::vector<int>{2, 1}));
  EXPECT_EQ(sector.GroupCount(), 1);
}

}  // namespace
