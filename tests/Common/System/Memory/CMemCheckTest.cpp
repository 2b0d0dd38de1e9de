// Memory counters: one counter per name however often a loading step registers it,
// publishing by mode, the page's paging and text, and the memory-maximum mark.
#include "Common/System/Memory/CMemCheck.h"

#include <gtest/gtest.h>

#include "Common/Debug/VarManager/DebugPageSupport.h"

namespace {

TEST(MemCheck, ReloadingTheWorldReusesItsCounters) {
  CMemCheck* check = GetMemCheck();
  // The checker outlives each test and may already hold counters, so only the increase is
  // compared.
  const int before = check->GetCounterCount();
  const char* steps[] = {"Load world girl", "Load world sectors", "Load world npcs"};
  for (int load = 0; load < 5; ++load) {
    for (const char* step : steps) {
      CMemCounterHandle handle(step, 1);
      handle.m_iValue = 100 * load + 7;
      handle.Publish();
    }
  }
  EXPECT_EQ(check->GetCounterCount(), before + 3) << "five loads, three counters";
  // Adding a name that exists returns its counter, so this serves as a lookup. The last load wrote
  // 100 * 4 + 7 = 407.
  const CMemCounter* girl = check->AddCounter("Load world girl");
  EXPECT_EQ(girl->value, 407);

  struct Case {
    int mode;
    bool publishes;
  } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    CMemCounterHandle handle("mode test", c.mode);
    handle.m_iValue = 55;
    // Every case uses the same counter. Setting it to 1 keeps a 55 published by an earlier case
    // from passing as this one's.
    check->AddCounter("mode test")->value = 1;
    handle.Publish();
    EXPECT_EQ(check->AddCounter("mode test")->value, c.publishes ? 55 : 1) << c.mode;
  }
}

TEST(MemCheck, MemoryMaximumMark) {
  ResetMemoryMaximum();
  EXPECT_EQ(GetMemoryMaximum(), 96798);
  EXPECT_STREQ(GetMemoryMaximumLabel(), "unknown");
  EXPECT_EQ(GetFreeMemory(), 0);
}

TEST(MemCheckDeathTest, ExceedingTheMaximumIsFatal) {
  // The call ends the process, so it runs in a child whose exit code and error output are matched.
  EXPECT_EXIT(MemoryMaximumExceeded("sector 3"), testing::ExitedWithCode(1),
              "checkmem.cpp:226> Memory maximum exceeded at sector 3");
}

class MemCheckPage : public DebugPageDrawTest {
 protected:
  void TearDown() override {
    // The page tests change the shared checker, so its fields are restored here.
    GetMemCheck()->m_bShown = false;
    GetMemCheck()->m_iFreeMem = 0;
    GetMemCheck()->m_iThirdMem = 0;
    DebugPageDrawTest::TearDown();
  }
  void Frame(std::initializer_list<int> down = {}) {
    // Keys from the previous frame are cleared first, so exactly the listed ones are down when the
    // keyboard is read.
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }
};

TEST_F(MemCheckPage, PagesAndPrintsItsCounters) {
  CMemCheck* check = GetMemCheck();
  // Twenty counters are more than the 15 visible rows, so the list has to scroll.
  for (int i = 0; i < 20; ++i)
    check->AddCounter(("page counter " + std::to_string(i)).c_str());
  const int count = check->GetCounterCount();
  Frame({PLAT_VK_DOWN});
  check->Update();
  EXPECT_EQ(check->GetSelected(), 0) << "hidden: no paging";
  check->m_bShown = true;
  // Two presses more than there are counters show that the selection stops at the last one. The
  // empty frame releases the key, making each pass a new press.
  for (int i = 0; i < count + 2; ++i) {
    Frame({PLAT_VK_DOWN});
    check->Update();
    Frame();
  }
  EXPECT_EQ(check->GetSelected(), count - 1);
  EXPECT_EQ(check->GetFirstVisible(), count - 15);
  check->m_iThirdMem = 9;
  check->m_iFreeMem = 2047;
  // With numpad 2 down, the update is expected to clear m_iThirdMem, while the return value is
  // still m_iFreeMem.
  Frame({PLAT_VK_NUMPAD2});
  EXPECT_EQ(check->Update(), 2047);
  EXPECT_EQ(check->m_iThirdMem, 0);

  CFont font("Fonts\\solid.fnt");
  font.m_fScaleY = font.m_fScaleX = 10.0f / 64;
  check->Draw(&font);
  // A header, 15 counter rows and three memory lines, one under the other.
  EXPECT_NEAR(font.m_fPenY, 1970 + 19 * 10.0f, 1e-3f);
  EXPECT_GT(font.GetVertexCount(), 0);
  check->m_bShown = false;
  // Drops the vertices of the visible draw, so the final count shows that a hidden page adds none.
  font.ResetBatch();
  check->Draw(&font);
  EXPECT_EQ(font.GetVertexCount(), 0);
}

}  // namespace
