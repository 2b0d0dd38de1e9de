// The engine's pointer list: node order, first-match removal, and empty-list no-ops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Ostrel_src/CObjectList.h"

namespace {

std::vector<int*> Items(const CObjectList<int>& list) {
  std::vector<int*> out;
  for (auto* n = list.GetNext(nullptr); n; n = list.GetNext(n))
    out.push_back(n->item);
  return out;
}

class CObjectListTest : public testing::Test {
 protected:
  int a = 1, b = 2, c = 3, d = 4;
  CObjectList<int> list;
};

TEST_F(CObjectListTest, PushFrontAndPushBackKeepOrderAndCount) {
  list.PushBack(&b);  // on an empty list it becomes the head
  EXPECT_EQ(list.PushFront(&a), 2);
  list.PushBack(&c);
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &b, &c}));
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(CObjectListTest, InsertAfterNullPutsTheItemFirst) {
  list.PushBack(&a);
  list.PushBack(&b);
  list.PushBack(&c);
  list.InsertAfter(nullptr, &d);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d, &a, &b, &c}));
  EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(CObjectListTest, InsertAfterANodeLinksBehindIt) {
  list.PushBack(&a);
  list.PushBack(&c);
  list.InsertAfter(list.Find(&a), &b);
  list.InsertAfter(list.Find(&c), &d);  // after the last node
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &b, &c, &d}));
  EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(CObjectListTest, RemoveTakesOnlyTheFirstNodeHoldingTheItem) {
  list.PushBack(&a);
  list.PushBack(&b);
  list.PushBack(&c);
  list.PushBack(&b);
  list.Remove(&b);
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &c, &b}));
  EXPECT_EQ(list.GetCount(), 3);
  list.Remove(&a);  // the head
  EXPECT_EQ(Items(list), (std::vector<int*>{&c, &b}));
  list.Remove(&b);  // the last node
  EXPECT_EQ(Items(list), (std::vector<int*>{&c}));
  EXPECT_EQ(list.GetCount(), 1);
}

// The list keeps its last node for PushBack: every way the last node changes
// must leave PushBack appending at the real end.
TEST_F(CObjectListTest, PushBackFollowsEveryChangeOfTheLastNode) {
  list.PushFront(&a);
  list.PushBack(&b);
  list.Remove(&b);  // last removed
  list.PushBack(&c);
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &c}));
  list.InsertAfter(list.Find(&c), &d);  // inserted after the last
  list.PushBack(&b);
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &c, &d, &b}));
  list.Clear();  // emptied
  list.PushBack(&d);
  list.PopFront();  // emptied from the front
  list.PushBack(&a);
  list.PushBack(&b);
  EXPECT_EQ(Items(list), (std::vector<int*>{&a, &b}));
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(CObjectListTest, AbsentItemsAndEmptyListsAreNoOps) {
  list.PopFront();
  list.Remove(&a);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetNext(nullptr), nullptr);
  list.PushBack(&a);
  list.Remove(&b);
  EXPECT_EQ(list.Find(&b), nullptr);
  EXPECT_EQ(list.GetCount(), 1);
}

// Items that count their own destruction: the list must never delete one (its
// nodes are checked by the leak check at the end of the program).
struct SCounted {
  explicit SCounted(int* deaths) : m_pDeaths(deaths) {}
  ~SCounted() { ++*m_pDeaths; }
  int* m_pDeaths;
};

TEST(CObjectListItems, PopFrontRemoveAndClearDeleteNodesNotItems) {
  int deaths = 0;
  std::vector<std::unique_ptr<SCounted>> items;
  for (int i = 0; i < 4; ++i)
    items.push_back(std::make_unique<SCounted>(&deaths));
  {
    CObjectList<SCounted> list;
    for (auto& item : items)
      list.PushBack(item.get());
    list.PopFront();
    list.Remove(items[2].get());
    EXPECT_EQ(list.GetCount(), 2);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    list.PushBack(items[3].get());  // still held when the list goes
  }
  EXPECT_EQ(deaths, 0);
  items.clear();  // deleting them here would be a double delete had the list done so
  EXPECT_EQ(deaths, 4);
}

}  // namespace
