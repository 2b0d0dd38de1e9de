// The construction played with the [Invention] keys and the mouse over the sample
// game's key sets and sounds: level 1's block built from one cube by a key script,
// the refused builds and removals with their sounds, a press that moves and builds
// in one frame, no solving by moving or turning, and the mouse turn's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"
#include "support/TestCursor.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"
#include "minigames/invent/InventKitBench.h"

namespace {

const QVec3 kOffset(-20, 0, 0), kCentre(0, 0, 65), kUp(0, 0, 1), kRight(-1, 0, 0);
// Below and to the left of the construction: its -x, +y and bottom faces show.
const QVec3 kLowEye(-10, 130, 20);

class CubeKeys : public CInventKitBench {
 protected:
  void SetUp() override {
    CInventKitBench::SetUp();
    if (HasFatalFailure())
      return;
    LookUpCubeSounds();
    ASSERT_NE(g_pCubeSoundDestroy, nullptr);
    SetCursorSource(&m_Cursor);
    m_pTarget = std::make_unique<CCubeMgr>(true, 8, kOffset, kCentre);
    m_pTarget->BuildTarget(0);
    m_pBuilt = std::make_unique<CCubeMgr>(false, 8, kOffset, kCentre);
    Frame({});
  }
  void TearDown() override {
    m_pBuilt.reset();
    m_pTarget.reset();
    SetCursorSource(nullptr);
    ForgetCubeSounds();
    CInventKitBench::TearDown();
  }
  static int Key(const char* action) { return FindActionKey("Invention", action); }
  // One frame of 1/60 s with these keys down; both grids update as the board updates them.
  void Frame(std::initializer_list<int> keys, float delta = 1.0f / 60) {
    Plat_ClearKeyboardState();
    for (int k : keys)
      Plat_SetKeyState(k, true);
    UpdateKeyboard();
    m_pBuilt->Update(delta, kUp, kRight, m_vEye, m_pTarget.get());
    m_pTarget->Update(delta, kUp, kRight, m_vEye, nullptr);
  }
  // Each action pressed for one frame and released on the next.
  void Press(const std::vector<std::string>& actions) {
    for (const std::string& a : actions) {
      Frame({Key(a.c_str())});
      Frame({});
    }
  }
  int Count(const char* sound) const { return Sounds().Count(std::string("Invent\\Sounds\\") + sound); }

  CTestCursor m_Cursor;
  QVec3 m_vEye = kLowEye;
  std::unique_ptr<CCubeMgr> m_pTarget, m_pBuilt;
};

// Level 1's 2 x 2 x 2 block: the top layer by the side and front faces, the bottom
// layer under it by the bottom faces.
const std::vector<std::string> kBlockScript = {
    "Create", "Left",  "Left",  "Create", "Right", "Create", "Down", "Create", "Right", "Up",   "Right",
    "Down",   "Create", "Left", "Left",   "Up",    "Left",   "Down", "Right",  "Create", "Left", "Create"};

TEST_F(CubeKeys, AKeyScriptBuildsLevelOnesBlockAndSolvesIt) {
  std::vector<std::string> last = kBlockScript;
  last.pop_back();
  Press(last);
  EXPECT_EQ(m_pBuilt->CountCubes(), 7);
  EXPECT_FALSE(m_pBuilt->IsSolved());
  Press({"Create"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 8);
  EXPECT_TRUE(m_pBuilt->IsSolved());
  EXPECT_FALSE(m_pBuilt->IsBuilding());
  EXPECT_FALSE(m_pTarget->IsBuilding());
  EXPECT_EQ(Count("create"), 7);
  EXPECT_EQ(Count("changeface"), 15);
  // Solved: the keys do nothing any more and no face shows the cursor.
  Press({"Destroy", "Left", "Create"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 8);
  EXPECT_EQ(Count("destroy"), 0);
  for (int i = 0; i < CCubeMgr::CELLS; ++i)
    if (const CCube* c = m_pBuilt->GetCube(i)) {
      EXPECT_EQ(c->m_iKind, CCube::KIND_BUILT);
    }
}

TEST_F(CubeKeys, RefusedRemovalsAndBuildsPlayTheirSoundAndChangeNothing) {
  Press({"Destroy"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 1) << "the only cube";
  EXPECT_EQ(Count("destroy"), 1);
  // A line of three, the cursor moved onto the middle one's front.
  Press({"Create", "Create", "Left", "Left"});
  ASSERT_EQ(m_pBuilt->CountCubes(), 3);
  const int middle = m_pBuilt->GetCursorCell();
  ASSERT_EQ(m_pBuilt->GetCube(middle)->m_iX, 5);
  Press({"Destroy"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 3) << "it holds the line together";
  EXPECT_EQ(m_pBuilt->GetCursorCell(), middle);
  EXPECT_EQ(Count("destroy"), 2);
  // An end cube holds nothing: it goes.
  Press({"Right", "Destroy"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 2);
  EXPECT_EQ(Count("destroy"), 3);
}

TEST_F(CubeKeys, BuildingStopsAtTheTargetsCountAndAtSevenCells) {
  Press(std::vector<std::string>(9, "Create"));
  EXPECT_EQ(m_pBuilt->CountCubes(), 7) << "a line along x stops at 7 cells";
  EXPECT_EQ(Count("create"), 9);
  int minimum[3], size[3];
  m_pBuilt->GetBounds(minimum, size);
  EXPECT_EQ(minimum[0], 2);
  EXPECT_EQ(size[0], 7);
  // One more at the side makes 8, the target's count; the next is refused.
  Press({"Left", "Create", "Down", "Create"});
  EXPECT_EQ(m_pBuilt->CountCubes(), 8);
  EXPECT_TRUE(!m_pBuilt->IsSolved());
}

TEST_F(CubeKeys, AMoveAndABuildInOneFrameOnlyMove) {
  m_vEye = QVec3(-10, 130, 120);  // above: the top faces show
  const int face = m_pBuilt->GetCursorFace();
  Frame({Key("Up"), Key("Create")});
  EXPECT_EQ(m_pBuilt->CountCubes(), 1);
  EXPECT_NE(m_pBuilt->GetCursorFace(), face);
  EXPECT_EQ(m_pBuilt->GetCursorFace(), 5);
  EXPECT_EQ(Count("create"), 0);
  EXPECT_EQ(Count("changeface"), 1);
}

TEST_F(CubeKeys, MovingAndTurningNeverSolve) {
  // The whole block but the last cube by keys; the last by the grid itself, which
  // builds without the match test the key runs.
  std::vector<std::string> last = kBlockScript;
  last.pop_back();
  Press(last);
  ASSERT_TRUE(m_pBuilt->Create());
  ASSERT_TRUE(m_pBuilt->Matches(*m_pTarget));
  Press({"Up", "Down", "Left", "Right"});
  Frame({PLAT_VK_LBUTTON});
  SetCursorClientPos(450, 350);
  for (int i = 0; i < 20; ++i)
    Frame({PLAT_VK_LBUTTON});
  EXPECT_FALSE(m_pBuilt->IsSolved());
  EXPECT_TRUE(m_pBuilt->IsBuilding());
}

TEST_F(CubeKeys, ThePointerRightOfTheCentreTurnsAThirdOfPiASecond) {
  // The engine's window is 800 x 600: 100 px right of the centre.
  const QMatrix before = m_pBuilt->GetWorld();
  const QMatrix targetBefore = m_pTarget->GetWorld();
  Frame({PLAT_VK_LBUTTON});  // the press puts the pointer at the centre
  EXPECT_EQ(GetCursorClientPos().x, 400);
  EXPECT_EQ(GetCursorClientPos().y, 300);
  SetCursorClientPos(500, 300);
  for (int i = 0; i < 60; ++i)
    Frame({PLAT_VK_LBUTTON});
  // The grid's x axis, turned about the up vector.
  QVec3 x0, x1;
  const QVec3 unit(1, 0, 0);
  Vec3TransformNormal(&x0, &unit, &before);
  Vec3TransformNormal(&x1, &unit, &m_pBuilt->GetWorld());
  const float angle = std::atan2(x1.y, x1.x) - std::atan2(x0.y, x0.x);
  EXPECT_NEAR(std::abs(angle), 3.14159265f / 3, 1e-3f);
  EXPECT_NEAR(x1.z, 0, 1e-4f) << "about the up vector only";
  // The target answers to the right button only: the left one's turns left it alone.
  const QMatrix target = m_pTarget->GetWorld();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(targetBefore.m[r][c], target.m[r][c]) << r << "," << c;
  Frame({PLAT_VK_RBUTTON});
  SetCursorClientPos(400, 200);
  Frame({PLAT_VK_RBUTTON});
  EXPECT_NE(std::memcmp(&target, &m_pTarget->GetWorld(), sizeof target), 0);
}

}  // namespace
