// Scripted runs over Luna's home as a player walks it: a new game from the main
// menu, its welcome answered, Luna steered on the arrow keys by the line from the
// home's own camera to her. Komi talks when she walks up to his pillow from the
// room's side and from its open side; the save stand's hint shows where she
// stands against it; along every wall and round the crate the camera's frame is
// never one colour (the inside of a wall, the crate or the stand), on each of the
// player's screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawnScreens.h"
#include "support/SolidFill.h"
#include "support/SampleGameFixture.h"
#include "support/TestClock.h"
#include "world/lunahome.h"

namespace {

class HomeRun : public CSampleModesTest {
 protected:
  void TearDown() override {
    g_bGamePaused = 0;
    CSampleModesTest::TearDown();
  }
  static CLunaHome* Home() { return dynamic_cast<CLunaHome*>(Manager()->GetMode("LunaHome")); }
  static float Flat(const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

  // A new game from the main menu into the home, its welcome answered: playing.
  static CLunaHome* NewGameWelcomed() {
    CLunaHome* home = Home();
    EXPECT_EQ(NewGameFromTheMainMenu(), home);
    for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
      GameFrame();
    Answer(home);
    EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
    return home;
  }

  // On the keys toward the point until Luna is within `near` of it, stops moving or
  // a talk starts; `each` runs before every step. Whether she got there.
  static bool WalkTo(CLunaHome* home, const QVec3& point, float near, const std::function<void()>& each = {}) {
    QVec3 last = home->GetLunaPosition();
    int still = 0;
    for (int i = 0; i < 900 && home->GetState() == CLunaHome::STATE_PLAYING; ++i) {
      if (Flat(home->GetLunaPosition(), point) < near)
        return true;
      if (each)
        each();
      Hold(StepToward(home, point));
      still = Flat(home->GetLunaPosition(), last) < 0.05f ? still + 1 : 0;
      last = home->GetLunaPosition();
      if (still > 90)  // a turn on the spot takes up to half a second
        return false;
    }
    return Flat(home->GetLunaPosition(), point) < near;
  }
};

using HomeCameraScreens = CScreensRun<HomeRun>;

// Komi talks when Luna walks up to his pillow on the keys from the room's middle
// (the south) and along the wall (the east), from where she stands beside it.
TEST_F(HomeRun, KomiTalksFromBesideHisPillow) {
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  const QVec3 komi = home->GetKomiObject()->GetModel()->m_vPosition;
  struct SSide {
    const char* name;
    QVec3 from;
  };
  for (const SSide& side : {SSide{"south", QVec3(komi.x, komi.y - 160, 0)}, SSide{"east", QVec3(komi.x + 160, komi.y - 10, 0)}}) {
    SCOPED_TRACE(side.name);
    ASSERT_TRUE(WalkTo(home, side.from, 20)) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                              << home->GetLunaPosition().y;
    float closest = 1e9f;
    WalkTo(home, komi, 1, [&] { closest = std::min(closest, Flat(home->GetLunaPosition(), komi)); });
    ASSERT_EQ(home->GetState(), CLunaHome::STATE_TALKING)
        << "Komi did not answer; Luna came within " << closest << " of him, stopped at "
        << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
    Answer(home);
    EXPECT_GE(Flat(home->GetLunaPosition(), komi), 80) << "after the talk Luna stands where it starts again";
  }
}

// The save stand's hint shows when Luna walks up against the stand from the room
// and from along the south wall; after a save there, a step back and in again
// shows it again.
TEST_F(HomeRun, TheSaveStandAnswersWhereLunaStandsAgainstIt) {
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  const QVec3 stand(250, -250, 0);
  for (const QVec3& from : {QVec3(250, -60, 0), QVec3(20, -290, 0), QVec3(250, -60, 0)}) {
    SCOPED_TRACE(from.y > -100 ? "from the north" : "from the west");
    ASSERT_TRUE(WalkTo(home, from, 20)) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                        << home->GetLunaPosition().y;
    EXPECT_FALSE(SaveHintShown());
    WalkTo(home, stand, 1);
    EXPECT_LT(Flat(home->GetLunaPosition(), stand), 40) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                                         << home->GetLunaPosition().y;
    for (int i = 0; i < 10; ++i)
      GameFrame();
    ASSERT_TRUE(SaveHintShown()) << "against the stand at " << home->GetLunaPosition().x << ","
                                 << home->GetLunaPosition().y;
  }
  // Saved there, a step back and in again shows the hint again.
  ASSERT_GE(SaveAtTheHomesSaveSpot(home), 0);
  ASSERT_TRUE(WalkTo(home, QVec3(250, -150, 0), 20));
  EXPECT_FALSE(SaveHintShown());
  WalkTo(home, stand, 1);
  for (int i = 0; i < 10; ++i)
    GameFrame();
  EXPECT_TRUE(SaveHintShown()) << "back at the stand after the save";
}

// Luna walks on the keys along the four walls and round the crate; every 20th
// frame the camera's frame, as the game puts the camera, has no colour over most
// of it.
TEST_P(HomeCameraScreens, AlongEveryWallAndRoundTheCrateTheFrameShowsTheRoom) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  for (int i = 0; i < 60; ++i)  // the screen fades back in after the welcome (0.5 s)
    GameFrame();
  const QVec3 way[] = {QVec3(-150, 120, 0),  QVec3(-400, 120, 0),  QVec3(-400, -300, 0), QVec3(400, -300, 0),
                       QVec3(400, 300, 0),   QVec3(-100, 300, 0),  QVec3(20, 30, 0),     QVec3(230, 30, 0),
                       QVec3(230, -130, 0),  QVec3(20, -130, 0),   QVec3(20, 30, 0)};
  int frames = 0, checked = 0;
  double worst = 0;
  for (const QVec3& point : way) {
    for (int tries = 0; tries < 3 && Flat(home->GetLunaPosition(), point) >= 25; ++tries) {
      WalkTo(home, point, 25, [&] {
        if (frames++ % 20 != 0)
          return;
        const SFrame frame = DrawnScreen();
        ASSERT_FALSE(frame.pixels.empty());
        worst = std::max(worst, LargestColourShare(frame));
        ++checked;
        EXPECT_TRUE(HasNoSolidFill(frame)) << "the camera at " << home->GetCamera().GetPosition().x << ","
                              << home->GetCamera().GetPosition().y << "," << home->GetCamera().GetPosition().z
                              << ", Luna at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
      });
      if (home->GetState() == CLunaHome::STATE_TALKING) {
        Answer(home);  // Komi, passed on the way
        for (int i = 0; i < 60; ++i)
          GameFrame();
      }
    }
    EXPECT_LT(Flat(home->GetLunaPosition(), point), 25) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                                        << home->GetLunaPosition().y;
  }
  EXPECT_GT(checked, 20);
  RecordProperty("worst", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeCameraScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
