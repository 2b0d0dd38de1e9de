// The cube grid's rules without keys: the five target shapes, the match in every
// orientation with mirrors, building and removing with the connectivity, count and
// box limits, re-centring, and long random runs of cursor moves, builds and
// removals that must keep the construction whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"

namespace {

const QVec3 kOffset(-20, 0, 0), kCentre(0, 0, 65);
// Below and to the left of the construction: its -x, +y and bottom faces show.
const QVec3 kLowEye(-10, 130, 20), kCubeUp(0, 0, 1);

std::unique_ptr<CCubeMgr> Target(int level) {
  auto grid = std::make_unique<CCubeMgr>(true, CCubeBoard::LimitOf(level), kOffset, kCentre);
  grid->BuildTarget(level);
  return grid;
}

std::unique_ptr<CCubeMgr> Built(int maxCubes) {
  return std::make_unique<CCubeMgr>(false, maxCubes, kOffset, kCentre);
}

// A target-kind grid holding exactly these cells, re-centred.
std::unique_ptr<CCubeMgr> Holding(const std::vector<std::tuple<int, int, int>>& cells) {
  auto grid = std::make_unique<CCubeMgr>(true, 26, kOffset, kCentre);
  for (auto [x, y, z] : cells)
    grid->AddCube(x, y, z);
  grid->Recentre();
  return grid;
}

std::vector<std::tuple<int, int, int>> Cells(const CCubeMgr& grid) {
  std::vector<std::tuple<int, int, int>> cells;
  for (int i = 0; i < CCubeMgr::CELLS; ++i)
    if (const CCube* c = grid.GetCube(i))
      cells.emplace_back(c->m_iX, c->m_iY, c->m_iZ);
  return cells;
}

// Flood fill over face neighbours from the first cube reaches every cube.
bool Connected(const CCubeMgr& grid) {
  const auto cells = Cells(grid);
  std::set<std::tuple<int, int, int>> all(cells.begin(), cells.end()), seen{cells.front()};
  std::deque<std::tuple<int, int, int>> queue{cells.front()};
  const int steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  while (!queue.empty()) {
    auto [x, y, z] = queue.front();
    queue.pop_front();
    for (const auto& s : steps) {
      const std::tuple<int, int, int> n{x + s[0], y + s[1], z + s[2]};
      if (all.count(n) && seen.insert(n).second)
        queue.push_back(n);
    }
  }
  return seen.size() == all.size();
}

void BuildFrame(CCubeMgr& grid, const QVec3& eye) { grid.UpdateView(0, kCubeUp, QVec3(-1, 0, 0), eye, nullptr); }

// The five levels' target cells, as the game's design lists them (each shape's box
// already has its middle on cell 5, so re-centring leaves them in place).
std::vector<std::tuple<int, int, int>> LevelCells(int level) {
  switch (level) {
    case 0:
      return {{4, 4, 4}, {4, 4, 5}, {4, 5, 4}, {4, 5, 5}, {5, 4, 4}, {5, 4, 5}, {5, 5, 4}, {5, 5, 5}};
    case 1:
      return {{4, 4, 4}, {5, 4, 4}, {5, 4, 5}, {5, 4, 6}, {5, 5, 4}, {5, 5, 6}, {5, 6, 4}, {5, 6, 5}, {5, 6, 6}, {6, 6, 6}};
    case 2:
      return {{4, 4, 4}, {4, 4, 5}, {4, 4, 6}, {4, 5, 4}, {4, 5, 6}, {4, 6, 4}, {4, 6, 6}, {5, 6, 4},
              {5, 6, 6}, {6, 4, 4}, {6, 4, 6}, {6, 5, 4}, {6, 5, 6}, {6, 6, 4}, {6, 6, 6}};
    case 3:
      return {{3, 4, 4}, {3, 4, 6}, {3, 5, 4}, {3, 5, 5}, {3, 5, 6}, {4, 5, 5}, {5, 5, 4}, {5, 5, 5}, {5, 5, 6},
              {5, 6, 4}, {5, 6, 6}, {6, 5, 5}, {7, 4, 4}, {7, 4, 6}, {7, 5, 4}, {7, 5, 5}, {7, 5, 6}};
    case 4:
      return {{3, 4, 4}, {3, 4, 5}, {3, 4, 6}, {3, 5, 4}, {3, 5, 6}, {3, 6, 4}, {3, 6, 5}, {3, 6, 6}, {4, 4, 4},
              {4, 4, 6}, {4, 6, 4}, {4, 6, 6}, {5, 4, 4}, {5, 4, 5}, {5, 4, 6}, {5, 5, 4}, {5, 5, 6}, {5, 6, 4},
              {5, 6, 5}, {5, 6, 6}, {6, 4, 6}, {6, 6, 4}, {7, 4, 6}, {7, 5, 4}, {7, 5, 6}, {7, 6, 4}};
    default:
      return {};
  }
}

TEST(CubeGrid, TargetShapesAreTheLevelsCellsWholeInTheBox) {
  const int counts[5] = {8, 10, 15, 17, 26};
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    auto grid = Target(level);
    auto cells = LevelCells(level);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(Cells(*grid), cells);
    int minimum[3], size[3];
    EXPECT_EQ(grid->GetBounds(minimum, size), counts[level]);
    EXPECT_EQ(CCubeBoard::LimitOf(level), counts[level]);
    EXPECT_TRUE(Connected(*grid));
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(size[a], 7);
      EXPECT_GE(minimum[a], 1);
      EXPECT_LE(minimum[a] + size[a] - 1, 10);
    }
    EXPECT_TRUE(grid->Matches(*Target(level)));
  }
  // An index outside the table builds nothing.
  EXPECT_EQ(Target(5)->CountCubes(), 0);
}

TEST(CubeGrid, MirrorsAndTurnsMatchButAnotherShapeDoesNot) {
  auto target = Target(1);  // level 2: a ring with two arms at opposite corners
  const auto cells = Cells(*target);
  std::vector<std::tuple<int, int, int>> mirrored, turned;
  for (auto [x, y, z] : cells) {
    mirrored.emplace_back(10 - x, y, z);
    turned.emplace_back(z, 10 - x, y);  // axes swapped and one reversed
  }
  EXPECT_TRUE(Holding(mirrored)->Matches(*target));
  EXPECT_TRUE(target->Matches(*Holding(mirrored)));
  EXPECT_TRUE(Holding(turned)->Matches(*target));
  // Both arms on one corner: same count and box, another shape.
  auto moved = cells;
  std::erase(moved, std::make_tuple(4, 4, 4));
  moved.emplace_back(4, 6, 6);
  ASSERT_EQ(moved.size(), cells.size());
  ASSERT_TRUE(Connected(*Holding(moved)));
  EXPECT_FALSE(Holding(moved)->Matches(*target));
  auto fewer = cells;
  fewer.pop_back();
  EXPECT_FALSE(Holding(fewer)->Matches(*target));
}

TEST(CubeGrid, TheOnlyCubeAndACubeThatSplitsStay) {
  auto built = Built(26);
  BuildFrame(*built, kLowEye);
  EXPECT_FALSE(built->Destroy()) << "the last cube";
  EXPECT_EQ(built->CountCubes(), 1);
  // A line of three along x: the middle one holds the ends together.
  ASSERT_TRUE(built->Create());
  ASSERT_TRUE(built->Create());
  const auto line = Cells(*built);
  ASSERT_EQ(line.size(), 3u);
  auto [x, y, z] = line[1];
  EXPECT_FALSE(built->IsConnectedWithout(CCubeMgr::CellIndex(x, y, z)));
  auto [ex, ey, ez] = line[0];
  EXPECT_TRUE(built->IsConnectedWithout(CCubeMgr::CellIndex(ex, ey, ez)));
  // The cursor sits on an end: it can go, and the cursor lands on its neighbour.
  BuildFrame(*built, kLowEye);
  EXPECT_TRUE(built->Destroy());
  EXPECT_EQ(built->CountCubes(), 2);
  ASSERT_NE(built->GetCube(built->GetCursorCell()), nullptr);
  EXPECT_EQ(built->GetCube(built->GetCursorCell())->m_iKind, CCube::KIND_CURSOR);
}

TEST(CubeGrid, BuildingStopsAtTheCountAndTheSevenCellBox) {
  auto two = Built(2);
  EXPECT_TRUE(two->Create());
  const auto before = Cells(*two);
  EXPECT_FALSE(two->Create());
  EXPECT_EQ(Cells(*two), before);

  // Always on the same face: a straight line that re-centres into 1..10 and ends at 7.
  auto line = Built(26);
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(line->Create()) << i;
  const auto seven = Cells(*line);
  const int cursor = line->GetCursorCell();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(line->Create());
  EXPECT_EQ(Cells(*line), seven);
  EXPECT_EQ(line->GetCursorCell(), cursor);
  int minimum[3], size[3];
  line->GetBounds(minimum, size);
  EXPECT_EQ(size[0], 7);
  for (auto [x, y, z] : seven)
    EXPECT_TRUE(CCubeMgr::IsValid(x, y, z));
}

TEST(CubeGrid, FacingAWallTheCursorTurnsToTheLowestFreeFace) {
  // Cubes at x 5 and 3 with a gap at 4: building into the gap from x 5's -x face
  // faces the wall at x 3, so the cursor takes a side face that looks most down.
  auto built = Built(26);
  built->AddCube(3, 5, 5);
  BuildFrame(*built, kLowEye);
  ASSERT_TRUE(built->Create());
  EXPECT_EQ(built->GetCursorFace(), 4) << "the bottom face, normal -z";
}

// Random play on a grid seen from a random place: moves, builds and removals keep
// the construction one piece inside 1..10 and a 7-cell box, never above the limit,
// with exactly one cursor face; a cube written onto another would stop the program.
TEST(CubeGrid, RandomRunsKeepTheConstructionWhole) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    const int limit = CCubeBoard::LimitOf(static_cast<int>(seed % 5));
    auto built = Built(limit);
    std::uniform_real_distribution<float> around(-150, 150);
    const QVec3 eye(around(random), 130, 65 + around(random) / 3);
    int largest = 0;
    std::set<int> cursorCells;
    for (int step = 0; step < 600; ++step) {
      BuildFrame(*built, eye);
      switch (random() % 6) {
        case 0:
        case 1:
          built->Create();
          break;
        case 2:
          built->Destroy();
          break;
        default:
          built->MoveCursor(static_cast<int>(random() % 4), eye, kCubeUp);
          break;
      }
      int minimum[3], size[3];
      const int n = built->GetBounds(minimum, size);
      ASSERT_EQ(n, built->CountCubes()) << "a cube left 1..10, seed " << seed << " step " << step;
      ASSERT_LE(n, limit);
      largest = std::max(largest, n);
      cursorCells.insert(built->GetCursorCell());
      ASSERT_TRUE(Connected(*built)) << "seed " << seed << " step " << step;
      for (int a = 0; a < 3; ++a)
        ASSERT_LE(size[a], 7);
      int cursorFaces = 0;
      for (int i = 0; i < CCubeMgr::CELLS; ++i)
        if (const CCube* c = built->GetCube(i))
          for (const CCubePlane* f : c->m_apFaces)
            cursorFaces += f->GetColorKind() == CCubePlane::KIND_CURSOR_FACE;
      ASSERT_EQ(cursorFaces, 1);
      ASSERT_EQ(built->GetCube(built->GetCursorCell())->m_apFaces[built->GetCursorFace()]->GetColorKind(),
                CCubePlane::KIND_CURSOR_FACE);
    }
    // The run really built and walked.
    EXPECT_GE(largest, limit / 2) << "seed " << seed;
    EXPECT_GT(cursorCells.size(), 5u) << "seed " << seed;
  }
}

TEST(CubeGrid, FadesInAndOutOverTheirTimes) {
  auto grid = Target(0);
  EXPECT_EQ(grid->GetFadeState(), 0);
  grid->FadeIn();
  EXPECT_EQ(grid->GetFadeState(), 2);
  grid->UpdateView(0.5f, kCubeUp, QVec3(-1, 0, 0), kLowEye, nullptr);
  const CCube* cube = grid->GetCube(CCubeMgr::CellIndex(4, 4, 4));
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->m_apFaces[0]->GetAlpha(), 64);
  grid->UpdateView(0.5f, kCubeUp, QVec3(-1, 0, 0), kLowEye, nullptr);
  EXPECT_EQ(grid->GetFadeState(), 1);
  EXPECT_EQ(cube->m_apFaces[0]->GetAlpha(), 128);
  grid->FadeOut();
  EXPECT_EQ(grid->GetFadeState(), 3);
  grid->UpdateView(0.75f, kCubeUp, QVec3(-1, 0, 0), kLowEye, nullptr);
  EXPECT_EQ(cube->m_apFaces[0]->GetAlpha(), 64);
  grid->UpdateView(0.75f, kCubeUp, QVec3(-1, 0, 0), kLowEye, nullptr);
  EXPECT_EQ(grid->GetFadeState(), 0);
  EXPECT_EQ(cube->m_apFaces[0]->GetAlpha(), 0);
}

TEST(CubeGrid, OnlyGridsFarEnoughAndAheadAreInView) {
  auto grid = Target(0);  // pivot (-20, 0, 65)
  const struct {
    QVec3 eye, ahead;
    bool inView;
  } cases[] = {
      {{-20, 100, 65}, {-20, 0, 65}, true},
      {{-20, 26, 65}, {-20, 0, 65}, true},
      {{-20, 24, 65}, {-20, 0, 65}, false},  // nearer than 25
      {{-20, 100, 65}, {-20, 200, 65}, false},  // behind the camera
  };
  for (const auto& c : cases)
    EXPECT_EQ(grid->IsInView(c.eye, c.ahead), c.inView) << c.eye.y << " " << c.ahead.y;
}

TEST(CubeBoard, LevelsGiveHiddenFreshGrids) {
  CCubeBoard board(4, kOffset, kCentre);
  EXPECT_EQ(board.GetTargetCubeCount(), 26);
  EXPECT_EQ(board.GetBuilt()->GetMaxCubes(), 26);
  EXPECT_EQ(board.GetBuiltCubeCount(), 1);
  board.SetShown(true);
  board.Update(0.5f, nullptr);
  board.SetLevel(1);
  EXPECT_EQ(board.GetGridState(), 0);
  EXPECT_EQ(board.GetTarget()->GetFadeState(), 0);
  EXPECT_EQ(board.GetTargetCubeCount(), 10);
  EXPECT_EQ(board.GetBuiltCubeCount(), 1);
  EXPECT_EQ(board.GetBuilt()->GetCursorCell(), CCubeMgr::START_CELL);
  EXPECT_FLOAT_EQ(board.GetBuilt()->GetPivot().x, 20);
  EXPECT_FLOAT_EQ(board.GetTarget()->GetPivot().x, -20);
  board.ShowGrids();
  EXPECT_EQ(board.GetGridState(), 2);
}

// A new level's grids stand at their places and sway on from there: the next
// update moves them by the wobbles' small change, not by their whole offset.
TEST(CubeBoard, ANewLevelSwaysOnWithoutAJump) {
  CCubeBoard board(0, kOffset, kCentre);
  const QVec3 place = board.GetBuilt()->GetPivot();
  auto away = [&] {
    const QVec3 d = board.GetBuilt()->GetPivot() - place;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  for (int i = 0; i < 2000 && away() < 1.5f; ++i)
    board.Update(0.05f, nullptr);
  ASSERT_GE(away(), 1.5f);
  board.SetLevel(1);
  EXPECT_LT(away(), 1e-4f);
  board.Update(0.01f, nullptr);
  EXPECT_LT(away(), 0.1f);
}

TEST(CubeBoard, TheTargetSwaysFasterThanTheConstruction) {
  CCubeBoard board(0, kOffset, kCentre);
  const QVec3 built0 = board.GetBuilt()->GetPivot(), target0 = board.GetTarget()->GetPivot();
  board.Update(0.15f, nullptr);  // steps 0.08 and 0.12 of the wobbles
  const QVec3 db = board.GetBuilt()->GetPivot() - built0, dt = board.GetTarget()->GetPivot() - target0;
  EXPECT_GT(std::abs(db.x), 0);
  EXPECT_NEAR(dt.x / db.x, 1.5f, 0.01f);
}

}  // namespace
