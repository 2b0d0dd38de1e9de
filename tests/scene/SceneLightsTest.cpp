// Scene light sets: lights from dummies with both "name" and "weight", exact-name
// lookup, filling light pairs from names and from "light" properties, and the
// lights file that is read and forgotten.
#include "scene/scenelights.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/lightpair.h"
#include "scene/property.h"
#include "support/ResourceWorld.h"

namespace {

// Turns scene dummies into named lights and checks how light pairs are filled from them. SetUp
// builds two dummy lists and feeds both to one light set; each test then looks lights up by name,
// directly or through "light" properties, and compares the pair with known starting values. The
// dummies belong to the fixture, which deletes them in TearDown. The last test stands apart and
// only loads a lights file from a prepared resource tree.
class SceneLightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add(m_first, "sun", "0.75", {10, 0, 0});
    Add(m_first, nullptr, "1", {99, 99, 99});   // no name: no light
    Add(m_first, "nameless weight", nullptr, {98, 0, 0});  // no weight: no light
    Add(m_second, "Sun", "0.25", {-10, 0, 0});  // differs in case only
    Add(m_second, "moon", "2", {0, 0, 50});
    CDummyList* lists[] = {&m_first, &m_second};
    // The second argument is the number of lists in the array, not the number of dummies.
    m_lights.AddFromDummyLists(lists, 2);
  }
  void TearDown() override {
    for (CDummyList* list : {&m_first, &m_second})
      for (CSceneDummy* d : *list)
        delete d;
  }
  // A null name or weight leaves that property out altogether, which differs from adding it with
  // an empty value.
  static void Add(CDummyList& list, const char* name, const char* weight, QVec3 position) {
    auto* d = new CSceneDummy;
    d->position = position;
    if (name)
      d->properties->Add("name", name);
    if (weight)
      d->properties->Add("weight", weight);
    list.push_back(d);
  }
  // Each field gets its own value, so a test can tell whether a field was overwritten, swapped or
  // left alone.
  static CLightPair Given() {
    CLightPair pair;
    pair.m_vFirstPosition = QVec3(1, 2, 3);
    pair.m_vSecondPosition = QVec3(4, 5, 6);
    pair.SetWeights(7, 8);
    pair.m_vFirstColour = QVec3(11, 12, 13);
    pair.m_vSecondColour = QVec3(14, 15, 16);
    return pair;
  }
  CDummyList m_first, m_second;
  CSceneLights m_lights;
};

TEST_F(SceneLightsTest, OnlyDummiesWithNameAndWeightMakeLightsAndNamesMatchExactly) {
  // Of the five dummies, only sun, Sun and moon have both properties.
  ASSERT_EQ(m_lights.GetCount(), 3);
  const CSceneLight* sun = m_lights.Find("sun");
  const CSceneLight* bigSun = m_lights.Find("Sun");
  ASSERT_TRUE(sun && bigSun);
  EXPECT_NE(sun, bigSun);
  EXPECT_FLOAT_EQ(sun->position.x, 10);
  EXPECT_FLOAT_EQ(sun->weight, 0.75f);
  EXPECT_FLOAT_EQ(bigSun->position.x, -10);
  // The dummies carry no colour, so this is the default that each light starts with.
  EXPECT_EQ(sun->colour[0], 128);
  EXPECT_EQ(sun->colour[3], 128);
  EXPECT_EQ(m_lights.Find("SUN"), nullptr);
  EXPECT_EQ(m_lights.Find("nameless weight"), nullptr);
  // A null name is allowed and finds nothing; the "Neither" case below relies on the same rule.
  EXPECT_EQ(m_lights.Find(nullptr), nullptr);
  m_lights.Clear();
  EXPECT_EQ(m_lights.GetCount(), 0);
}

struct SPairCase {
  const char* name;
  const char* first;
  const char* second;
  QVec3 firstPosition, secondPosition;
  float firstWeight, secondWeight;
};

TEST_F(SceneLightsTest, FillLightPairByNames) {
  // With both lights found, each fills its own side. With one found, its position goes to both
  // sides and its weight to the first, while the second weight becomes 0; this holds even if it
  // was the second name that matched, so moon's weight of 2 lands in the first. With none found
  // the pair stays as it was.
  const SPairCase cases[] = {
      {"Both", "sun", "moon", {10, 0, 0}, {0, 0, 50}, 0.75f, 2},
      {"OnlyFirst", "Sun", "nobody", {-10, 0, 0}, {-10, 0, 0}, 0.25f, 0},
      {"OnlySecond", "nobody", "moon", {0, 0, 50}, {0, 0, 50}, 2, 0},
      {"Neither", "nobody", nullptr, {1, 2, 3}, {4, 5, 6}, 7, 8},
  };
  for (const SPairCase& c : cases) {
    CLightPair pair = Given();
    // The result is false even when both lights are found, so callers cannot use it to tell
    // whether anything matched.
    EXPECT_FALSE(m_lights.FillLightPair(c.first, c.second, &pair)) << c.name;
    EXPECT_EQ(pair.m_vFirstPosition, c.firstPosition) << c.name;
    EXPECT_EQ(pair.m_vSecondPosition, c.secondPosition) << c.name;
    EXPECT_FLOAT_EQ(pair.m_fFirstWeight, c.firstWeight) << c.name;
    EXPECT_FLOAT_EQ(pair.m_fSecondWeight, c.secondWeight) << c.name;
    // Filling sets positions and weights only; the pair's own colours stay.
    EXPECT_EQ(pair.m_vFirstColour, QVec3(11, 12, 13)) << c.name;
    EXPECT_EQ(pair.m_vSecondColour, QVec3(14, 15, 16)) << c.name;
  }
}

TEST_F(SceneLightsTest, FillLightPairFromLightProperties) {
  CPropertySet twoLights;
  // Property names match in any case, unlike light names. The order of the entries decides the
  // sides: moon comes first and takes the first one, and the unrelated entry between them is
  // skipped.
  twoLights.Add("LIGHT", "moon");
  twoLights.Add("colour", "1 2 3");
  twoLights.Add("light", "sun");
  CLightPair pair = Given();
  m_lights.FillLightPairFromProperties(&twoLights, &pair);
  EXPECT_EQ(pair.m_vFirstPosition, QVec3(0, 0, 50));
  EXPECT_EQ(pair.m_vSecondPosition, QVec3(10, 0, 0));

  CPropertySet oneLight;
  oneLight.Add("light", "sun");
  pair = Given();
  // A single entry acts like one found name: position on both sides, second weight 0.
  m_lights.FillLightPairFromProperties(&oneLight, &pair);
  EXPECT_EQ(pair.m_vFirstPosition, QVec3(10, 0, 0));
  EXPECT_EQ(pair.m_vSecondPosition, QVec3(10, 0, 0));
  EXPECT_FLOAT_EQ(pair.m_fFirstWeight, 0.75f);
  EXPECT_FLOAT_EQ(pair.m_fSecondWeight, 0);

  CPropertySet none;
  none.Add("Loader", "lamp");
  // A null set is treated like a set without lights. The casts give both elements the same type,
  // which the braced list needs.
  for (const CPropertySet* set : {static_cast<const CPropertySet*>(&none), static_cast<const CPropertySet*>(nullptr)}) {
    // The pair is reset for each round, so the second one cannot pass on values left by the first.
    pair = Given();
    m_lights.FillLightPairFromProperties(set, &pair);
    EXPECT_EQ(pair.m_vFirstPosition, QVec3(1, 2, 3));
    EXPECT_FLOAT_EQ(pair.m_fSecondWeight, 8);
  }
}

class LightsFileTest : public CResourceWorld {
 public:
  LightsFileTest() : CResourceWorld(false) {}
};

TEST_F(LightsFileTest, ReadsAndForgetsTheFileAndToleratesAMissingOne) {
  Data("Combat/InWorld/Config/shader_light.xml",
        "<Lights>\n<light>\n<name>sun</name>\n</light>\n</Lights>\n");
  // The file is stored under forward slashes and asked for with backslashes, so the lookup has to
  // accept both. Nothing is returned to check; the test passes if both calls come back without
  // failing.
  LoadLightsFile("Combat\\InWorld\\Config\\shader_light.xml");
  LoadLightsFile("LunaHome\\Config\\shader_light.xml");  // absent: nothing happens
}

}  // namespace
