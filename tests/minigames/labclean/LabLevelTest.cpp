// The lab level over the sample game's labs: the equipment and its timing, the
// cloud puffs, a replayed layout, the bubbles and the shine, the display, the
// resources the game takes by name, and what a frame of the lab shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "minigames/labclean/CLabCleanAnimObj.h"
#include "minigames/labclean/CLabCleanBubbles.h"
#include "minigames/labclean/CLabCleanGUI.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "support/LabRoutes.h"
#include "support/SampleGameFixture.h"
#include "support/TestClock.h"
#include "game/CScoreIndicator.h"

namespace {

const char kResM[] = "LabClean\\Config\\res_m.xml";
const char kRes[] = "LabClean\\Config\\res.xml";

class LabLevel : public CSampleModesTest {
 protected:
  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    m_pClock = std::make_unique<CTestClock>();
    // The managers a mode switch makes (the game logic deletes them).
    g_pTextureManager = new CTextureManager("");
    g_pModelManager = new CModelManager("");
    delete g_pSoundManager;
    g_pSoundManager = new CExtSoundManager("");
    ASSERT_TRUE(g_pResManager->LoadList(kResM));
    ASSERT_TRUE(g_pResManager->LoadList(kRes));
    // Level 1's view of its board.
    m_Camera.SetPosition(QVec3(9.3f, -413.6f, 187.2f));
    m_Camera.LookAt(QVec3(9.299f, -412.699f, 186.789f), QVec3(0, 0, 1));
    m_Camera.SetNearFar(1, 3000);
    m_Camera.Update();
    // The mode's lights, at the camera.
    m_Lights.Set(m_Camera.GetPosition(), QVec3(35, 35, 35), QVec3(70, 70, 70));
  }
  void TearDown() override {
    m_pLevel.reset();
    if (g_pResManager) {
      g_pResManager->UnloadList(kRes);
      g_pResManager->UnloadList(kResM);
    }
    m_pClock.reset();
    CSampleModesTest::TearDown();
  }
  CLabCleanLevel* MakeLevel(int number) {
    m_pLevel = std::make_unique<CLabCleanLevel>();
    m_pLevel->SetCamera(&m_Camera);
    m_pLevel->SetLevel(number);
    return m_pLevel.get();
  }
  // Seconds of level updates at 1/60 s, each after a clock step.
  void Play(float seconds, const std::function<void()>& everyFrame = {}) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      m_pClock->Step();
      m_pLevel->Update(Ostrel_GetTime(), GetFrameTime());
      if (everyFrame)
        everyFrame();
    }
  }
  void Clean(unsigned column, unsigned row) {
    m_pLevel->BeginClean(column, row);
    m_pLevel->FinishClean(column, row);
  }
  std::vector<uint32_t> DrawLevel() {
    return DrawnFrame([&] {
      m_Camera.Update();
      m_pLevel->Render(&m_Camera.GetViewProjection(), &m_Lights);
    });
  }
  // The pixel where a floor point shows.
  std::pair<int, int> ScreenOf(float x, float y, float z) {
    const QMatrix& vp = m_Camera.GetViewProjection();
    QVec4 clip;
    const QVec3 p(x, y, z);
    Vec3TransformVec4(&clip, &p, &vp);
    return {static_cast<int>((clip.x / clip.w + 1) * 400), static_cast<int>((1 - clip.y / clip.w) * 300)};
  }

  std::unique_ptr<CTestClock> m_pClock;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  std::unique_ptr<CLabCleanLevel> m_pLevel;
};

TEST_F(LabLevel, EachLevelBuildsItsEquipmentWithTheFilesTiming) {
  const int counts[5] = {9, 13, 17, 13, 11};
  for (int number = 1; number <= 5; ++number) {
    CLabCleanLevel* level = MakeLevel(number);
    ASSERT_EQ(level->GetObjects().size(), static_cast<size_t>(counts[number - 1])) << number;
    for (int i = 0; i < 3; ++i)
      EXPECT_NE(level->GetScene(i), nullptr);
    const SLabEquipment* equipment = GetLabEquipment(number);
    for (int i = 0; i < equipment->count; ++i) {
      const CLabCleanAnimObj* object = level->GetObjects()[static_cast<size_t>(i)];
      EXPECT_EQ(object->IsCloud(), i == equipment->cloudIndex) << number << " " << i;
      // The sample's timing: fans, monitors and clouds back to back, the rest 2 s plays with 3 s pauses.
      EXPECT_EQ(object->IsContinuous(), level->GetAnimParams().continuous[number - 1][i]);
      EXPECT_FLOAT_EQ(object->GetDuration(), 2);
    }
  }
  // Level 2's cloud puffs from two bones, level 3's from one; Bloated_pipes1 plays at intervals.
  EXPECT_EQ(MakeLevel(2)->GetObjects()[2]->GetBoneCount(), 2);
  EXPECT_FALSE(m_pLevel->GetObjects()[0]->IsContinuous());
  EXPECT_FLOAT_EQ(m_pLevel->GetObjects()[0]->GetWaitInterval(), 3);
  EXPECT_EQ(MakeLevel(3)->GetObjects()[1]->GetBoneCount(), 1);
  EXPECT_FLOAT_EQ(m_pLevel->GetObjects()[1]->GetCloudWidth(), 3 * 15.946f);
}

TEST_F(LabLevel, IntervalPlaysEndAtOnceThenPauseAndPlayContinuousOnesRestartByTheClock) {
  m_pClock->Advance(100);  // the construction's clock time lies far behind the first update
  m_pClock->Step();
  CLabCleanAnimObj interval("level1-Device1", false, nullptr);
  interval.SetContinuous(false);
  interval.SetWaitInterval(3);
  interval.SetDuration(2);
  CLabCleanAnimObj continuous("level1-Fan", false, nullptr);
  continuous.SetDuration(2);
  std::vector<float> starts, continuousStarts;
  int restarts = interval.GetRestartCount(), continuousRestarts = continuous.GetRestartCount();
  const float t0 = Ostrel_GetTime();
  for (int frame = 0; frame < 60 * 12; ++frame) {
    m_pClock->Step();
    const bool wasPlaying = interval.IsPlaying();
    interval.Animate(GetFrameTime());
    continuous.Animate(GetFrameTime());
    if (frame == 0) {
      EXPECT_TRUE(wasPlaying);
      EXPECT_FALSE(interval.IsPlaying());  // the first play ended at once
    }
    if (interval.GetRestartCount() != restarts) {
      starts.push_back(Ostrel_GetTime() - t0);
      restarts = interval.GetRestartCount();
    }
    if (continuous.GetRestartCount() != continuousRestarts) {
      continuousStarts.push_back(Ostrel_GetTime() - t0);
      continuousRestarts = continuous.GetRestartCount();
    }
  }
  // Pause 3 s, play 2 s (and a frame), pause 3 s...
  ASSERT_GE(starts.size(), 2u);
  EXPECT_NEAR(starts[0], 3.0f, 0.05f);
  EXPECT_NEAR(starts[1] - starts[0], 5.0f, 0.05f);
  // The fan restarts every 2 s of clock time, counted from its construction.
  ASSERT_GE(continuousStarts.size(), 5u);
  for (size_t i = 1; i < continuousStarts.size(); ++i)
    EXPECT_NEAR(continuousStarts[i] - continuousStarts[i - 1], 2.0f, 0.05f);
  // The clip's rate makes one play last the duration.
  EXPECT_NEAR(interval.GetModel()->GetSpeed(interval.GetAnimator()) * 2.0f, GetAnimLength(interval.GetAnimator()),
              1e-4f);
}

TEST_F(LabLevel, ACloudPuffGrowsThreeTimesWhileItFadesFrom64) {
  CLabCleanLevel* level = MakeLevel(2);
  CLabCleanAnimObj* cloud = level->GetObjects()[2];
  ASSERT_TRUE(cloud->IsCloud());
  ASSERT_TRUE(cloud->IsContinuous());
  const float base = 3 * 5.775f;
  struct SSample {
    float progress, width;
    int alpha;
  };
  std::vector<SSample> samples;
  Play(4, [&] { samples.push_back({cloud->GetProgress(), cloud->GetCloudWidth(), cloud->GetCloudAlpha()}); });
  // The first puff starts at the base size with alpha 64.
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples[0].alpha, 64);
  EXPECT_FLOAT_EQ(samples[0].width, base);
  bool sawEnd = false;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Each Animate sizes the puff by the progress of the update before.
    const SSample& before = samples[i - 1];
    EXPECT_NEAR(samples[i].width, base * (1 + 2 * before.progress), 1e-3f) << i;
    EXPECT_EQ(samples[i].alpha, static_cast<int>(std::lround((1 - before.progress) * 64))) << i;
    sawEnd |= samples[i].alpha == 0 && std::fabs(samples[i].width - 3 * base) < 1e-3f;
  }
  EXPECT_TRUE(sawEnd);

  // The quad stands upright round the bone's point.
  const QVec3& c0 = cloud->GetCloudCorner(0, 0);
  const QVec3& c2 = cloud->GetCloudCorner(0, 2);
  EXPECT_FLOAT_EQ(c0.y, c2.y);
  EXPECT_NEAR(c2.x - c0.x, cloud->GetCloudWidth(), 1e-3f);
  EXPECT_NEAR(c0.z - c2.z, cloud->GetCloudHeight(), 1e-3f);
}

TEST_F(LabLevel, ReplayRestoresTheDirtAndCountsButKeepsTheEquipment) {
  CLabCleanLevel* level = MakeLevel(1);
  Play(1);
  const std::vector<CLabCleanAnimObj*> objects = level->GetObjects();
  const int restarts = objects[0]->GetRestartCount();
  Clean(2, 4);
  Clean(3, 5);
  EXPECT_FALSE(level->CheckStep(2, 5, 3, 5));
  level->ReplayLayout();
  EXPECT_FALSE(level->HasFallen());
  EXPECT_EQ(level->GetDirtyCount(), 28);
  EXPECT_EQ(level->GetCleanedCount(), 0);
  EXPECT_EQ(level->GetDirtAlpha(3, 5), 128);
  EXPECT_TRUE(level->IsFloorIntact(3, 5));
  EXPECT_EQ(level->GetObjects(), objects);
  EXPECT_EQ(objects[0]->GetRestartCount(), restarts);
  EXPECT_TRUE(level->GetBubbles()->IsActive());
  EXPECT_EQ(level->GetBubbles()->GetSlotCount(), 0);  // rebuilt
}

TEST_F(LabLevel, BubblesRiseAboutEightyASecondOverTwentyEightTilesAndFollowTheDirt) {
  CLabCleanLevel* level = MakeLevel(1);
  CLabCleanBubbles* bubbles = level->GetBubbles();
  Play(1);
  // 28 tiles / 0.35 s = 80 a second.
  EXPECT_NEAR(bubbles->GetSpawnedCount(), 80, 2);
  // Each bubble over a dirty tile, inside it by 10 units; farthest drawn first.
  float previous = 1e30f;
  for (int slot : bubbles->GetDrawOrder()) {
    EXPECT_LE(bubbles->GetSlotDistance(slot), previous);
    previous = bubbles->GetSlotDistance(slot);
    const CSpriteSheetQuad* quad = bubbles->GetQuad(slot);
    if (!quad)
      continue;
    const auto [column, row] = bubbles->GetSlotTile(slot);
    float x = 0, y = 0;
    level->GetTileCentre(column, row, &x, &y);
    EXPECT_LE(std::fabs(quad->GetPosition().x - x), 42.3f / 2 - 10 + 1e-3f);
    EXPECT_LE(std::fabs(quad->GetPosition().y - y), 42.3f / 2 - 10 + 1e-3f);
    EXPECT_FLOAT_EQ(quad->GetPosition().z, 7);
    EXPECT_TRUE(level->IsDirty(column, row));
  }
  // A tile being cleaned: its bubbles take the fading dirt's alpha.
  int slotOnTile = -1;
  for (int slot = 0; slot < bubbles->GetSlotCount() && slotOnTile < 0; ++slot)
    if (bubbles->GetQuad(slot))
      slotOnTile = slot;
  ASSERT_GE(slotOnTile, 0);
  const auto [tc, tr] = bubbles->GetSlotTile(slotOnTile);
  level->BeginClean(tc, tr);
  for (int slot = 0; slot < bubbles->GetSlotCount(); ++slot)
    if (bubbles->GetQuad(slot) && bubbles->GetSlotTile(slot) == std::make_pair(tc, tr)) {
      Play(1.0f / 60);
      if (bubbles->GetQuad(slot)) {
        EXPECT_EQ(bubbles->GetQuad(slot)->GetAlpha(), level->GetDirtAlpha(tc, tr));
      }
      break;
    }
  // Drawn past the end of its fade the dirt dips below 0 until the next draw: the
  // bubbles over it go to nothing then, not to full strength.
  const QMatrix vp = m_Camera.GetViewProjection();
  level->GetBoard()->Render(&vp, 0.55f);
  level->GetBoard()->Render(&vp, 0.55f);
  ASSERT_LT(level->GetDirtAlpha(tc, tr), 0);
  Play(1.0f / 60);
  int over = 0;
  for (int slot = 0; slot < bubbles->GetSlotCount(); ++slot) {
    if (bubbles->GetQuad(slot) && bubbles->GetSlotTile(slot) == std::make_pair(tc, tr)) {
      EXPECT_EQ(bubbles->GetQuad(slot)->GetAlpha(), 0) << slot;
      ++over;
    }
  }
  EXPECT_GT(over, 0);
  // Cleared: no new bubble.
  CLabSolver solver(1);
  for (const SLabStep& step : solver.Solve()) {
    const SLabTile t = CLabSolver::Step(step.stand, step.direction);
    Clean(t.column, t.row);
  }
  ASSERT_TRUE(level->IsCleared());
  const int spawned = bubbles->GetSpawnedCount();
  Play(2);
  EXPECT_EQ(bubbles->GetSpawnedCount(), spawned);
  EXPECT_EQ(bubbles->GetLiveCount(), 0);
}

TEST_F(LabLevel, ShineSweepsTheCleanTilesDiagonalByDiagonalEverySixSeconds) {
  CLabCleanLevel* level = MakeLevel(1);
  CLabCleanShine* shine = level->GetShine();
  Play(8);
  EXPECT_EQ(shine->GetSweepCount(), 0);  // nothing cleaned yet: no shine at all
  EXPECT_EQ(shine->GetSlotCount(), 0);
  // Clean tiles on three diagonals (row - column = 6 - diagonal): (0, 5) on 1,
  // (2, 4) and (3, 5) on 4, (5, 2) on 9.
  Clean(2, 4);
  Clean(3, 5);
  Clean(5, 2);
  Clean(0, 5);
  std::vector<std::pair<float, int>> spawns;  // time and diagonal of each new glint
  std::set<const CSpriteSheetQuad*> seen;
  Play(11.5f, [&] {
    std::set<const CSpriteSheetQuad*> live;
    for (int slot = 0; slot < shine->GetSlotCount(); ++slot) {
      const CSpriteSheetQuad* quad = shine->GetQuad(slot);
      live.insert(quad);
      if (quad && !seen.count(quad)) {
        const auto [column, row] = shine->GetSlotTile(slot);
        spawns.push_back({Ostrel_GetTime(), static_cast<int>(level->GetHeight() - 1 - row + column)});
        EXPECT_TRUE(level->IsClean(column, row));
        EXPECT_FLOAT_EQ(quad->GetPosition().z, 2);
      }
    }
    seen = live;
  });
  ASSERT_EQ(shine->GetSweepCount(), 2);
  // Each sweep: diagonals 1, 4 (both tiles at once), 9, about 0.09 s apart.
  ASSERT_EQ(spawns.size(), 8u);
  const int want[4] = {1, 4, 4, 9};
  for (int sweep = 0; sweep < 2; ++sweep)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(spawns[static_cast<size_t>(sweep * 4 + i)].second, want[i]) << sweep << " " << i;
  EXPECT_EQ(spawns[1].first, spawns[2].first);
  EXPECT_NEAR(spawns[1].first - spawns[0].first, 4.0f / 45, 2.0f / 60);
  // The second sweep begins 6 s after the first.
  EXPECT_NEAR(spawns[4].first - spawns[0].first, 6.0f, 1.5f / 60);
}

TEST_F(LabLevel, EveryResourceTakenByNameIsInTheListsAndAMissingOneIsNamed) {
  EXPECT_EQ(FindMissingLabResource(), "");
  g_pResManager->UnloadList(kRes);
  EXPECT_EQ(FindMissingLabResource(), "lab_sq_off");
  ASSERT_TRUE(g_pResManager->LoadList(kRes));
}


// Pixels of a virtual-screen rectangle (x 1792..2304, y 1920..2176 over 800 x 600).
struct SPixelBox {
  int x0, y0, x1, y1;
};
SPixelBox PixelsOf(const CScreenRect& rect) {
  const float x = (rect.GetLeft2D() - 1792) / 512 * 800, y = (rect.GetTop2D() - 1920) / 256 * 600;
  const float w = rect.GetWidth2D() / 512 * 800, h = rect.GetHeight2D() / 256 * 600;
  return {static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(x + w - 1), static_cast<int>(y + h - 1)};
}
int Brightest(const std::vector<uint32_t>& pixels, const SPixelBox& box) {
  int best = 0;
  for (int y = std::max(0, box.y0); y < std::min(600, box.y1); ++y)
    for (int x = std::max(0, box.x0); x < std::min(800, box.x1); ++x)
      best = std::max(best, static_cast<int>((pixels[static_cast<size_t>(y) * 800 + x] >> 16) & 255));
  return best;
}
// Mean of the red, green and blue channels over a square round (x, y).
std::array<double, 3> MeanAround(const std::vector<uint32_t>& pixels, int cx, int cy, int half) {
  std::array<double, 3> sum{0, 0, 0};
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 800 + x];
      sum[0] += (p >> 16) & 255;
      sum[1] += (p >> 8) & 255;
      sum[2] += p & 255;
      ++n;
    }
  for (double& v : sum)
    v /= n;
  return sum;
}

TEST_F(LabLevel, TheDirtFadesOverOneSecondAndTheTileStaysDirtyUntilTheEnd) {
  CLabCleanLevel level;
  level.LoadLayout(1);
  CLabCleanBoard* board = level.GetBoard();
  const QMatrix vp = m_Camera.GetViewProjection();
  ASSERT_NE(board, nullptr);
  level.BeginClean(2, 4);
  EXPECT_EQ(level.GetDirtAlpha(2, 4), 128);
  board->Render(&vp, 0.5f);  // progress 0 -> 0.5 (drawn at 128)
  EXPECT_EQ(level.GetDirtAlpha(2, 4), 64);
  level.BeginClean(2, 4);  // a second start restarts nothing
  EXPECT_EQ(level.GetDirtAlpha(2, 4), 64);
  board->Render(&vp, 0.5f);
  board->Render(&vp, 0.5f);  // progress 1: the dirt is gone
  EXPECT_EQ(level.GetDirtAlpha(2, 4), 0);
  // The pump has not finished: still dirty, still counted.
  EXPECT_TRUE(level.IsDirty(2, 4));
  EXPECT_EQ(level.GetDirtyCount(), 28);
  level.FinishClean(2, 4);
  EXPECT_TRUE(level.IsClean(2, 4));
  EXPECT_EQ(level.GetDirtyCount(), 27);
  EXPECT_FALSE(level.IsFloorIntact(2, 4));
}

TEST_F(LabLevel, DirtDrawsHalfAsStrongHalfwayThroughItsFade) {
  CLabCleanLevel* level = MakeLevel(1);
  CLabCleanBoard* board = level->GetBoard();
  const QMatrix vp = m_Camera.GetViewProjection();
  float x = 0, y = 0;
  level->GetTileCentre(2, 4, &x, &y);
  const auto [dx, dy] = ScreenOf(x, y, -1);
  level->GetTileCentre(2, 5, &x, &y);
  const auto [sx, sy] = ScreenOf(x, y, -1);
  ASSERT_TRUE(dx > 10 && dx < 790 && dy > 10 && dy < 590);
  auto draw = [&](float dt) { return DrawnFrame([&] { board->Render(&vp, dt); }); };
  const std::vector<uint32_t> full = draw(0);
  ASSERT_FALSE(full.empty());
  level->BeginClean(2, 4);
  draw(0.5f);  // drawn full, the fade now halfway
  EXPECT_EQ(level->GetDirtAlpha(2, 4), 64);
  const std::vector<uint32_t> half = draw(0);
  const double fullRed = MeanAround(full, dx, dy, 4)[0], halfRed = MeanAround(half, dx, dy, 4)[0];
  EXPECT_GT(fullRed, 40);
  EXPECT_LT(halfRed, fullRed * 0.75);
  EXPECT_GT(halfRed, fullRed * 0.3);
  EXPECT_LT(MeanAround(full, sx, sy, 4)[0], 2);  // the start tile has no dirt
  // Faded out: nothing is left to draw.
  draw(0.6f);
  const std::vector<uint32_t> gone = draw(0);
  EXPECT_LT(MeanAround(gone, dx, dy, 4)[0], 2);
}

TEST_F(LabLevel, TheCounterShowsTwoDigitsAndTheTotalFainter) {
  CLabCleanGUI gui;
  gui.Load(false);
  gui.GetValues().dirtyLeft = 54;
  gui.GetValues().dirtyAll = 54;
  const std::vector<uint32_t> pixels = DrawnFrame([&] { gui.DrawCounter(); });
  ASSERT_FALSE(pixels.empty());
  CScreenRect left[2], total[2];
  ASSERT_EQ(gui.GetCounterRects(CLabCleanGUI::EL_LEFT_NUMBER, 54, left), 2);
  ASSERT_EQ(gui.GetCounterRects(CLabCleanGUI::EL_TOTAL_NUMBER, 54, total), 2);
  const int leftInk[2] = {Brightest(pixels, PixelsOf(left[0])), Brightest(pixels, PixelsOf(left[1]))};
  const int totalInk[2] = {Brightest(pixels, PixelsOf(total[0])), Brightest(pixels, PixelsOf(total[1]))};
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(leftInk[i], 200) << i;   // "5" and "4" at alpha 128
    EXPECT_GT(totalInk[i], 100) << i;  // at alpha 90
    EXPECT_LT(totalInk[i], leftInk[i] - 40) << i;
  }
  // One digit below 10: a single cell.
  gui.GetValues().dirtyLeft = 7;
  EXPECT_EQ(gui.GetCounterRects(CLabCleanGUI::EL_LEFT_NUMBER, 7, left), 1);
  const std::vector<uint32_t> seven = DrawnFrame([&] { gui.DrawCounter(); });
  EXPECT_GT(Brightest(seven, PixelsOf(left[0])), 200);
  // The picture beside the counter.
  const CLabCleanGUI::CElement& picture = gui.GetElement(CLabCleanGUI::EL_DIRTY_TILES);
  CScreenRect rect;
  rect.m_fAnchorX = 1;
  rect.m_fOffsetX = (picture.x - 657) / 256;
  rect.m_fOffsetY = picture.y / 256;
  rect.m_fWidth = picture.width / 256;
  rect.m_fHeight = picture.height / 256;
  EXPECT_GT(Brightest(pixels, PixelsOf(rect)), 150);
}

// Runs of inked columns across a box (a pixel's red above `ink`): one run a glyph
// that stands apart from its neighbours.
std::vector<std::pair<int, int>> InkRuns(const std::vector<uint32_t>& pixels, const SPixelBox& box, int ink) {
  std::vector<std::pair<int, int>> runs;
  bool inRun = false;
  for (int x = std::max(0, box.x0); x < std::min(800, box.x1); ++x) {
    bool inked = false;
    for (int y = std::max(0, box.y0); y < std::min(600, box.y1) && !inked; ++y)
      inked = static_cast<int>((pixels[static_cast<size_t>(y) * 800 + x] >> 16) & 255) > ink;
    if (inked && !inRun)
      runs.push_back({x, x});
    if (inked)
      runs.back().second = x;
    inRun = inked;
  }
  return runs;
}

// The dirty tiles left read digit by digit: each digit a glyph of its own, a one a
// narrow stroke that does not run into the digit beside it (the pair closes up
// around a one), whatever the number.
TEST_F(LabLevel, TheCounterReadsOneTenElevenAndEighteenDigitByDigit) {
  CLabCleanGUI gui;
  gui.Load(false);
  gui.GetValues().dirtyAll = 18;
  const struct {
    int number;
    std::vector<bool> ones;  // left to right: whether the glyph is a one
  } cases[] = {{1, {true}}, {10, {true, false}}, {11, {true, true}}, {18, {true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    gui.GetValues().dirtyLeft = c.number;
    const std::vector<uint32_t> pixels = DrawnFrame([&] { gui.DrawCounter(); });
    ASSERT_EQ(pixels.size(), 800u * 600u);
    CScreenRect cells[2];
    const int count = gui.GetCounterRects(CLabCleanGUI::EL_LEFT_NUMBER, c.number, cells);
    SPixelBox box = PixelsOf(cells[0]);
    box.x1 = PixelsOf(cells[count - 1]).x1;
    const int cell = box.y1 - box.y0;
    const std::vector<std::pair<int, int>> runs = InkRuns(pixels, box, 150);
    ASSERT_EQ(runs.size(), c.ones.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const int width = runs[i].second - runs[i].first + 1;
      if (c.ones[i])
        EXPECT_LT(width, cell / 4) << "glyph " << i;
      else
        EXPECT_GT(width, cell / 2) << "glyph " << i;
    }
  }
}

// The counter at the top right keeps clear of the screen's right edge, whatever the
// two digits: a strip of 16 pixels along the edge stays dark and every cell ends
// before it.
TEST_F(LabLevel, TheCounterStandsClearOfTheRightEdge) {
  CLabCleanGUI gui;
  gui.Load(false);
  for (int number : {10, 54, 88, 99}) {
    SCOPED_TRACE(number);
    gui.GetValues().dirtyLeft = number;
    gui.GetValues().dirtyAll = number;
    const std::vector<uint32_t> pixels = DrawnFrame([&] { gui.DrawCounter(); });
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_LT(Brightest(pixels, {784, 0, 800, 200}), 20);
    for (int element : {CLabCleanGUI::EL_LEFT_NUMBER, CLabCleanGUI::EL_TOTAL_NUMBER}) {
      CScreenRect cells[2];
      const int count = gui.GetCounterRects(element, number, cells);
      for (int i = 0; i < count; ++i)
        EXPECT_LE(PixelsOf(cells[i]).x1, 784) << "element " << element << " cell " << i;
    }
  }
}

TEST_F(LabLevel, TheClockCountsOneSecondPer1Point3AndScorePlayShowsTheBoxesInstead) {
  CLabCleanGUI gui;
  gui.Load(false);
  gui.SetTimeLimit(99);
  gui.StartClock();
  gui.ResetClock();
  for (int i = 0; i < 60; ++i)
    gui.Update(1.0f / 60);
  EXPECT_FLOAT_EQ(gui.GetClock().GetTimeLeft(), 99);  // reset: stands still
  gui.StartClock();
  for (int i = 0; i < 13 * 60; ++i)
    gui.Update(1.0f / 60);
  EXPECT_NEAR(gui.GetClock().GetTimeLeft(), 89, 0.01f);
  EXPECT_EQ(gui.GetBonusBox(), nullptr);
  CLabCleanGUI boxes;
  boxes.Load(true);
  ASSERT_NE(boxes.GetBonusBox(), nullptr);
  ASSERT_NE(boxes.GetMoneyBox(), nullptr);
  boxes.GetValues().total = 1234;
  boxes.GetValues().bonus = 567;
  boxes.Update(0);
  EXPECT_EQ(boxes.GetBonusBox()->m_iValue, 1234);
  EXPECT_EQ(boxes.GetMoneyBox()->m_iValue, 567);
}

TEST_F(LabLevel, ALevelFrameShowsTheRoomTheDirtAndTheEquipment) {
  CLabCleanLevel* level = MakeLevel(1);
  Play(0.5f);
  const std::vector<uint32_t> pixels = DrawLevel();
  ASSERT_FALSE(pixels.empty());
  int lit = 0;
  for (uint32_t p : pixels)
    lit += (p & 0xFFFFFF) != 0 ? 1 : 0;
  EXPECT_GT(lit, 800 * 600 * 9 / 10);  // the room fills the view
  float x = 0, y = 0;
  level->GetTileCentre(2, 4, &x, &y);
  const auto [dx, dy] = ScreenOf(x, y, -1);
  level->GetTileCentre(2, 5, &x, &y);
  const auto [sx, sy] = ScreenOf(x, y, -1);
  const auto dirt = MeanAround(pixels, dx, dy, 3), start = MeanAround(pixels, sx, sy, 3);
  // Brown dirt over the pale floor: redder than blue, where the start tile is not.
  EXPECT_GT(dirt[0] - dirt[2], start[0] - start[2] + 20);
  // Without the level the frame stays black.
  EXPECT_EQ(DrawnFrame([] {})[400 * 800 + 300] & 0xFFFFFF, 0u);
}

}  // namespace
