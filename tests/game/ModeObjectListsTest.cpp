// The object lists of a game mode: removals before additions at the commit, the
// dummies by exact name, objects kept out of drawing by their "render" property,
// and the name searches.
#include "game/ModeObjectLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct STestObject {
  std::string name;
  std::string instanceName;
  bool rendered = true;  // false: "render" is "false"
};

struct STestReader {
  static const char* GetName(const STestObject* o) { return o->name.c_str(); }
  static const char* GetInstanceName(const STestObject* o) { return o->instanceName.c_str(); }
  static bool IsRendered(const STestObject* o) { return o->rendered; }
};

using Lists = CModeObjectLists<STestObject, STestReader>;

std::vector<const STestObject*> Items(const CObjectList<STestObject>& list) {
  std::vector<const STestObject*> out;
  for (auto* n = list.GetNext(nullptr); n; n = n->next)
    out.push_back(n->item);
  return out;
}

TEST(ModeObjectLists, CommitSortsNewObjectsIntoSceneDummiesAndRenderList) {
  STestObject crate{"crate", "crate01"}, dummy{"dummy", "spawn"}, bigDummy{"Dummy", "x"}, longDummy{"dummy1", "y"},
      hidden{"wall", "wall01", false};
  Lists lists;
  for (STestObject* o : {&crate, &dummy, &bigDummy, &longDummy, &hidden})
    lists.Add(o);
  EXPECT_TRUE(Items(lists.GetAll()).empty());  // nothing before the commit
  lists.Commit();
  EXPECT_TRUE(Items(lists.GetPendingAdd()).empty());
  // Newest first: the pending list is taken from its head (the last added) and each
  // object is pushed to the front, so the scene ends in the order of adding.
  EXPECT_EQ(Items(lists.GetAll()), (std::vector<const STestObject*>{&crate, &dummy, &bigDummy, &longDummy, &hidden}));
  EXPECT_EQ(Items(lists.GetDummies()), (std::vector<const STestObject*>{&dummy}));
  EXPECT_EQ(Items(lists.GetRenderList()),
            (std::vector<const STestObject*>{&crate, &dummy, &bigDummy, &longDummy}));
  // Not drawn, still found by name.
  EXPECT_EQ(lists.FindByName("wall"), &hidden);
}

TEST(ModeObjectLists, AnObjectAddedAndRemovedBeforeTheCommitStaysInTheScene) {
  STestObject a{"a", "a1"}, b{"dummy", "b1"};
  Lists lists;
  lists.Add(&b);
  lists.Commit();
  // Removed and added again in one frame: the removal runs first, so it stays.
  lists.Remove(&b);
  lists.Add(&b);
  lists.Add(&a);
  lists.Remove(&a);
  lists.Commit();
  EXPECT_EQ(Items(lists.GetAll()), (std::vector<const STestObject*>{&b, &a}));
  EXPECT_EQ(Items(lists.GetDummies()), (std::vector<const STestObject*>{&b}));
  EXPECT_EQ(Items(lists.GetRenderList()), (std::vector<const STestObject*>{&b, &a}));
  EXPECT_TRUE(Items(lists.GetPendingRemove()).empty());
  // A plain removal takes it out of all three lists.
  lists.Remove(&b);
  lists.Commit();
  EXPECT_EQ(Items(lists.GetAll()), (std::vector<const STestObject*>{&a}));
  EXPECT_TRUE(Items(lists.GetDummies()).empty());
  EXPECT_EQ(Items(lists.GetRenderList()), (std::vector<const STestObject*>{&a}));
}

TEST(ModeObjectLists, NameSearchesAndRemovalByName) {
  STestObject tree1{"tree", "tree01"}, tree2{"tree", "tree02"}, rock{"rock", "rock01"};
  Lists lists;
  for (STestObject* o : {&tree1, &tree2, &rock})
    lists.Add(o);
  lists.Commit();
  EXPECT_EQ(lists.FindByName("tree"), &tree1);
  EXPECT_EQ(lists.FindByName("Tree"), nullptr);  // exact case
  EXPECT_EQ(lists.FindByName("tre"), nullptr);   // exact length
  EXPECT_EQ(lists.FindByInstanceName("tree02"), &tree2);
  EXPECT_EQ(lists.Find([](STestObject* o) { return o->name == "rock"; }), &rock);
  CObjectList<STestObject> found;
  lists.CollectByName(found, "tree");
  EXPECT_EQ(found.GetCount(), 2);
  CObjectList<STestObject> none;
  lists.Collect(none, [](STestObject*) { return false; });
  EXPECT_EQ(none.GetCount(), 0);

  lists.RemoveByName("bush", false);  // no such object: nothing changes
  lists.Commit();
  EXPECT_EQ(lists.GetAll().GetCount(), 3);
  lists.RemoveByName("tree", false);  // the first one found
  lists.Commit();
  EXPECT_EQ(Items(lists.GetAll()), (std::vector<const STestObject*>{&tree2, &rock}));
  lists.Add(&tree1);
  lists.Commit();
  lists.RemoveByName("tree", true);  // every one
  lists.Commit();
  EXPECT_EQ(Items(lists.GetAll()), (std::vector<const STestObject*>{&rock}));
  lists.RemoveAll();
  EXPECT_EQ(lists.GetAll().GetCount(), 0);
  EXPECT_EQ(lists.GetRenderList().GetCount(), 0);
}

}  // namespace
