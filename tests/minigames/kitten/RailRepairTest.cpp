// The rail repair puzzle over the sample game's pictures: tunnels from many seeds
// join the start and the finish through adjoining pieces and reach the outer
// columns only by row 2; a mouse path along the tunnel repairs; leaving the tunnel
// or the board fails back to the start; a jump over empty cells that lands inside
// passes; after a reset the point waits for a still frame; the darkened board on
// pixels.
#include "minigames/kitten/CRailRepairGUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <utility>
#include <vector>

#include "scene/mouseinput.h"
#include "tests/minigames/kitten/KittenTestSupport.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

class RailRepair : public CKittenPiecesTest {
 protected:
  void SetUp() override {
    CKittenPiecesTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(m_Puzzle.Load());
    SetCursorSource(&m_Cursor);
  }
  void TearDown() override {
    SetCursorSource(nullptr);
    CKittenPiecesTest::TearDown();
  }
  // The cursor moved by (dx, dy) virtual units from the window centre, then a frame.
  void Move(float dx, float dy) {
    const int x = g_iScreenWidth / 2 + static_cast<int>(std::lround(dx * static_cast<float>(g_iScreenWidth) / 512));
    const int y = g_iScreenHeight / 2 + static_cast<int>(std::lround(dy * static_cast<float>(g_iScreenHeight) / 256));
    SetCursorClientPos(x, y);
    m_Puzzle.Update(1.0f / 60);
  }
  // The still frame a reset waits for.
  void Still() { Move(0, 0); }
  Cells TunnelPath() const { return RepairTunnelPath(m_Puzzle); }
  static float CellX(int c) { return RepairCellX(c); }
  static float CellY(int r) { return RepairCellY(r); }

  CTestCursor m_Cursor;
  CRailRepairGUI m_Puzzle;
};

TEST_F(RailRepair, TunnelsJoinStartAndFinishThroughAdjoiningPieces) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    Plat_SRand(seed);
    m_Puzzle.GenerateTunnel();
    EXPECT_EQ(m_Puzzle.GetCell(2, 0).piece, CRailRepairGUI::PIECE_START);
    EXPECT_EQ(m_Puzzle.GetCell(2, 10).piece, CRailRepairGUI::PIECE_FINISH);
    int tunnel = 0;
    for (int r = 0; r < 5; ++r) {
      for (int c : {0, 10}) {
        if (r != 2) {
          EXPECT_EQ(m_Puzzle.GetCell(r, c).piece, CRailRepairGUI::PIECE_EMPTY) << r << "," << c;
        }
      }
      for (int c = 0; c < 11; ++c)
        tunnel += m_Puzzle.GetCell(r, c).piece != CRailRepairGUI::PIECE_EMPTY;
    }
    const Cells path = TunnelPath();
    ASSERT_FALSE(path.empty());
    // One corridor: every tunnel piece is on the way.
    EXPECT_EQ(static_cast<int>(path.size()), tunnel);
  }
}

TEST_F(RailRepair, AMousePathAlongTheTunnelRepairs) {
  Plat_SRand(7);
  m_Puzzle.Start();
  ASSERT_TRUE(m_Puzzle.IsActive());
  EXPECT_FLOAT_EQ(m_Puzzle.GetPointX(), -125);
  EXPECT_FLOAT_EQ(m_Puzzle.GetPointY(), 0);
  Still();
  const Cells path = TunnelPath();
  ASSERT_FALSE(path.empty());
  for (size_t i = 1; i < path.size(); ++i) {
    // Half a cell at a time, through the cell centres.
    const float dx = (CellX(path[i].second) - CellX(path[i - 1].second)) / 2;
    const float dy = (CellY(path[i].first) - CellY(path[i - 1].first)) / 2;
    Move(dx, dy);
    Move(dx, dy);
    ASSERT_EQ(CountSound("Kitten\\Sounds\\RepairFailed"), 0) << i;
  }
  EXPECT_TRUE(m_Puzzle.IsFinishing());
  EXPECT_EQ(CountSound("Kitten\\Sounds\\TrainRepaired"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\TrainRepaired"), 0);
  for (int i = 0; i < 30; ++i)
    m_Puzzle.Update(1.0f / 60);
  EXPECT_NEAR(m_Puzzle.GetPointAlpha(), 64, 4);  // half-way (the last half step may already fade)
  EXPECT_FALSE(m_Puzzle.IsRepaired());
  for (int i = 0; i < 31; ++i)
    m_Puzzle.Update(1.0f / 60);
  EXPECT_TRUE(m_Puzzle.IsRepaired());
  EXPECT_EQ(m_Puzzle.GetPointAlpha(), 0);
  m_Puzzle.Reset();
  EXPECT_FALSE(m_Puzzle.IsActive());
}

TEST_F(RailRepair, LeavingTheTunnelOrTheBoardFailsBackToTheStart) {
  Plat_SRand(3);
  m_Puzzle.Start();
  Still();
  // Off the board to the left.
  Move(-20, 0);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\RepairFailed"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\RepairFailed"), 0);
  EXPECT_FLOAT_EQ(m_Puzzle.GetPointX(), -125);
  EXPECT_TRUE(m_Puzzle.IsWaitingForStill());
  // Waiting: a moving cursor does nothing until a still frame.
  Move(30, 0);
  EXPECT_FLOAT_EQ(m_Puzzle.GetPointX(), -125);
  Still();
  EXPECT_FALSE(m_Puzzle.IsWaitingForStill());
  // Up out of the start piece into an empty cell.
  ASSERT_EQ(m_Puzzle.GetCell(1, 0).piece, CRailRepairGUI::PIECE_EMPTY);
  Move(0, -25);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\RepairFailed"), 2);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\RepairFailed"), 0);
  EXPECT_FLOAT_EQ(m_Puzzle.GetPointY(), 0);
}

TEST_F(RailRepair, AJumpOverEmptyCellsThatEndsInsidePasses) {
  // A seed whose tunnel leaves row 2 and comes back to it: a jump along row 2
  // over the empty cells between lands inside again.
  for (unsigned seed = 1; seed < 500; ++seed) {
    Plat_SRand(seed);
    m_Puzzle.GenerateTunnel();
    int emptyInRow2 = 0;
    for (int c = 1; c < 10; ++c)
      emptyInRow2 += m_Puzzle.GetCell(2, c).piece == CRailRepairGUI::PIECE_EMPTY;
    if (emptyInRow2 == 0)
      continue;
    Plat_SRand(seed);
    m_Puzzle.Reset();
    m_Puzzle.Start();
    Still();
    // From the start's centre straight to the finish in one frame.
    Move(250, 0);
    EXPECT_EQ(CountSound("Kitten\\Sounds\\RepairFailed"), 0);
    EXPECT_TRUE(m_Puzzle.IsFinishing());
    return;
  }
  FAIL() << "no tunnel leaves row 2";
}

TEST_F(RailRepair, TheDarkenedBoardOnPixels) {
  Plat_SRand(5);
  m_Puzzle.Start();
  Still();
  const std::vector<uint32_t> p = DrawnFrame([&] { m_Puzzle.Render(); });
  ASSERT_FALSE(p.empty());
  // Outside the board: the darkening over black, a faint violet.
  const uint32_t corner = p[10 * 800 + 10];
  EXPECT_GT(corner & 0xFF, (corner >> 8) & 0xFF);
  // The start piece (green in the sample) at its cell.
  const CScreenRect start = CRailRepairGUI::GetCellRect(2, 0);
  const float vx = start.GetLeft2D() + start.GetWidth2D() / 2, vy = start.GetTop2D() + start.GetHeight2D() / 2;
  const uint32_t px = p[static_cast<size_t>((vy - 1920) * 600 / 256) * 800 + static_cast<size_t>((vx - 1792) * 800 / 512)];
  EXPECT_GT((px >> 8) & 0xFF, 120u);
  // Nothing while inactive.
  m_Puzzle.Reset();
  const std::vector<uint32_t> none = DrawnFrame([&] { m_Puzzle.Render(); });
  EXPECT_EQ(none[10 * 800 + 10] & 0xFFFFFF, 0u);
}

}  // namespace
