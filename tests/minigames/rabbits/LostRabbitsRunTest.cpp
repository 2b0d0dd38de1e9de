// The lost-rabbits game played through the game logic over the sample meadow:
// entered from the world (story play) and from the main menu (score play), started
// with [Menu] "Select", the rabbits herded into the house, the money, the screens;
// on small fixture meadows a herder walking Luna with the "World" keys cages all
// eight, and the placement falls back to the start places; and the game reached
// from Erla's menu in the running world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "game/CFinalScreen.h"
#include "game/CHiScoreScreen.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "game/CSlideShow.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "platform/win/PlatRand.h"
#include "scene/mouseinput.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "support/OpenChapter.h"
#include "support/TestCursor.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/samplegame/SampleRabbits.h"
#include "world/CCompositeGirl.h"
#include "world/CGauge.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/path.h"
#include "world/worldnpc.h"

namespace {

constexpr const char kEnterCage[] = "LostRabbits\\Sounds\\EnterCage";

float FlatDistance(const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A player herding on the "World" keys: every frame it picks the un-caged rabbit
// nearest Luna that is not on its way in, walks round it to the side away from the
// house and then at it, so that it flees housewards. When a caged one is about to
// hop out for good it goes back to the house first. It steers as the keys steer
// Luna: Forward away from the follow camera, Left and Right across, and it runs
// while far from where it wants to be.
class CRabbitHerder {
 public:
  explicit CRabbitHerder(CLostRabbits* mode)
      : m_pMode(mode),
        m_iForward(FindActionKey("World", "Forward")),
        m_iBack(FindActionKey("World", "Back")),
        m_iLeft(FindActionKey("World", "Left")),
        m_iRight(FindActionKey("World", "Right")),
        m_iRun(FindActionKey("World", "Run")) {}

  void Keys(std::set<int>* keys) const {
    QVec3 target;
    if (!Target(&target))
      return;
    Steer(target, keys);
  }
  // The keys whose walk heads closest to the target.
  void Steer(const QVec3& target, std::set<int>* keys) const {
    const QVec3 luna = m_pMode->GetLuna().GetPosition();
    const QVec3 camera = m_pMode->GetLuna().GetFollowCamera().GetPosition();
    const QVec3 want = Unit(target - luna);
    QVec3 ahead = Unit(luna - camera);
    if (ahead.x == 0 && ahead.y == 0)
      ahead = want;
    const QVec3 left(-ahead.y, ahead.x, 0);
    float best = -2;
    int bestForward = 0, bestSide = 0;
    for (int forward = -1; forward <= 1; ++forward)
      for (int side = -1; side <= 1; ++side) {
        if (forward == 0 && side == 0)
          continue;
        const QVec3 walk = Unit(ahead * static_cast<float>(forward) + left * static_cast<float>(side));
        const float match = walk.x * want.x + walk.y * want.y;
        if (match > best) {
          best = match;
          bestForward = forward;
          bestSide = side;
        }
      }
    if (bestForward != 0)
      keys->insert(bestForward > 0 ? m_iForward : m_iBack);
    if (bestSide != 0)
      keys->insert(bestSide > 0 ? m_iLeft : m_iRight);
    if (FlatDistance(target, luna) > 100)
      keys->insert(m_iRun);
  }

 private:
  static QVec3 Unit(const QVec3& v) {
    const float length = std::hypot(v.x, v.y);
    return length > 1e-3f ? QVec3(v.x / length, v.y / length, 0) : QVec3(0, 0, 0);
  }
  // Where Luna should go this frame; false when she should stand.
  bool Target(QVec3* target) const {
    const QVec3 house = m_pMode->GetHousePosition();
    const QVec3 luna = m_pMode->GetLuna().GetPosition();
    const CRabbit* nearest = nullptr;
    bool rescue = false;
    for (int i = 0; i < CLostRabbits::RABBITS; ++i) {
      const CRabbit& rabbit = m_pMode->GetRabbit(i);
      rescue = rescue || (rabbit.GetState() == CRabbit::STATE_LEAVING && rabbit.GetSafetyIndex() <= 1);
      if (rabbit.IsSafe() || rabbit.IsCaged())
        continue;
      if (!nearest || FlatDistance(rabbit.GetPosition(), luna) < FlatDistance(nearest->GetPosition(), luna))
        nearest = &rabbit;
    }
    if (rescue || !nearest) {
      *target = house;
      return FlatDistance(luna, house) > 20;
    }
    const QVec3 r = nearest->GetPosition();
    const QVec3 out = Unit(r - house);
    const QVec3 rel(luna.x - r.x, luna.y - r.y, 0);
    const float along = rel.x * out.x + rel.y * out.y;
    const QVec3 across = rel - out * along;
    const float side = std::hypot(across.x, across.y);
    if (along > 20 && side < 35)
      *target = r + out * 10;  // behind it: at it
    else if (along > 20)
      *target = r + out * 65;  // beside and behind: round to its back
    else                       // on its house side: round it at a distance
      *target = r + (side > 1 ? Unit(across) : QVec3(-out.y, out.x, 0)) * 80 + out * 30;
    return true;
  }
  CLostRabbits* m_pMode;
  int m_iForward, m_iBack, m_iLeft, m_iRight, m_iRun;
};

// The rabbit house's sign as a frame shows it: the sign's face on the hutch sampled
// through the camera the game draws with, each sample's pixel cream (the words) or
// not, held against the sign's picture as it reads and as it reads mirrored.
struct SSignSeen {
  int words = 0;     // cream samples on the sign's face
  int right = 0;     // of those, where the picture as it reads has a letter
  int mirrored = 0;  // of those, where the mirrored picture has one
};
inline bool Cream(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > 0xC0 && g > 0xB0 && b > 0x70 && r > b + 0x28;
}
SSignSeen SignSeen(const SFrame& frame, CFreeFlightCamera& camera) {
  static const SArgbImage sign = RabbitHouseSign();
  SSignSeen seen;
  const QVec3 c0 = RabbitSignCorner(0), across = RabbitSignCorner(1) - c0, up = RabbitSignCorner(3) - c0;
  auto letter = [&](float u, float v) {
    const unsigned x = std::min(sign.width - 1, static_cast<unsigned>(u * static_cast<float>(sign.width)));
    const unsigned y = std::min(sign.height - 1, static_cast<unsigned>(v * static_cast<float>(sign.height)));
    return sign.pixels[y * sign.width + x] == 0xFFFFF0C0u;
  };
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 256; ++i) {
      const float u = (static_cast<float>(i) + 0.5f) / 256, v = (static_cast<float>(j) + 0.5f) / 64;
      const QVec3 point = c0 + across * u + up * (1 - v) + QVec3(0, -0.5f, 0);
      QVec4 clip;
      Vec3TransformVec4(&clip, &point, &camera.GetViewProjection());
      if (clip.w <= 0)
        continue;
      const int x = static_cast<int>((clip.x / clip.w + 1) / 2 * static_cast<float>(frame.width));
      const int y = static_cast<int>((1 - clip.y / clip.w) / 2 * static_cast<float>(frame.height));
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height || !Cream(frame.At(x, y)))
        continue;
      ++seen.words;
      seen.right += letter(u, v);
      seen.mirrored += letter(1 - u, v);
    }
  return seen;
}

// A frame's sign reads right: its words drawn where the picture as it reads has
// letters, clearly more than where the mirrored picture has them.
testing::AssertionResult SignReadsRight(const SFrame& frame, CFreeFlightCamera& camera) {
  const SSignSeen seen = SignSeen(frame, camera);
  if (seen.words > 800 && seen.right > seen.words * 6 / 10 && seen.right > seen.mirrored * 5 / 4)
    return testing::AssertionSuccess() << seen.words << " cream samples";
  return testing::AssertionFailure() << "cream samples on the sign " << seen.words << ", on its letters "
                                     << seen.right << ", on the mirrored letters " << seen.mirrored;
}

// Where across the frame the middle of the house sign is drawn through the
// game's camera, as a share of the frame's width.
float SignMiddleX(CFreeFlightCamera& camera) {
  const QVec3 middle = (RabbitSignCorner(0) + RabbitSignCorner(2)) * 0.5f;
  QVec4 clip;
  Vec3TransformVec4(&clip, &middle, &camera.GetViewProjection());
  return clip.w > 0 ? (clip.x / clip.w + 1) / 2 : -1;
}

// The frame's pixel where a point of the scene is drawn through the game's camera;
// false when it lies behind the camera or off the frame.
bool DrawnAt(const SFrame& frame, CFreeFlightCamera& camera, const QVec3& point, int* x, int* y) {
  QVec4 clip;
  Vec3TransformVec4(&clip, &point, &camera.GetViewProjection());
  if (clip.w <= 0)
    return false;
  *x = static_cast<int>((clip.x / clip.w + 1) / 2 * static_cast<float>(frame.width));
  *y = static_cast<int>((1 - clip.y / clip.w) / 2 * static_cast<float>(frame.height));
  return *x >= 0 && *y >= 0 && *x < frame.width && *y < frame.height;
}

// The first view of play as the player sees it: Luna's back to the camera (round
// her drawn head the brown-orange of her hair, which covers its back, outweighs
// her skin, which shows in front), and the house ahead, its sign drawn in the
// middle of the frame past her and reading right.
testing::AssertionResult BehindLunaWithTheHouseAhead(const SFrame& frame, CLostRabbits* mode) {
  CFreeFlightCamera& camera = mode->GetCamera();
  int hx = 0, hy = 0;
  if (!DrawnAt(frame, camera, mode->GetLuna().GetPosition() + QVec3(0, 0, 59), &hx, &hy))
    return testing::AssertionFailure() << "Luna's head off the frame";
  const int reach = frame.height / 60;
  int hair = 0, skin = 0;
  for (int y = std::max(0, hy - reach); y <= std::min(frame.height - 1, hy + reach); ++y)
    for (int x = std::max(0, hx - reach); x <= std::min(frame.width - 1, hx + reach); ++x) {
      const uint32_t p = frame.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      hair += r > 100 && r - b > 110 && g < r - 40;
      skin += r > 150 && g > 130 && r - b < 110;
    }
  const float sign = SignMiddleX(camera);
  const testing::AssertionResult reads = SignReadsRight(frame, camera);
  if (hair > 2 * skin && hair > reach * reach && sign > 0.3f && sign < 0.7f && reads)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "round her head " << hair << " hair and " << skin
                                     << " skin pixels; the sign's middle at " << sign << " of the width; "
                                     << reads.message();
}

class LostRabbitsRun : public CMiniGameBench {
 protected:
  CLostRabbits* EnterAndStart(const char* from) {
    auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, from);
    if (!mode)
      return nullptr;
    EXPECT_TRUE(mode->IsLoaded());
    EXPECT_TRUE(mode->IsWaitingForStart());
    SetDrawing(false);
    Script().Press("Menu", "Select", FrameIndex());
    Run(3);
    EXPECT_FALSE(mode->IsWaitingForStart());
    EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
    return mode;
  }
  // The herder: rabbit i set down 100 units from the house on the meadow's side,
  // Luna 40 behind it; it flees into the house. Luna then waits at the house
  // until it is caged, so that the caged ones stay in.
  bool Herd(CLostRabbits* mode, int i) {
    const QVec3 house = mode->GetHousePosition();
    const QVec3 out(-0.70710678f, -0.70710678f, 0);
    CRabbit& rabbit = mode->GetRabbit(i);
    if (rabbit.IsSafe() || rabbit.IsCaged()) {  // in already: it fled from Luna set down for another
      mode->GetLuna().SetPosition(house);
      return RunUntil([&] { return rabbit.IsCaged(); }, 600);
    }
    // Set down between its hops.
    if (!RunUntil([&] { return rabbit.GetState() == CRabbit::STATE_IDLE && rabbit.GetAnim() <= CRabbit::ANIM_IDLE3; },
                  600)) {
      ADD_FAILURE() << "rabbit " << i << " never sits, state " << rabbit.GetState();
      return false;
    }
    rabbit.SetPosition(house + out * 100 + QVec3(0, 0, 2));
    mode->GetLuna().SetPosition(house + out * 140);
    const bool safe = RunUntil([&] { return rabbit.IsSafe(); }, 300);
    mode->GetLuna().SetPosition(house);
    if (!safe) {
      ADD_FAILURE() << "rabbit " << i << " not in the house, state " << rabbit.GetState();
      return false;
    }
    if (!RunUntil([&] { return rabbit.IsCaged(); }, 600)) {
      ADD_FAILURE() << "rabbit " << i << " not caged, state " << rabbit.GetState() << " safety "
                    << rabbit.GetSafetyIndex();
      return false;
    }
    return true;
  }
  // Enter on the start hint, then `frames` frames of play from the game's camera.
  bool PressStart(CLostRabbits* mode, int frames) {
    EXPECT_TRUE(mode->IsWaitingForStart());
    SetDrawing(false);
    PressNow("Menu", "Select");
    Run(frames);
    return !mode->IsWaitingForStart() && mode->GetState() == CLostRabbits::STATE_PLAY;
  }
  // Luna walked on the keys until she stands within 4 of `target`, at most
  // `frames` frames; the keys are let go then.
  bool WalkLunaTo(CLostRabbits* mode, const QVec3& target, int frames) {
    const CRabbitHerder herder(mode);
    auto there = [&] { return FlatDistance(mode->GetLuna().GetPosition(), target) < 4; };
    Script().EachFrame([&](int, std::set<int>* keys) {
      if (!there())
        herder.Steer(target, keys);
    });
    const bool arrived = RunUntil(there, frames);
    Script().EachFrame(nullptr);
    Run(30);  // she stops
    return arrived;
  }
  bool PlayUntilState(CLostRabbits* mode, int state, int frames) {
    return RunUntil([&] { return mode->GetState() == state; }, frames);
  }
  static std::vector<QVec3> Places(CLostRabbits* mode) {
    std::vector<QVec3> places;
    for (int i = 0; i < CLostRabbits::RABBITS; ++i)
      places.push_back(mode->GetRabbit(i).GetPosition());
    return places;
  }
};

TEST_F(LostRabbitsRun, ScorePlayTimesOutIntoTableThreeAndReplaysAtOnceWithNewPlaces) {
  CHiScoreTable table;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    table.SetScore(row, 500 - 100 * row);
  StoreHiScoreTable(3, table);
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsScorePlay());
  // Five caged, then the clock runs out: 75 a rabbit, "welldone".
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  ClearSounds();
  mode->SetElapsed(98.99f);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
  EXPECT_EQ(mode->GetCagedCount(), 5);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 375);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
  EXPECT_EQ(mode->GetElapsed(), 99);
  EXPECT_FALSE(mode->GetGUI().GetClock().IsRunning());
  // The caged ones stay in after the end.
  Run(12 * 60);
  EXPECT_EQ(mode->GetCagedCount(), 5);
  // The score into the third row with a name, then the final screen.
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_HISCORE);
  for (int key : {int{'L'}, int{'U'}, int{'N'}, 13})
    PressKeyNow(key);
  PressNow("Menu", "Select");
  EXPECT_EQ(Table(3).GetScore(2), 375);
  EXPECT_EQ(std::string(Table(3).GetEntry(2)->name), "LUN");
  EXPECT_EQ(Wallet(), 0);
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  // 1: a new game after the white fade, no start hint, the clock full and running.
  const std::vector<QVec3> before = Places(mode);
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_REPLAY_FADE);
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CLostRabbits::STATE_PLAY; }, 120));
  EXPECT_FALSE(mode->IsWaitingForStart());
  EXPECT_LT(mode->GetElapsed(), 0.1f);
  EXPECT_TRUE(mode->GetGUI().GetClock().IsRunning());
  EXPECT_TRUE(mode->GetLuna().HasControl());
  EXPECT_NE(Places(mode)[0].x, before[0].x);
}

TEST_F(LostRabbitsRun, NoRabbitCagedAtTheEndStillEarnsWelldoneAndDebugPlayNeverEnds) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  mode->m_bDebug = true;
  mode->SetElapsed(150);
  Run(30);
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  mode->m_bDebug = false;
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_RESULT);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 0);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
}

// A visit from the world with one rabbit caged when the clock runs out: the
// money line counts up to 75 over four seconds, fast at first (58 after 2.4 s),
// and Enter puts the 75 into the purse.
TEST_F(LostRabbitsRun, OneRabbitCagedAtTheEndPaysSeventyFiveAfterTheCount) {
  CLostRabbits* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(Herd(mode, 0));
  mode->SetElapsed(98.99f);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
  EXPECT_EQ(mode->GetCagedCount(), 1);
  CRewardPanel& panel = *mode->GetRewardPanel();
  EXPECT_EQ(panel.GetAmount(), 75);
  Run(144);
  EXPECT_EQ(panel.GetShown(), 58);
  Run(100);
  EXPECT_EQ(panel.GetShown(), 75);
  const int before = Wallet();
  PressNow("Menu", "Select");
  EXPECT_EQ(Wallet() - before, 75);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

TEST_F(LostRabbitsRun, PauseStopsTheClockAndItsLeaveChoiceLeaves) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  Run(30);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  const float elapsed = mode->GetElapsed();
  const float left = mode->GetGUI().GetClock().GetTimeLeft();
  Run(30);
  EXPECT_EQ(mode->GetElapsed(), elapsed);
  EXPECT_EQ(mode->GetGUI().GetClock().GetTimeLeft(), left);
  ConfirmLeaveFromPause(*mode->GetPause());
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

// A leave confirmed in the first frames, while the switch still fades in, is
// refused by the game logic at first; the mode asks again and goes. The next visit
// is a fresh game whose start screen looks out over the meadow from the start
// camera, with the meadow on screen in play, and no sound loops.
TEST_F(LostRabbitsRun, ALeaveDuringTheSwitchFadeGoesAndTheNextVisitIsFresh) {
  SetDrawing(false);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
  FinishFade();
  auto enter = [&] {
    EXPECT_TRUE(g_pGameLogic->SwitchMode("MainMenu", CLostRabbits::NAME));
    EXPECT_TRUE(RunUntil([] { return Manager()->IsCurrentMode(CLostRabbits::NAME); }, 400));
    ResetScript();
    return dynamic_cast<CLostRabbits*>(Manager()->GetCurrentMode());
  };
  // The sky across the middle right of the rabbit house and, once the follow camera
  // has settled behind Luna, the grass along the bottom.
  auto expectMeadow = [](bool settled) {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    int grass = 0, sky = 0;
    for (size_t x = 0; x < 800; ++x) {
      const uint32_t low = pixels[595 * 800 + x], high = pixels[350 * 800 + x];
      grass += ((low >> 8) & 0xFF) > ((low >> 16) & 0xFF) + 30;
      sky += x >= 400 && (high & 0xFF) > ((high >> 16) & 0xFF) + 30;
    }
    if (settled) {
      EXPECT_GT(grass, 200);
    }
    EXPECT_GT(sky, 350);
  };
  CLostRabbits* mode = enter();
  ASSERT_NE(mode, nullptr);
  PressNow("Menu", "Select");
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  expectMeadow(false);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ConfirmLeaveFromPause(*mode->GetPause());
  ASSERT_FALSE(Manager()->GetFader().IsDone());  // still fading in: the leave was refused
  EXPECT_TRUE(RunUntil([] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); }, 300));

  ASSERT_EQ(enter(), mode);
  ASSERT_TRUE(RunUntil([] { return Manager()->GetFader().IsDone(); }, 400));
  ASSERT_TRUE(mode->IsWaitingForStart());
  {
    // The start screen, from the fixed start camera: the sky above the house, the
    // meadow (grass and the sand path) below it.
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    int meadow = 0, sky = 0;
    for (size_t x = 0; x < 800; ++x) {
      const uint32_t low = pixels[560 * 800 + x], high = pixels[60 * 800 + x];
      meadow += ((low >> 8) & 0xFF) > (low & 0xFF) + 30;
      sky += x >= 170 && x < 550 && (high & 0xFF) > ((high >> 16) & 0xFF) + 20;
    }
    EXPECT_GT(meadow, 700);
    EXPECT_GT(sky, 280);  // the pole over the hutch rises into it
  }
  PressNow("Menu", "Select");
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  EXPECT_LT(mode->GetElapsed(), 0.1f);
  EXPECT_TRUE(mode->GetLuna().HasControl());
  EXPECT_EQ(mode->GetCagedCount(), 0);
  expectMeadow(true);
  for (const SSoundStart& start : Sounds().starts)
    EXPECT_FALSE(start.looping) << start.name;
}

// Score play with every screen left standing 1,200 frames (20 s) before it is
// answered: the tutorial on the way in, "presstostart", the pause menu and its leave
// question, the reward panel when the clock has run out, the name entry and the
// final screen (save, play again, and after a second game leave). Each lays its
// texts out anew every frame, so none runs out of room for them; the last held frame
// of the final screen is drawn.
TEST_F(LostRabbitsRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  StoreHiScoreTable(CLostRabbits::HISCORE_TABLE, CHiScoreTable());
  HoldTutorialOnTheWayIn(CLostRabbits::NAME, kHeld);
  auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(HeldTutorial(), "RABBITS.PSS picture");
  ASSERT_TRUE(mode->IsScorePlay());
  SetDrawing(false);
  CScorePlayEnd& end = mode->GetEnd();
  // The 2D part of the mode's drawing, over the scene.
  auto screens = [&] {
    if (mode->GetState() == CLostRabbits::STATE_RESULT)
      mode->GetRewardPanel()->Render();
    mode->GetGUI().Render();
    mode->GetLuna().RenderGauge();
    CHintMessage::GetInstance()->Draw();
    end.Render();
    mode->GetPause()->Render();
  };
  // The clock run out; Select on the reward panel opens the name entry.
  auto playToTheEnd = [&](bool holdPanel) {
    ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
    mode->SetElapsed(98.99f);
    ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
    if (holdPanel) {
      HoldOpen(kHeld, screens);
      ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_RESULT);
    }
    PressNow("Menu", "Select");
    ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_HISCORE);
  };

  ASSERT_TRUE(mode->IsWaitingForStart());
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(mode->IsWaitingForStart());
  PressNow("Menu", "Select");
  Run(1);
  HoldPauseThenItsLeaveQuestion(*mode->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  playToTheEnd(true);
  ASSERT_FALSE(HasFatalFailure());
  HoldScoreEndThenSave(*end.GetHiScoreScreen(), *end.GetFinalScreen(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_HISCORE);
  // Play again: through white straight into a new game.
  TakeFinalChoice(*end.GetFinalScreen(), 1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_REPLAY_FADE);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_PLAY, 120));
  EXPECT_FALSE(end.IsActive());
  EXPECT_LT(mode->GetElapsed(), 0.1f);

  // The second game ends on the final screen too, and its last choice leaves.
  playToTheEnd(false);
  ASSERT_FALSE(HasFatalFailure());
  NameThenLeaveForTheMainMenu(*end.GetHiScoreScreen(), *end.GetFinalScreen());
}

using LostRabbitsRunDeathTest = LostRabbitsRun;

TEST_F(LostRabbitsRunDeathTest, TheModeHasNoActionButton) {
  // The mode's music streams on a thread of its own: the program is started anew for
  // each death test instead of forked with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CLostRabbits* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_DEATH(mode->InitActionButton(), "LostRabbits:139> Action button inicialization not implemented");
  EXPECT_DEATH(mode->GetEnd().Choose(3), "LostRabbits:695> too many choices");
}

// Seven caged, Luna away: one hops out of the house for good; the eighth enters
// and play goes on with seven caged; the one that left brought back, all eight are
// caged at once and the game ends. "EnterCage" sounds once for every rise.
TEST_F(LostRabbitsRun, ARabbitLeavingBeforeTheLastEntersKeepsPlayGoing) {
  CLostRabbits* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  ClearSounds();
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  ASSERT_EQ(mode->GetCagedCount(), 7);
  EXPECT_EQ(Sounds().Count(kEnterCage), 7);
  const QVec3 house = mode->GetHousePosition();
  mode->GetLuna().SetPosition(house + QVec3(-400, -400, 0));
  Clock().SetDelta(1.0 / 20);
  int left = -1;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < 7 && left < 0; ++i) {
          const CRabbit& rabbit = mode->GetRabbit(i);
          if (!rabbit.IsCaged() && rabbit.GetState() == CRabbit::STATE_IDLE &&
              FlatDistance(rabbit.GetPosition(), house) > mode->GetHouseRadius())
            left = i;
        }
        return left >= 0;
      },
      60 * 20));
  Clock().SetDelta(1.0 / 60);
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  // Luna back at the house: those still on their way out turn back in.
  mode->GetLuna().SetPosition(house);
  auto settled = [&](const CRabbit& r) {
    return r.GetState() == CRabbit::STATE_IN_CAGE || (!r.IsSafe() && r.GetState() == CRabbit::STATE_IDLE);
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < 7; ++i)
          if (!settled(mode->GetRabbit(i)))
            return false;
        return true;
      },
      20 * 60));
  std::vector<int> out;
  for (int i = 0; i < 7; ++i)
    if (!mode->GetRabbit(i).IsCaged())
      out.push_back(i);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(std::find(out.begin(), out.end(), left), out.end());
  ASSERT_TRUE(Herd(mode, 7));
  Run(2);
  EXPECT_EQ(mode->GetCagedCount(), 8 - static_cast<int>(out.size()));
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  for (int i : out)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
  EXPECT_EQ(mode->GetCagedCount(), 8);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
}

// Luna walked by the keys to the meadow's edge, then the mouse moved only sideways
// for five seconds: the follow camera circles her at its own height and keeps
// looking across the meadow, never down on her from above; all the while it stays
// inside the low fence, never looking at her from its far side.
TEST_F(LostRabbitsRun, ASidewaysMouseCirclesTheCameraAtTheEdgeWithoutTippingIt) {
  // The mouse delta pins the cursor back each frame.
  CTestCursor cursor;
  cursor.at = {400, 300};
  struct SPutBack {
    CCursorSource* source;
    ~SPutBack() { SetCursorSource(source); }
  } putBack{GetCursorSource()};
  SetCursorSource(&cursor);
  SetDrawing(false);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
  FinishFade();
  ASSERT_TRUE(g_pGameLogic->SwitchMode("MainMenu", CLostRabbits::NAME));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode(CLostRabbits::NAME) && Manager()->GetFader().IsDone(); },
                       400));
  ResetScript();
  auto* mode = dynamic_cast<CLostRabbits*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  PressNow("Menu", "Select");
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  CLostRabbitsLuna& luna = mode->GetLuna();
  auto atTheEdge = [&] {
    const QVec3& p = luna.GetPosition();
    return std::max(std::fabs(p.x), std::fabs(p.y)) > kRabbitWalkHalf - 25;
  };
  float farthest = 0;  // the camera's farthest from the meadow's middle, either way
  auto trackCamera = [&] {
    const QVec3& c = luna.GetFollowCamera().GetPosition();
    farthest = std::max({farthest, std::fabs(c.x), std::fabs(c.y)});
  };
  for (int i = 0; i < 4000 && !atTheEdge(); ++i) {
    Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 1);
    Step();
    trackCamera();
  }
  ASSERT_TRUE(atTheEdge()) << luna.GetPosition().x << "," << luna.GetPosition().y;
  for (int i = 0; i < 60; ++i) {  // the camera settles behind her
    Step();
    trackCamera();
  }
  // Held on: she stays inside the meadow's fence, and grass lies under her and all
  // along the bottom of the frame, not the sky past the meadow's edge.
  for (int i = 0; i < 120; ++i) {
    Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 1);
    Step();
    trackCamera();
  }
  EXPECT_LT(std::max(std::fabs(luna.GetPosition().x), std::fabs(luna.GetPosition().y)), kRabbitWalkHalf - 5);
  {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    int sky = 0;
    for (size_t y = 500; y < 600; ++y)
      for (size_t x = 0; x < 800; ++x) {
        const uint32_t p = pixels[y * 800 + x];
        sky += (p & 0xFF) > ((p >> 8) & 0xFF) + 10 && (p & 0xFF) > ((p >> 16) & 0xFF) + 10;
      }
    EXPECT_LT(sky, 800 * 100 / 50) << "sky under Luna at the meadow's edge";
  }
  const PLAT_POINT anchor = cursor.at;
  const QVec3 start = luna.GetFollowCamera().GetDirection();
  float steepest = 0, turned = 0, last = std::atan2(start.y, start.x);
  for (int i = 0; i < 300; ++i) {
    cursor.at = {anchor.x + 40, anchor.y};
    Step();
    trackCamera();
    const QVec3 d = luna.GetFollowCamera().GetDirection();
    steepest = std::min(steepest, d.z);
    const float angle = std::atan2(d.y, d.x);
    turned += std::remainder(angle - last, 6.2831853f);
    last = angle;
  }
  EXPECT_GT(std::fabs(turned), 3.14159265f) << "the camera went round her";
  EXPECT_GT(steepest, -0.4f) << "it looked down on her";
  EXPECT_EQ(cursor.at.x, anchor.x) << "the cursor pinned back";
  EXPECT_LT(farthest, kRabbitFenceHalf - 5) << "the camera went past the low fence";
}

// Three rabbits caged, Luna walked on the keys from the house's middle onto its
// sandy floor 8 inside the sand's edge, nearest the opening: the caged ones stay in
// for a minute of play. Walked on 16 further, onto the grass just past the edge, she
// is away from the house, and within a minute one hops out for good.
TEST_F(LostRabbitsRun, WhileLunaStandsOnTheHousesSandCagedRabbitsStayIn) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  const QVec3 h = mode->GetHousePosition();
  const float r = kRabbitHouseFloorRadius;
  ASSERT_TRUE(WalkLunaTo(mode, h + QVec3(0, 8 - r, 0), 600));
  const int caged = mode->GetCagedCount();
  ASSERT_GE(caged, 3);
  Clock().SetDelta(1.0 / 20);
  int least = caged;
  for (int i = 0; i < 60 * 20; ++i) {
    Step();
    least = std::min(least, mode->GetCagedCount());
  }
  EXPECT_GE(least, caged) << "a caged rabbit left while Luna stood on the sand";
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(WalkLunaTo(mode, h + QVec3(0, -8 - r, 0), 600));
  const int before = mode->GetCagedCount();
  Clock().SetDelta(1.0 / 20);
  EXPECT_TRUE(RunUntil([&] { return mode->GetCagedCount() < before; }, 60 * 20)) << "none left";
  Clock().SetDelta(1.0 / 60);
}

// Two rabbits flee into the house side by side and reach their cages on the same
// frame: the count rises by two and "EnterCage" sounds once.
TEST_F(LostRabbitsRun, TwoRabbitsCagedOnOneFrameSoundOnce) {
  CLostRabbits* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  const QVec3 house = mode->GetHousePosition();
  const QVec3 out(-0.70710678f, -0.70710678f, 0), across(0.70710678f, -0.70710678f, 0);
  CRabbit& a = mode->GetRabbit(0);
  CRabbit& b = mode->GetRabbit(1);
  auto sitting = [](const CRabbit& r) {
    return r.GetState() == CRabbit::STATE_IDLE && r.GetAnim() <= CRabbit::ANIM_IDLE3;
  };
  ASSERT_TRUE(RunUntil([&] { return sitting(a) && sitting(b); }, 600));
  // Both land in the house on their first hop: 85 out, flight within pi/8 of the
  // line from Luna 40 behind.
  a.SetPosition(house + out * 85 + across * 8 + QVec3(0, 0, 2));
  b.SetPosition(house + out * 85 - across * 8 + QVec3(0, 0, 2));
  mode->GetLuna().SetPosition(house + out * 125);
  ClearSounds();
  std::vector<int> counts;
  ASSERT_TRUE(RunUntil(
      [&] {
        counts.push_back(mode->GetCagedCount());
        if (a.IsSafe() && b.IsSafe())
          mode->GetLuna().SetPosition(house);
        return mode->GetCagedCount() == 2;
      },
      600));
  ASSERT_GE(counts.size(), 2u);
  EXPECT_EQ(counts[counts.size() - 2], 0) << "frames with one caged: "
                                          << std::count(counts.begin(), counts.end(), 1);  // none, then both
  EXPECT_EQ(Sounds().Count(kEnterCage), 1);
  Run(30);
  EXPECT_EQ(Sounds().Count(kEnterCage), 1);
}

// Luna walked on the keys at the middle of each pond: she stops at its bank and
// never stands in the water; the rabbits never land in it either.
TEST_F(LostRabbitsRun, LunaWalkedAtEachPondStopsAtItsBank) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  const CRabbitHerder herder(mode);
  Clock().SetDelta(1.0 / 20);
  for (int pond = 0; pond < 2; ++pond) {
    SCOPED_TRACE(pond);
    const float* q = RabbitPondSquare(pond);
    const QVec3 middle((q[0] + q[2]) / 2, (q[1] + q[3]) / 2, kRabbitMeadowHeight);
    auto inPond = [&](const QVec3& p) { return p.x > q[0] && p.x < q[2] && p.y > q[1] && p.y < q[3]; };
    Script().EachFrame([&](int, std::set<int>* keys) { herder.Steer(middle, keys); });
    float nearest = 1e9f;
    for (int i = 0; i < 20 * 40; ++i) {
      Step();
      const QVec3 p = mode->GetLuna().GetPosition();
      ASSERT_FALSE(inPond(p)) << "Luna in the pond at " << p.x << "," << p.y;
      for (int r = 0; r < CLostRabbits::RABBITS; ++r)
        EXPECT_FALSE(inPond(mode->GetRabbit(r).GetPosition())) << "rabbit " << r;
      nearest = std::min(nearest, std::max({q[0] - p.x, p.x - q[2], q[1] - p.y, p.y - q[3]}));
    }
    Script().EachFrame(nullptr);
    EXPECT_LT(nearest, 15) << "she walked up to the bank";
  }
  Clock().SetDelta(1.0 / 60);
}

// From the chapter list on the sample meadow, a player who steers Luna on the keys
// by what the game shows (where the rabbits and the house are, the follow camera
// left where the game puts it) cages all eight before the clock runs out.
TEST_F(LostRabbitsRun, FromTheChapterListAllEightAreHerdedHome) {
  COpenChapter open(CLostRabbits::NAME);
  // A first visit: the tutorial on the way in says why a caged count can fall.
  HoldTutorialOnTheWayIn(CLostRabbits::NAME, 1);
  static std::string s_strTitle;
  s_strTitle.clear();
  SetSlideShowPlayer([](const char* folder, const char* titles, const char* key) {
    const CSlideShow show(folder, titles, key);
    s_strTitle = show.GetTitle(0);
  });
  auto* mode = EnterFromChapters<CLostRabbits>(CLostRabbits::NAME);
  SetSlideShowPlayer([](const char*, const char*, const char*) {});
  ASSERT_NE(mode, nullptr);
  EXPECT_NE(s_strTitle.find("Stay on its sand, or caged ones hop out again."), std::string::npos) << s_strTitle;
  ASSERT_TRUE(mode->IsWaitingForStart());
  SetDrawing(false);
  EXPECT_TRUE(SignReadsRight(DrawnScreen(), mode->GetCamera())) << "start view";
  ASSERT_TRUE(PressStart(mode, 30));
  EXPECT_TRUE(BehindLunaWithTheHouseAhead(DrawnScreen(), mode)) << "first view of play";
  const CRabbitHerder herder(mode);
  Script().EachFrame([&](int, std::set<int>* keys) { herder.Keys(keys); });
  constexpr double kDelta = 1.0 / 20;
  Clock().SetDelta(kDelta);
  int most = 0;
  const bool done = RunUntil(
      [&] {
        most = std::max(most, mode->GetCagedCount());
        return mode->GetState() == CLostRabbits::STATE_RESULT;
      },
      static_cast<int>(260 / kDelta));
  Script().EachFrame(nullptr);
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(done);
  EXPECT_EQ(mode->GetCagedCount(), 8) << "most caged at once: " << most << ", clock " << mode->GetElapsed();
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
}

// The herder on a small fixture meadow: ground 250 either way round the house,
// Luna starting 150 south-west of it.
class LostRabbitsHerded : public LostRabbitsRun {
 protected:
  void SetUp() override {
    LostRabbitsRun::SetUp();
    if (HasFatalFailure())
      return;
    const QVec3 h = RabbitHousePoint(0);
    ASSERT_TRUE(WriteGameFile("QW_BigFile", CLostRabbitsLuna::PATH_FILE,
                              WriteBpa(RabbitWalkMesh(h.x - 250, h.y - 250, h.x + 250, h.y + 250))));
    ASSERT_TRUE(WriteGameFile("QW_BigFile", "LostRabbits\\Config\\LostRabbits.blv",
                              RabbitLevel(QVec3(h.x - 150, h.y - 150, kRabbitMeadowHeight))));
  }
};

// All eight herded in on the keys and caged at once with 40.3 clock seconds left:
// 1607 moons, "excellent", into the wallet; back in the world.
TEST_F(LostRabbitsHerded, AllCagedAtOncePaysTheWalletAndReturnsToTheWorld) {
  CLostRabbits* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScorePlay());
  for (int i = 0; i < CLostRabbits::RABBITS; ++i) {
    const QVec3 p = mode->GetRabbit(i).GetPosition();
    const QVec3 h = RabbitHousePoint(0);
    ASSERT_TRUE(std::fabs(p.x - h.x) <= 250 && std::fabs(p.y - h.y) <= 250) << "rabbit " << i;
  }
  const CRabbitHerder herder(mode);
  Script().EachFrame([&](int, std::set<int>* keys) { herder.Keys(keys); });
  // Frames of 1/20 s; the last one on its way in, the clock is held so that the
  // cage closes with 40.3 clock seconds left.
  constexpr double kDelta = 1.0 / 20;
  Clock().SetDelta(kDelta);
  const float step = static_cast<float>(kDelta) / CLostRabbits::TIME_SCALE;
  int most = 0;
  const bool done = RunUntil(
      [&] {
        most = std::max(most, mode->GetCagedCount());
        int inOrIn = 0;
        for (int i = 0; i < CLostRabbits::RABBITS; ++i)
          inOrIn += mode->GetRabbit(i).IsCaged() || mode->GetRabbit(i).IsSafe();
        if (inOrIn == CLostRabbits::RABBITS && mode->GetState() == CLostRabbits::STATE_PLAY)
          mode->SetElapsed(58.7f - step);
        return mode->GetState() == CLostRabbits::STATE_RESULT;
      },
      static_cast<int>(257.4 / kDelta));
  Script().EachFrame(nullptr);
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(done) << "most caged at once: " << most;
  EXPECT_EQ(mode->GetCagedCount(), 8);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 1607);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_FALSE(mode->GetGUI().GetClock().IsRunning());
  EXPECT_FALSE(mode->GetLuna().HasControl());
  // Without control the keys do nothing, and the camera still follows her.
  const QVec3 luna = mode->GetLuna().GetPosition();
  Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 60);
  Run(60);
  EXPECT_NEAR(mode->GetLuna().GetPosition().x, luna.x, 1e-3f);
  EXPECT_NEAR(mode->GetLuna().GetPosition().y, luna.y, 1e-3f);
  // On screen: the counter panel top right and the clock top left, gone without the GUI.
  const std::vector<uint32_t> shown = DrawnFrame();
  mode->m_bShowGUI = false;
  const std::vector<uint32_t> hidden = DrawnFrame();
  mode->m_bShowGUI = true;
  ASSERT_EQ(shown.size(), 800u * 600u);
  ASSERT_EQ(hidden.size(), shown.size());
  auto changed = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        count += shown[static_cast<size_t>(y) * 800 + x] != hidden[static_cast<size_t>(y) * 800 + x];
    return count;
  };
  EXPECT_GT(changed(560, 20, 780, 110), 2000);  // the counter panel
  EXPECT_GT(changed(10, 10, 110, 110), 1000);   // the clock
  const int before = Wallet();
  PressNow("Menu", "Select");
  EXPECT_EQ(Wallet() - before, 1607);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

// A fixture meadow whose only ground lies within 42 of Luna's start: no random
// point is ever acceptable, and after 1000 tries each rabbit sits on its start place.
class LostRabbitsNoRoom : public LostRabbitsRun {};

TEST_F(LostRabbitsNoRoom, PlacementFallsBackToTheStartPlaces) {
  const QVec3 luna = RabbitLunaStart();
  ASSERT_TRUE(WriteGameFile("QW_BigFile", CLostRabbitsLuna::PATH_FILE,
                            WriteBpa(RabbitWalkMesh(luna.x - 30, luna.y - 30, luna.x + 30, luna.y + 30))));
  auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  for (int i = 0; i < CLostRabbits::RABBITS; ++i) {
    EXPECT_NEAR(mode->GetRabbit(i).GetPosition().x, RabbitStartPlace(i).x, 1e-3f) << i;
    EXPECT_NEAR(mode->GetRabbit(i).GetPosition().y, RabbitStartPlace(i).y, 1e-3f) << i;
  }
}

// A fixture meadow whose only ground is a thin ring inside the house's circle: the
// meadow lies below the height the random points are drawn at, so a point there is
// more than the house's radius from the house's dummy in space, but on the ground
// it is in the house. No rabbit starts there; each sits on its start place.
TEST_F(LostRabbitsNoRoom, NoRabbitStartsInsideTheHouse) {
  const QVec3 house = RabbitHousePoint(0);
  SBpaMesh ring;
  ring.cells = 8;
  ring.originX = house.x - 64;
  ring.originY = house.y - 64;
  ring.cellWidth = ring.cellDepth = 16;
  constexpr int kSteps = 96;
  auto at = [&](float radius, int step) {
    const float a = 6.2831853f * static_cast<float>(step) / kSteps;
    return QVec3(house.x + radius * std::cos(a), house.y + radius * std::sin(a), kRabbitMeadowHeight);
  };
  for (int k = 0; k < kSteps; ++k) {
    BpaAddTriangle(ring, at(57, k), at(59.5f, k), at(59.5f, k + 1));
    BpaAddTriangle(ring, at(57, k), at(59.5f, k + 1), at(57, k + 1));
  }
  ASSERT_TRUE(WriteGameFile("QW_BigFile", CLostRabbitsLuna::PATH_FILE, WriteBpa(ring)));
  auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  for (int i = 0; i < CLostRabbits::RABBITS; ++i) {
    EXPECT_GT(FlatDistance(mode->GetRabbit(i).GetPosition(), house), mode->GetHouseRadius()) << i;
    EXPECT_NEAR(mode->GetRabbit(i).GetPosition().x, RabbitStartPlace(i).x, 1e-3f) << i;
  }
}

// In the running world: Luna walks up to Erla on the keys, answers "I will herd
// Oli's rabbits home." (her fourth answer), and the meadow is on screen; the pause
// menu's leave takes her back.
TEST_F(LostRabbitsRun, ErlasRabbitsFromTheWorld) {
  ASSERT_TRUE(LoadSaveSlot(0));
  Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
  FinishFade();
  auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_NE(world, nullptr);
  ResetScript();
  SetDrawing(false);
  Run(1);
  CWorldNPC* erla = world->GetNPCs().FindByName("Erla");
  ASSERT_NE(erla, nullptr);
  // Luna a little before her, the camera behind Luna; Forward until the talk starts.
  const QVec3 target = erla->GetPosition();
  const QVec3 from = world->GetHeroine()->GetPart(0)->GetPos();
  QVec3 toward(target.x - from.x, target.y - from.y, 0);
  Vec3Normalize(&toward, &toward);
  QVec3 at(target.x - toward.x * 80, target.y - toward.y * 80, target.z);
  ASSERT_NE(world->GetPathMesh()->GetHeight(at, &at.z), -1);
  world->GetHeroine()->SetPosition(at);
  world->GetPlayerCamera().Init(at - toward * 150 + QVec3(0, 0, 60), toward);
  world->GetPlayerCamera().PlaceAt(at);
  for (int i = 0; i < 300 && world->GetState() == CWorld::STATE_PLAY; ++i) {
    Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 1);
    Step();
  }
  EXPECT_STREQ(world->GetCurrentNPCName(), "Erla");
  // Her lines on Return; at her question Down to the fourth answer, Return.
  bool asked = false;
  for (int i = 0; i < 300 && !*g_pGameLogic->GetPendingMode(); ++i) {
    CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
    CDialog* chat = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
    if (!chat) {
      Step();
      continue;
    }
    asked = asked || chat->IsChoosing();
    if (chat->IsChoosing() && chat->GetChoices()->GetCurrent() < 3)
      PressKeyNow(40);
    else
      PressKeyNow(13);
  }
  EXPECT_TRUE(asked);
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), CLostRabbits::NAME);
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CLostRabbits::NAME) && Manager()->GetFader().IsDone(); },
                       400));
  auto* mode = dynamic_cast<CLostRabbits*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScorePlay());
  ASSERT_TRUE(mode->IsWaitingForStart());
  PressNow("Menu", "Select");
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  // On screen, from behind Luna: the meadow's grass (0x4C9A3C) and the sand path
  // along the bottom and the sky above, the counter
  // panel (0x604020) top right, the clock's white disc top left.
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  auto count = [&](int x0, int y0, int x1, int y1, auto is) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y) * 800 + x];
        n += is(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
      }
    return n;
  };
  EXPECT_GT(count(460, 590, 800, 600, [](int, int g, int b) { return g > b + 30; }), 340 * 10 / 2);
  EXPECT_GT(count(400, 300, 800, 400, [](int r, int, int b) { return b > r + 30; }), 400 * 100 * 9 / 10);
  EXPECT_GT(count(580, 60, 680, 110, [](int r, int g, int b) { return r > g + 15 && g > b + 5 && r < 0x80; }),
            100 * 50 * 9 / 10);
  EXPECT_GT(count(40, 40, 60, 60, [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b > 0xE0; }),
            20 * 20 * 9 / 10);
  // With most of the time gone the elapsed sector covers the face's disc but not
  // the corners of its square: there the sky shows.
  Clock().SetDelta(0.5);
  ASSERT_TRUE(RunUntil([&] { return mode->GetGUI().GetClock().GetElapsedFraction() > 0.6f; }, 2000));
  const std::vector<uint32_t> late = DrawnFrame();
  ASSERT_EQ(late.size(), 800u * 600u);
  for (const auto& [x, y] : {std::pair{160, 20}, std::pair{160, 158}}) {
    const uint32_t p = late[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    EXPECT_GT(static_cast<int>(p & 0xFF), static_cast<int>((p >> 16) & 0xFF) + 10)
        << "the clock's corner at " << x << "," << y << " is " << std::hex << p;
  }
  // The pause menu's last choice, Yes: back in the world.
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ConfirmLeaveFromPause(*mode->GetPause());
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

}  // namespace

namespace {

// A visit from the world as the player sees it at each of the player's screen
// sizes: the house ahead with its sign reading right, before Enter from the
// fixed start camera and then from behind Luna; the mouse swinging the camera;
// the pause held open; Luna's energy bar at the top running empty; once the
// time is up, the end with its stamp and money line. And a chapter run's end:
// the best scores with the choices under them, and the replay straight into
// play.
class LostRabbitsScreens : public CScreensRun<LostRabbitsRun> {
 protected:
  void SetUp() override {
    CScreensRun<LostRabbitsRun>::SetUp();
    // The pointer the mouse reader pins back every frame, in the screen's
    // middle.
    m_pOldCursor = GetCursorSource();
    m_Cursor.at = {GetParam().width / 2, GetParam().height / 2};
    SetCursorSource(&m_Cursor);
  }
  void TearDown() override {
    SetCursorSource(m_pOldCursor);
    CScreensRun<LostRabbitsRun>::TearDown();
  }
  // The follow camera's heading about the vertical, growing anticlockwise seen
  // from above.
  static float Heading(CLostRabbits* mode) {
    const QVec3 d = mode->GetLuna().GetFollowCamera().GetDirection();
    return std::atan2(d.y, d.x);
  }
  CTestCursor m_Cursor;
  CCursorSource* m_pOldCursor = nullptr;
};

// The rabbits the player sees on the frame: a rabbit counts when its cream body
// is drawn within a few pixels of where its body (5 above its place) lies through
// the game's camera, and it is not behind Luna (farther than she is and within
// her drawn figure, feet to head and 14 either side, whose skin is cream too).
int RabbitsInView(const SFrame& frame, CLostRabbits* mode) {
  CFreeFlightCamera& camera = mode->GetCamera();
  const QVec3 eye = camera.GetPosition(), luna = mode->GetLuna().GetPosition();
  const auto far = [&](const QVec3& p) { return std::hypot(p.x - eye.x, p.y - eye.y, p.z - eye.z); };
  int fx = 0, fy = 0, hx = 0, hy = 0, sx = 0, sy = 0;
  const bool lunaDrawn =
      DrawnAt(frame, camera, luna, &fx, &fy) && DrawnAt(frame, camera, luna + QVec3(0, 0, 62), &hx, &hy);
  QVec3 across = eye - luna;
  across = QVec3(-across.y, across.x, 0) * (14 / std::max(1e-3f, std::hypot(across.x, across.y)));
  const int halfWidth = lunaDrawn && DrawnAt(frame, camera, luna + across, &sx, &sy) ? std::abs(sx - fx) : 0;
  const int reach = std::max(2, frame.height / 200);
  int seen = 0;
  for (int i = 0; i < CLostRabbits::RABBITS; ++i) {
    const QVec3 body = mode->GetRabbit(i).GetPosition() + QVec3(0, 0, 5);
    int x = 0, y = 0;
    if (!DrawnAt(frame, camera, body, &x, &y))
      continue;
    if (lunaDrawn && far(body) > far(luna) && std::abs(x - fx) <= halfWidth && y >= hy && y <= fy)
      continue;
    bool cream = false;
    for (int v = std::max(0, y - reach); v <= std::min(frame.height - 1, y + reach) && !cream; ++v)
      for (int u = std::max(0, x - reach); u <= std::min(frame.width - 1, x + reach) && !cream; ++u) {
        const uint32_t p = frame.At(u, v);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        cream = r > 215 && g > 215 && b > 150 && b < std::min(r, g) - 25;
      }
    seen += cream ? 1 : 0;
  }
  return seen;
}

// The rabbit house's brown boards (0x8A5A2A) with their cream words, the
// counter's panel (the same kind of brown) kept out: in the middle of the frame.
int HouseBoards(const SFrame& f) {
  int n = 0;
  for (int y = f.height / 4; y < f.height; ++y)
    for (int x = f.width / 5; x < f.width * 4 / 5; ++x) {
      const uint32_t p = f.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += r > g + 25 && g > b + 25 && r < 0xB0;
    }
  return n;
}

// The cyan of Luna's energy bar in the top strip of the frame, at the middle.
int EnergyFill(const SFrame& f) {
  int n = 0;
  for (int y = 0; y < f.height * 8 / 100; ++y)
    for (int x = f.width / 4; x < f.width * 3 / 4; ++x) {
      const uint32_t p = f.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += g > r + 60 && b > r + 60;
    }
  return n;
}

TEST_P(LostRabbitsScreens, TheMeadowTheMouseThePauseAndTheEndShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(mode->IsWaitingForStart());
  SetDrawing(false);
  const int w = GetParam().width;
  // Before Enter, from the game's fixed start camera: the house ahead, its sign
  // read as it reads.
  const SFrame waiting = DrawnScreen();
  EXPECT_TRUE(HasNoFlatRegion(waiting)) << "start view";
  EXPECT_GT(HouseBoards(waiting), waiting.width * waiting.height / 20) << "the house in the start view";
  EXPECT_TRUE(SignReadsRight(waiting, mode->GetCamera())) << "start view";
  ASSERT_TRUE(PressStart(mode, 30));
  // In play, from behind Luna: the house ahead, the sign reading right.
  const SFrame start = DrawnScreen();
  EXPECT_TRUE(HasNoFlatRegion(start)) << "start";
  EXPECT_GT(HouseBoards(start), start.width * start.height / 40) << "the house in the first view of play";
  EXPECT_TRUE(BehindLunaWithTheHouseAhead(start, mode)) << "first view of play";

  // The mouse moved left across the whole screen in ten frames' steps: the
  // camera swings round Luna to her left, clockwise seen from above, so the
  // view turns right and the house slides left on the screen. The swing eases
  // in: when the mouse stops it has turned a small part of its way and goes on
  // for seconds, to about 30 degrees at 60 frames a second.
  Run(60);  // the camera settled behind her
  const float before = SignMiddleX(mode->GetCamera());
  const float heading = Heading(mode);
  const PLAT_POINT anchor = m_Cursor.at;
  for (int i = 0; i < 10; ++i) {
    m_Cursor.at = {anchor.x - w / 10, anchor.y};
    Step();
    ASSERT_EQ(m_Cursor.at.x, anchor.x) << "the pointer held in place";
  }
  const float whenStopped = std::remainder(Heading(mode) - heading, 6.2831853f);
  Run(300);
  const float turned = std::remainder(Heading(mode) - heading, 6.2831853f);
  // A move of half the game's client width counts 1; each frame's counts, times
  // the frame time, turn it by 5 pi in all.
  const float expected =
      -5 * 3.14159265f * 10 * (static_cast<float>(w / 10) * 2 / static_cast<float>(g_iScreenWidth)) / 60;
  EXPECT_NEAR(turned, expected, 0.1f * std::fabs(expected)) << "the view turned right";
  EXPECT_LT(std::fabs(whenStopped), std::fabs(turned) / 4) << "it eases in";
  const float after = SignMiddleX(mode->GetCamera());
  EXPECT_LT(after, before - 0.125f) << "the house slid left, from " << before << " of the width";
  EXPECT_TRUE(SignReadsRight(DrawnScreen(), mode->GetCamera())) << "after the turn";

  // The pause: the keys of this game, and in view above the choices the row
  // that says where its leave goes.
  CPauseScreen* pauseScreen = mode->GetPause()->GetScreen();
  ASSERT_NE(pauseScreen, nullptr);
  int leaveRow = -1;
  for (int i = 0; i < pauseScreen->GetRowCount(); ++i)
    if (pauseScreen->GetRow(i).description == kRabbitPauseLeave)
      leaveRow = i;
  EXPECT_TRUE(leaveRow >= 0 && leaveRow < CPauseScreen::VISIBLE_ROWS) << "leave row " << leaveRow;
  HoldPauseAndLook(*mode->GetPause());
  ASSERT_FALSE(HasFatalFailure());

  // The bar at the top is Luna's energy: full at first, empty after 22 s of
  // running (held) (in frames of 0.1 s), and she cannot run then.
  const int full = EnergyFill(DrawnScreen());
  EXPECT_GT(full, w * GetParam().height / 200) << "the energy bar full at the top";
  Clock().SetDelta(0.1);
  for (int i = 0; i < 220; ++i) {
    Script().Hold("World", "Run", FrameIndex(), FrameIndex() + 1);
    Script().Hold("World", "Left", FrameIndex(), FrameIndex() + 1);
    Step();
  }
  Clock().SetDelta(1.0 / 60);
  // Empty after 20 s; since then she walks, which fills it slowly again.
  EXPECT_LT(mode->GetLuna().GetGirl().GetGauge()->GetFill(), 0.03f);
  EXPECT_LT(EnergyFill(DrawnScreen()), full / 10) << "the energy bar empty";

  mode->SetElapsed(150);
  Run(2);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_RESULT);
  ExpectStampDrawn(DrawnScreen(), *mode->GetRewardPanel(), "end screen");
  Run(4 * 60);
  ExpectMoneyLineDrawn(DrawnScreen(), *mode->GetRewardPanel(), "end screen");
}

// From the chapter list: the clock runs out, Enter shows the best scores (no
// name: the score makes no row), Enter again the choices under them, while the
// line at the table's foot names both steps across the box's width; "Play
// again" goes through white straight into play, with no start line.
TEST_P(LostRabbitsScreens, AChapterRunsEndAndItsReplay) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CHiScoreTable table;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    table.SetScore(row, 900 - 100 * row);
  StoreHiScoreTable(CLostRabbits::HISCORE_TABLE, table);
  const COpenChapter open(CLostRabbits::NAME);
  auto* mode = EnterFromChapters<CLostRabbits>(CLostRabbits::NAME);
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(PressStart(mode, 30));
  // The first view of play: Luna's back to the camera, the house ahead past her.
  EXPECT_TRUE(BehindLunaWithTheHouseAhead(DrawnScreen(), mode)) << "first view of play";
  // Up (the "World" action "Forward") walks her away from the camera at once,
  // towards the house: within 0.6 s she is 30 further along the view, and no more
  // than a third of that across it.
  {
    QVec3 view = mode->GetLuna().GetFollowCamera().GetDirection();
    view = QVec3(view.x, view.y, 0) * (1 / std::hypot(view.x, view.y));
    const QVec3 from = mode->GetLuna().GetPosition();
    Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 36);
    Run(36);
    const QVec3 moved = mode->GetLuna().GetPosition() - from;
    const float along = moved.x * view.x + moved.y * view.y, across = moved.x * view.y - moved.y * view.x;
    EXPECT_GT(along, 30) << "Up walked her " << along << " away from the camera, " << across << " across";
    EXPECT_LT(std::fabs(across), along / 3);
  }
  mode->SetElapsed(98.99f);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_HISCORE);
  CScorePlayEnd& end = mode->GetEnd();
  ASSERT_FALSE(end.IsEnteringName());
  PressNow("Menu", "Select");
  ASSERT_TRUE(end.GetFinalScreen()->IsActive());
  Run(30);
  const SFrame frame = DrawnScreen();
  const SPixelRect box = PixelRect(end.GetHiScoreScreen()->GetBoxRect(), frame);
  // The foot line's warm ink, darkened by the final screen, in the box's last
  // tenth.
  int left = frame.width, right = -1;
  for (int y = box.y0 + (box.y1 - box.y0) * 88 / 100; y < box.y0 + (box.y1 - box.y0) * 97 / 100; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const uint32_t p = frame.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 90 && g > 80 && r > b + 25) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  EXPECT_GT(right - left, (box.x1 - box.x0) * 7 / 10) << "the foot line across the box, " << left << ".." << right;
  EXPECT_TRUE(HasLetterDetail(
      frame, {box.x0, box.y0 + (box.y1 - box.y0) * 88 / 100, box.x1, box.y0 + (box.y1 - box.y0) * 97 / 100}, 6));
  TakeFinalChoice(*end.GetFinalScreen(), 1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_REPLAY_FADE);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_PLAY, 120));
  Run(60);
  EXPECT_FALSE(mode->IsWaitingForStart());
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible()) << CHintMessage::GetInstance()->GetText();
  EXPECT_TRUE(mode->GetGUI().GetClock().IsRunning());
  EXPECT_GT(mode->GetElapsed(), 0.3f) << "the clock runs";
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "play again";
}

// Where the rabbits start, as the guide tells a player: anew each game, round
// the meadow's middle, which lies behind the camera in the first view of play
// (the house ahead), so that view shows on average at most one of them; six
// sweeps of the mouse across the screen swing the camera about half round Luna,
// and then on average five or more of the eight are in view beyond her, and
// always more than before. From the chapter list, started by Enter, the mouse
// moved as the player moves it, the game's own camera; eight draws of places,
// one a visit.
TEST_P(LostRabbitsScreens, HalfATurnBackFromTheFirstViewShowsMostRabbits) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  const COpenChapter open(CLostRabbits::NAME);
  const int w = GetParam().width;
  constexpr unsigned kDraws = 8;
  int ahead = 0, back = 0;
  for (unsigned seed = 1; seed <= kDraws; ++seed) {
    Plat_SRand(seed);
    auto* mode = EnterFromChapters<CLostRabbits>(CLostRabbits::NAME);
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(PressStart(mode, 2));
    const SFrame first = DrawnScreen();
    EXPECT_TRUE(BehindLunaWithTheHouseAhead(first, mode)) << "first view of play, draw " << seed;
    const int firstSeen = RabbitsInView(first, mode);
    const float heading = Heading(mode);
    const PLAT_POINT anchor = m_Cursor.at;
    for (int i = 0; i < 60; ++i) {
      m_Cursor.at = {anchor.x - w / 10, anchor.y};
      Step();
    }
    Run(300);
    EXPECT_GT(std::fabs(std::remainder(Heading(mode) - heading, 6.2831853f)), 2.6f)
        << "the camera swung about half round, draw " << seed;
    const int backSeen = RabbitsInView(DrawnScreen(), mode);
    EXPECT_GT(backSeen, firstSeen) << "draw " << seed;
    ahead += firstSeen;
    back += backSeen;
  }
  EXPECT_LE(ahead, static_cast<int>(kDraws)) << "rabbits in the first views of play";
  EXPECT_GE(back, 5 * static_cast<int>(kDraws)) << "rabbits in view after the half turns";
}

INSTANTIATE_TEST_SUITE_P(Screens, LostRabbitsScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
