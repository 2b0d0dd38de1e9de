// The lab floor's rules: the five layouts read into tile states, the fall check,
// cleaning with its one-second dirt fade, the cleared level, and a route that
// cleans every layout (the one the game's scripted runs walk).
#include <gtest/gtest.h>

#include "minigames/labclean/CLabCleanBoard.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "support/LabRoutes.h"

namespace {

// One row of expected values per layout. The dirty count is used twice: as the level's initial
// count, and later as the exact number of steps a cleaning route must have.
struct SLayoutCase {
  int level;
  unsigned width, height;
  int dirty;
  int startColumn, startRow;
};
// Each row reads level, width, height, dirty tiles, start column, start row. The first entry is
// level 1, a 7 by 7 floor with 28 dirty tiles and the start at column 2, row 5.
const SLayoutCase kLayouts[] = {
    {1, 7, 7, 28, 2, 5}, {2, 8, 7, 39, 0, 6}, {3, 8, 8, 43, 6, 4}, {4, 9, 8, 48, 0, 3}, {5, 9, 9, 54, 3, 8}};

TEST(LabGrid, LayoutsGiveTheirSizeDirtAndStartTile) {
  for (const SLayoutCase& c : kLayouts) {
    CLabCleanLevel level;
    level.LoadLayout(c.level);
    EXPECT_EQ(level.GetLevelNumber(), c.level);
    EXPECT_EQ(level.GetWidth(), c.width) << c.level;
    EXPECT_EQ(level.GetHeight(), c.height) << c.level;
    EXPECT_EQ(level.GetDirtyCount(), c.dirty) << c.level;
    EXPECT_EQ(level.GetCleanedCount(), 0);
    // Starting from -1, which is no tile, makes the comparison fail if the call leaves either
    // output unset.
    int column = -1, row = -1;
    level.GetStartTile(&column, &row);
    EXPECT_EQ(column, c.startColumn) << c.level;
    EXPECT_EQ(row, c.startRow) << c.level;
    EXPECT_EQ(level.GetTile(column, row), LAB_START);
    // Off the board counts as blocked.
    EXPECT_FALSE(level.IsWalkable(c.width, 0));
    EXPECT_FALSE(level.IsWalkable(0, c.height));
    // Every dirty tile shows full dirt; nothing else does.
    int dirtyShown = 0;
    for (unsigned r = 0; r < c.height; ++r)
      for (unsigned col = 0; col < c.width; ++col)
        dirtyShown += level.GetDirtAlpha(col, r) == 128 ? 1 : 0;
    EXPECT_EQ(dirtyShown, c.dirty);
  }
  // Level 1's first row "4 6 1 4 1 4 4", stored column-major.
  CLabCleanLevel level;
  level.LoadLayout(1);
  // The row's codes map 4 to blocked, 6 to free and 1 to dirty. Reading along the columns of row 0
  // catches a loader that swaps the two axes.
  const int row0[7] = {LAB_BLOCKED, LAB_FREE, LAB_DIRTY, LAB_BLOCKED, LAB_DIRTY, LAB_BLOCKED, LAB_BLOCKED};
  for (unsigned column = 0; column < 7; ++column)
    EXPECT_EQ(level.GetTile(column, 0), row0[column]) << column;
  EXPECT_FLOAT_EQ(level.GetOriginX(), -135.93f);
  EXPECT_FLOAT_EQ(level.GetOriginY(), -87.663f);
  float x = 0, y = 0;
  // Half a cell is added to reach the centre, and y falls as the row grows, starting from the
  // negated origin. Tile (2, 5) gives x = -135.93 + 105.75 = -30.18 and y = 87.663 - 232.65 =
  // -144.987.
  level.GetTileCentre(2, 5, &x, &y);
  EXPECT_NEAR(x, -135.93f + 42.3f * 2.5f, 1e-3f);
  EXPECT_NEAR(y, 87.663f - 42.3f * 5.5f, 1e-3f);
  // Layout numbers run from 1 to 5, so the neighbours on both sides must give null.
  EXPECT_EQ(GetLabLayout(0), nullptr);
  EXPECT_EQ(GetLabLayout(6), nullptr);
}

TEST(LabGrid, OnlyAWetFloorMakesLunaFall) {
  CLabCleanLevel level;
  level.LoadLayout(1);
  // Dirty (2, 4), start (2, 5), free (1, 0): dry.
  for (auto t : {std::pair{2u, 4u}, std::pair{2u, 5u}, std::pair{1u, 0u}}) {
    // The first pair is the tile being left, the second the tile being entered; true means the
    // landing was dry.
    EXPECT_TRUE(level.CheckStep(2, 5, t.first, t.second)) << t.first << "," << t.second;
    EXPECT_FALSE(level.HasFallen());
  }
  // (3, 5) cleaned: stepping back onto it falls.
  level.BeginClean(3, 5);
  level.FinishClean(3, 5);
  EXPECT_TRUE(level.IsClean(3, 5));
  // A wet tile still counts as walkable, so IsWalkable alone does not guard against a fall;
  // CheckStep has to be asked as well.
  EXPECT_TRUE(level.IsWalkable(3, 5));
  EXPECT_FALSE(level.CheckStep(2, 5, 3, 5));
  EXPECT_TRUE(level.HasFallen());
  // A replay forgets the fall and brings the dirt back.
  level.ReplayLayout();
  EXPECT_FALSE(level.HasFallen());
  EXPECT_TRUE(level.IsDirty(3, 5));
  EXPECT_EQ(level.GetDirtyCount(), 28);
  EXPECT_EQ(level.GetCleanedCount(), 0);
  EXPECT_TRUE(level.CheckStep(2, 5, 3, 5));
}

TEST(LabGrid, PumpingCountsOnlyDirtyTiles) {
  CLabCleanLevel level;
  level.LoadLayout(1);
  // Start (2, 5), free (1, 0), blocked (0, 0): nothing changes.
  for (auto t : {std::pair{2u, 5u}, std::pair{1u, 0u}, std::pair{0u, 0u}}) {
    level.BeginClean(t.first, t.second);
    level.FinishClean(t.first, t.second);
  }
  EXPECT_EQ(level.GetDirtyCount(), 28);
  EXPECT_EQ(level.GetCleanedCount(), 0);
  // Had the pump turned the start tile clean, this step onto it would be a fall.
  EXPECT_TRUE(level.CheckStep(2, 4, 2, 5));
  // A cleaned tile pumped again counts nothing.
  level.BeginClean(2, 4);
  level.FinishClean(2, 4);
  level.BeginClean(2, 4);
  level.FinishClean(2, 4);
  EXPECT_EQ(level.GetDirtyCount(), 27);
  EXPECT_EQ(level.GetCleanedCount(), 1);
}

// Walks and pumps a route on the grid: every arrival checked, every pump cleaned.
void PlayRoute(CLabCleanLevel* level, CLabSolver& solver, const std::vector<SLabStep>& route) {
  // The route lists only where to stand and which way to pump, so the walker's own position is
  // tracked here, beginning at the start tile.
  SLabTile at = solver.GetStart();
  for (size_t i = 0; i < route.size(); ++i) {
    // The walk to step i must go round the tiles cleaned by earlier steps, because CheckStep below
    // rejects a clean one. It may be empty when the walker already stands in the right place.
    for (int d : solver.Walk(route, i, at, route[i].stand)) {
      const SLabTile next = CLabSolver::Step(at, d);
      ASSERT_TRUE(level->IsWalkable(next.column, next.row));
      ASSERT_TRUE(level->CheckStep(at.column, at.row, next.column, next.row));
      at = next;
    }
    ASSERT_TRUE(at == route[i].stand) << "step " << i;
    const SLabTile target = CLabSolver::Step(at, route[i].direction);
    // Requiring dirt before each pump means no tile can be targeted twice, so every step adds one
    // to the cleaned count.
    ASSERT_TRUE(level->IsDirty(target.column, target.row));
    level->BeginClean(target.column, target.row);
    level->FinishClean(target.column, target.row);
  }
}

TEST(LabGrid, EveryLayoutHasACleaningRoute) {
  for (const SLayoutCase& c : kLayouts) {
    CLabSolver solver(c.level);
    const std::vector<SLabStep> route = solver.Solve();
    // One step per dirty tile. A wrong length ends the test here, before the route is played.
    ASSERT_EQ(route.size(), static_cast<size_t>(c.dirty)) << "level " << c.level;
    CLabCleanLevel level;
    level.LoadLayout(c.level);
    // A fatal assertion inside PlayRoute returns only from that helper, so the checks below still
    // run and report.
    PlayRoute(&level, solver, route);
    EXPECT_TRUE(level.IsCleared()) << c.level;
    EXPECT_FALSE(level.HasFallen()) << c.level;
    EXPECT_EQ(level.GetCleanedCount(), c.dirty);
  }
}

TEST(LabGrid, LevelOneClearsAfterItsTwentyEighthTile) {
  CLabSolver solver(1);
  const std::vector<SLabStep> route = solver.Solve();
  ASSERT_EQ(route.size(), 28u);
  CLabCleanLevel level;
  level.LoadLayout(1);
  for (size_t i = 0; i < route.size(); ++i) {
    // Checked before each pump, so the level must stay uncleared with 0 to 27 tiles cleaned. The
    // pumps are applied directly from the route, without walking or fall checks.
    EXPECT_FALSE(level.IsCleared()) << i;
    const SLabTile target = CLabSolver::Step(route[i].stand, route[i].direction);
    level.BeginClean(target.column, target.row);
    level.FinishClean(target.column, target.row);
  }
  EXPECT_TRUE(level.IsCleared());
  EXPECT_EQ(level.GetCleanedCount(), 28);
}

TEST(LabBoard, TilesAreSquaresOfTheCellSizeWithTheDrawnQuadTwoUnitsUp) {
  CLabCleanBoard board;
  const float c = 42.3f, ox = -135.93f, oy = -87.663f;
  // The two corners span seven cells each way, with y decreasing from 87.663 to -208.437 as rows
  // increase.
  board.Init(ox, -oy, -3, ox + c * 7, -oy - c * 7, -3, 7, 7, "lab_sq_off", "lab_sq_on", "lab_fx");
  // Cells are indexed row by row, column + row * width, here 2 + 35 = 37. The level's layout is
  // stored column-major, so an index must not be carried from one to the other.
  const CLabCleanBoard::CCell* cell = board.GetCell(2 + 5 * 7);  // column 2, row 5
  ASSERT_NE(cell, nullptr);
  // Right-far, left-far, left-near, right-near; texture (0,0), (1,0), (1,1), (0,1).
  const float want[4][4] = {{ox + 3 * c, -oy - 5 * c, 0, 0},
                            {ox + 2 * c, -oy - 5 * c, 1, 0},
                            {ox + 2 * c, -oy - 6 * c, 1, 1},
                            {ox + 3 * c, -oy - 6 * c, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(cell->quads[2][k].pos[0], want[k][0], 1e-3f) << k;
    EXPECT_NEAR(cell->quads[2][k].pos[1], want[k][1], 1e-3f) << k;
    // The board was set up at z = -3; quad 0 stays there and quad 2 lies at -3 + 2 = -1.
    EXPECT_FLOAT_EQ(cell->quads[2][k].pos[2], -1);
    EXPECT_FLOAT_EQ(cell->quads[0][k].pos[2], -3);
    EXPECT_FLOAT_EQ(cell->quads[2][k].tex[0], want[k][2]);
    EXPECT_FLOAT_EQ(cell->quads[2][k].tex[1], want[k][3]);
  }
  // Init receives no layout, so a new cell starts intact and without dirt.
  EXPECT_TRUE(cell->floorIntact);
  EXPECT_FALSE(cell->dirty);
  EXPECT_GE(cell->angle1, 0);
  EXPECT_LE(cell->angle1, 6.28f);
  // Valid indices for 7 by 7 cells are 0 to 48; the first one past the end gives null.
  EXPECT_EQ(board.GetCell(49), nullptr);
}

TEST(LabBoard, TheSwirlTurnsAboutTheTextureCorner) {
  float uv[2];
  // No angles: a shift by (0.5, 0.5).
  CLabCleanBoard::SwirlTexCoord(0, 0, 0, 0, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  EXPECT_FLOAT_EQ(uv[1], 0.5f);
  // a1 a quarter turn: (0.5, 0.5) -> (-0.5, 0.5), then + (1, 0).
  CLabCleanBoard::SwirlTexCoord(0, 0, 1.5707963f, 0, uv);
  EXPECT_NEAR(uv[0], 0.5f, 1e-5f);
  EXPECT_NEAR(uv[1], 0.5f, 1e-5f);
  CLabCleanBoard::SwirlTexCoord(1, 0, 1.5707963f, 0, uv);
  // Corner (1, 0) shifts to (1.5, 0.5), a quarter turn makes it (-0.5, 1.5), and adding (1, 0)
  // gives (0.5, 1.5). Results are not wrapped into 0 to 1.
  EXPECT_NEAR(uv[0], 0.5f, 1e-5f);
  EXPECT_NEAR(uv[1], 1.5f, 1e-5f);
  // a2 a half turn mirrors the result.
  CLabCleanBoard::SwirlTexCoord(0, 0, 0, 3.14159265f, uv);
  EXPECT_NEAR(uv[0], -0.5f, 1e-5f);
  EXPECT_NEAR(uv[1], -0.5f, 1e-5f);
}

}  // namespace
