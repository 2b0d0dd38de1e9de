// A sector's object hand-offs to the creature list and the villager list: a level
// scene with creatures, villagers and other objects, loaded by the sector loader,
// hands every object over in clone order; each list keeps what it could make, the
// creature finds its loop among the sector's groups, and the objects stay the sector's.
#include <gtest/gtest.h>

#include "Ostrel_src/CModelInstance.h"
#include "scene/levelloader.h"
#include "tests/world/CreatureTestSupport.h"
#include "tools/formats/LevelFiles.h"
#include "world/creatures.h"
#include "world/worldnpc.h"

namespace {

class CreatureHandOff : public CCreatureWorld {};

TEST_F(CreatureHandOff, SectorObjectsBecomeCreaturesAndVillagersInCloneOrder) {
  Figure("World\\Models\\bumblebee", "bumblebee");
  Clip("World\\Models\\bumblebee", "bee_idle");
  Figure("World\\Models\\lion", "lion");
  Clip("World\\Models\\lion", "lion_roar");
  for (const char* npc : {"Matt", "Joe"}) {
    Figure("World\\Models\\npc", npc);
    for (const char* suffix : {"breathe", "wink", "idle1", "idle2", "idle3", "greet", "talk1", "talk2", "talk3"})
      Clip("World\\Models\\npc", std::string(npc) + "_" + suffix);
  }
  m_entries.push_back({"Model", "rock", "World\\Models\\lion\\lion", {{"Static", "true"}}});
  LoadAll();

  SLevelScene scene;
  scene.clones = {{"Joe", 0, "joe1", true, true, LevelMatrix(0, 0, 0), {}},
                  {"bumblebee", 0, "bee", true, true, LevelMatrix(0, 0, 50), {{"name", "Bee1"}}},
                  {"rock", 0, "rock1", true, true, LevelMatrix(100, 0, 0), {}},
                  {"lion", 0, "leo", true, true, LevelMatrix(0, 300, 0), {{"name", "leo"}}},
                  {"matt", 0, "matt1", true, true, LevelMatrix(300, 0, 0), {}}};
  scene.dummies = {{1, "a", LevelMatrix(200, 0, 50), {{"creature", "bee1"}, {"type", "air"}}},
                   {2, "b", LevelMatrix(200, 200, 50), {}},
                   {3, "c", LevelMatrix(0, 200, 50), {}}};
  scene.groups = {{"loop", {1, 2, 3}}};
  Data("World\\Levels\\Creatures.txt", WriteLevelText(scene));

  CLevelLoaderSector sector;
  ASSERT_TRUE(sector.LoadText("World\\Levels\\Creatures.txt"));
  ASSERT_EQ(sector.GetClones().size(), 5u);
  {
    CCreatureList creatures;
    creatures.Load(&sector);
    ASSERT_EQ(creatures.GetCount(), 2);
    auto* bee = dynamic_cast<CCreatureBee*>(creatures.Get(0));
    ASSERT_NE(bee, nullptr);
    EXPECT_EQ(bee->GetObject(), sector.GetClones()[1]->object);
    EXPECT_TRUE(bee->HasLoop()) << "the group stays in the sector for its loop";
    EXPECT_FLOAT_EQ(bee->GetPath().GetTotalLength(), 800);
    EXPECT_NE(dynamic_cast<CCreatureLion*>(creatures.Get(1)), nullptr);
    EXPECT_EQ(sector.GetGroups().size(), 1u);

    CWorldNPCList npcs;
    sector.CreateNPCs(&npcs);
    ASSERT_EQ(npcs.GetCount(), 2);
    EXPECT_STREQ(npcs.Get(0)->GetName(), "Joe");
    EXPECT_STREQ(npcs.Get(1)->GetName(), "matt");
    EXPECT_EQ(npcs.Get(1)->GetObject(), sector.GetClones()[4]->object);

    creatures.Update(0.5f, QVec3(0, 0, 0));
    EXPECT_NE(bee->GetObject()->GetModel()->m_vPosition, QVec3(0, 0, 50)) << "flies off along its loop";
    EXPECT_STREQ(npcs.Update(0.1f, QVec3(290, 0, 0)), "matt");
  }
  // The lists are gone; the sector still owns and clears its objects.
  EXPECT_EQ(sector.GetClones().size(), 5u);
}

}  // namespace
