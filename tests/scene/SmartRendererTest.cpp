// The smart renderer: queue growth, keys, the strict descending order and the
// renderer runs of the draw.
#include "scene/smartrender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "scene/obj.h"

namespace {

std::vector<std::string>* g_pLog = nullptr;

// A render object at a point, with a given alpha and renderer index, that logs its draws.
class CLoggedObj : public CBaseRenderObj {
 public:
  CLoggedObj(const char* name, QVec3 position, uint8_t alpha = 128, int renderer = 1)
      : CBaseRenderObj(renderer), m_name(name), m_vPos(position), m_uAlpha(alpha) {}
  int GetSortKey(float d, float minimum, float maximum) override { return ComputeSortKey(d, minimum, maximum, m_uAlpha); }
  float GetDistanceSq(const QVec3& eye) override {
    const QVec3 d = m_vPos - eye;
    return Vec3LengthSq(&d);
  }
  void Render(CRenderer* renderer) override {
    if (g_pLog)
      g_pLog->push_back("Render " + m_name + " with " + std::to_string(renderer->GetIndex()));
  }
  std::string m_name;
  QVec3 m_vPos;
  uint8_t m_uAlpha;
};

class CLoggedRenderer : public CRenderer {
 public:
  explicit CLoggedRenderer(int index) : CRenderer(index) {}
  void Begin() override { g_pLog->push_back("Begin " + std::to_string(m_iIndex)); }
  void End() override { g_pLog->push_back("End " + std::to_string(m_iIndex)); }
};

class SmartRenderer : public testing::Test {
 protected:
  void SetUp() override { g_pLog = &m_log; }
  void TearDown() override { g_pLog = nullptr; }

  std::vector<std::string> Order(CSmartRenderer& r) {
    std::vector<std::string> names;
    for (int i = 0; i < r.GetCount(); ++i)
      names.push_back(static_cast<CLoggedObj*>(r.GetItem(i))->m_name);
    return names;
  }

  std::vector<std::string> m_log;
};

TEST_F(SmartRenderer, QueueGrowsByStepsAndResetKeepsRoom) {
  CSmartRenderer r;
  EXPECT_EQ(r.GetCapacity(), 0);
  CLoggedObj o("o", {});
  std::vector<int> capacities;
  for (int i = 0; i < 6; ++i) {
    r.Push(&o);
    capacities.push_back(r.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{5, 5, 5, 5, 5, 10}));
  r.Reset();
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(r.GetCapacity(), 10);
  CSmartRenderer fresh;
  fresh.Reset();  // storage for one step made now
  EXPECT_EQ(fresh.GetCapacity(), 5);
  EXPECT_EQ(fresh.Draw(nullptr), 1);  // empty: no renderer called
  EXPECT_TRUE(m_log.empty());
}

TEST_F(SmartRenderer, KeysAndOrder) {
  CSmartRenderer r;
  CLoggedObj nearOpaque("near opaque", {0, 10, 0}), farOpaque("far opaque", {0, 20, 0});
  CLoggedObj nearGlass("near glass", {0, 1.5f, 0}, 64), farGlass("far glass", {0, 1000, 0}, 127);
  for (CLoggedObj* o : {&nearGlass, &nearOpaque, &farGlass, &farOpaque})
    r.Push(o);
  r.ComputeKeys(QVec3(0, 0, 0), nullptr);
  EXPECT_FLOAT_EQ(nearOpaque.m_fDistanceSq, 100);
  EXPECT_FLOAT_EQ(farOpaque.m_fDistanceSq, 400);
  // Minimum 1 (no object is nearer), maximum 1000000.
  EXPECT_NEAR(farGlass.m_iSortKey, 1999999, 1);
  EXPECT_NEAR(nearOpaque.m_iSortKey, 3000000 + 99.0 / 999999.0 * 999999, 1);
  r.Sort();
  EXPECT_EQ(Order(r), (std::vector<std::string>{"far opaque", "near opaque", "far glass", "near glass"}));
}

TEST_F(SmartRenderer, TwoOpaqueObjectsFarFirst) {
  CSmartRenderer r;
  CLoggedObj nearer("nearer", {0, 10, 0}), farther("farther", {0, 20, 0});
  r.Push(&nearer);
  r.Push(&farther);
  r.ComputeKeys({}, nullptr);
  EXPECT_EQ(farther.m_iSortKey, 3999999);
  EXPECT_NEAR(nearer.m_iSortKey, 3000000 + int(99.0 / 399.0 * 999999), 1);
  r.Sort();
  EXPECT_EQ(Order(r), (std::vector<std::string>{"farther", "nearer"}));
}

// Objects at one distance share a key; the order among them is free, but the sort
// must keep every object exactly once (a comparison answering "before" for equal
// keys breaks the standard sort).
TEST_F(SmartRenderer, EqualKeysSortSafely) {
  CSmartRenderer r;
  std::vector<CLoggedObj> objects;
  objects.reserve(2000);
  for (int i = 0; i < 2000; ++i)
    objects.emplace_back("o", QVec3(i % 3 == 0 ? 50.0f : 0.5f, 0, 0), i % 2 ? 128 : 64);
  for (CLoggedObj& o : objects)
    r.Push(&o);
  r.ComputeKeys({}, nullptr);
  r.Sort();
  std::set<CBaseRenderObj*> seen;
  for (int i = 0; i < r.GetCount(); ++i)
    seen.insert(r.GetItem(i));
  EXPECT_EQ(seen.size(), 2000u);
  for (int i = 1; i < r.GetCount(); ++i)
    ASSERT_GE(r.GetItem(i - 1)->m_iSortKey, r.GetItem(i)->m_iSortKey);
  EXPECT_FALSE(RenderObjKeyGreater(r.GetItem(0), r.GetItem(0)));
}

TEST_F(SmartRenderer, RunsOfOneRendererShareBeginAndEnd) {
  CSmartRenderer r;
  CLoggedRenderer one(1), two(2);
  CRenderer* table[3] = {nullptr, &one, &two};
  CLoggedObj a("a", {}, 128, 1), b("b", {}, 128, 1), c("c", {}, 128, 2), d("d", {}, 128, 1);
  for (CLoggedObj* o : {&a, &b, &c, &d})
    r.Push(o);
  EXPECT_EQ(r.Draw(table, 3), 1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"Begin 1", "Render a with 1", "Render b with 1", "End 1", "Begin 2",
                                             "Render c with 2", "End 2", "Begin 1", "Render d with 1", "End 1"}));
  EXPECT_EQ(r.GetCount(), 4);  // drawing leaves the queue filled
  // The default table draws index 1 through the base renderer.
  m_log.clear();
  CSmartRenderer plain;
  plain.Push(&a);
  plain.Draw(nullptr);
  EXPECT_EQ(m_log, (std::vector<std::string>{"Render a with 1"}));
}

TEST_F(SmartRenderer, SharedInstanceIsOne) { EXPECT_EQ(CSmartRenderer::GetInstance(), CSmartRenderer::GetInstance()); }

TEST_F(SmartRenderer, MissingRendererIsFatal) {
  // An empty entry, and indexes past either end of the default table or of a table
  // of the caller's.
  CLoggedRenderer one(1), two(2);
  CRenderer* own[3] = {nullptr, &one, &two};
  const struct {
    int index;
    CRenderer** table;
    int count;
  } cases[] = {{0, nullptr, 0}, {2, nullptr, 0}, {-1, nullptr, 0}, {1000000, nullptr, 0}, {3, own, 3}, {2, own, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CSmartRenderer r;
    CLoggedObj object("object", {}, 128, c.index);
    r.Push(&object);
    EXPECT_EXIT(r.Draw(c.table, c.count), testing::ExitedWithCode(1),
                "smartrender:204> Renderer \\[" + std::to_string(c.index) + "\\] is NULL!");
  }
}

}  // namespace
