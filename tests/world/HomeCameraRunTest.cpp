// Scripted runs over Luna's home as a player walks it: a new game from the main
// menu, its welcome answered, Luna steered on the arrow keys by the line from the
// home's own camera to her. Komi talks when she walks up to his pillow from the
// room's side and from its open side; the save stand's hint shows where she
// stands against it; along every wall and round the crate the camera's frame is
// never one colour (the inside of a wall, the crate or the stand), on each of the
// player's screens. From a new game Luna walks to the wardrobe against the east
// wall, its plate reading "WARDROBE" on the frame on the way, gets its hint
// standing against it and goes in to dress; back in the room she walks to the
// door on the south wall, its "OUT" reading on the frame, and goes out into the
// world. A new game on each difficulty gives Luna her pet; played by the guide,
// Komi talks from the room and from its west end, the stand saves with its hint on
// the lower part of the frame, and the door leads out.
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
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "minigames/dressing/CDressingLuna.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawnScreens.h"
#include "support/SolidFill.h"
#include "support/SampleGameFixture.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleLunaHome.h"
#include "world/CWorld.h"
#include "world/lunahome.h"

namespace {

class HomeRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    g_bGamePaused = 0;
    SetSlideShowPlayer(nullptr);
    CWorldRunTest::TearDown();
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

  // A painted face in the room: its picture, the plate with its word, and where the
  // picture's top left corner, its width and its height lie in the room.
  struct SFace {
    SArgbImage picture;
    SSamplePicturePart plate;
    QVec3 topLeft, across, down;
  };
  // How the texels of the face's plate, each placed in the room and seen through
  // the home's camera on the frame, agree letter for letter with the picture: the
  // share of texels where the frame's pixel is on the letters' side of the plate's
  // brightness exactly where the picture (as painted, mirrored or turned over) has a
  // letter. Zero when the plate is off the frame or smaller than 60 pixels across.
  struct SReading {
    double painted = 0, mirrored = 0, turned = 0, both = 0;
    std::string where;  // the plate's corners on the frame
  };
  static SReading ReadPlate(CLunaHome* home, const SFrame& frame, const SFace& face) {
    const SSamplePicturePart& p = face.plate;
    const QMatrix& viewProjection = home->GetCamera().GetViewProjection();
    auto pixel = [&](float tx, float ty, int* x, int* y) {
      const QVec3 at = face.topLeft + face.across * (tx / static_cast<float>(face.picture.width)) +
                       face.down * (ty / static_cast<float>(face.picture.height));
      QVec4 clip;
      Vec3TransformVec4(&clip, &at, &viewProjection);
      if (clip.w <= 1)
        return false;
      *x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
      *y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
      return *x >= 0 && *y >= 0 && *x < frame.width && *y < frame.height;
    };
    SReading none;
    int lx = -1, ly = -1, rx = -1, ry = -1;
    const bool left = pixel(static_cast<float>(p.x0), static_cast<float>(p.y0), &lx, &ly);
    const bool right = pixel(static_cast<float>(p.x1), static_cast<float>(p.y1), &rx, &ry);
    none.where = std::to_string(lx) + "," + std::to_string(ly) + " to " + std::to_string(rx) + "," +
                 std::to_string(ry) + " on " + std::to_string(frame.width) + "x" + std::to_string(frame.height);
    if (frame.pixels.empty() || !left || !right || std::abs(rx - lx) < 60)
      return none;
    const uint32_t plate = face.picture.At(p.x0, p.y0);
    bool darkLetters = false;
    std::vector<int> lumas;
    std::vector<bool> letters;
    for (unsigned y = p.y0; y < p.y1; ++y)
      for (unsigned x = p.x0; x < p.x1; ++x) {
        int fx = 0, fy = 0;
        if (!pixel(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &fx, &fy))
          return none;
        lumas.push_back(drawn_screens::Luma(frame.At(fx, fy)));
        const uint32_t texel = face.picture.At(x, y);
        letters.push_back(texel != plate);
        if (texel != plate)
          darkLetters = drawn_screens::Luma(texel) < drawn_screens::Luma(plate);
      }
    double mean = 0;
    for (int l : lumas)
      mean += l;
    mean /= static_cast<double>(lumas.size());
    const unsigned w = p.x1 - p.x0, h = p.y1 - p.y0;
    SReading r;
    r.where = none.where;
    for (unsigned y = 0; y < h; ++y)
      for (unsigned x = 0; x < w; ++x) {
        const bool seen = darkLetters ? lumas[y * w + x] < mean : lumas[y * w + x] > mean;
        r.painted += seen == letters[y * w + x];
        r.mirrored += seen == letters[y * w + (w - 1 - x)];
        r.turned += seen == letters[(h - 1 - y) * w + x];
        r.both += seen == letters[(h - 1 - y) * w + (w - 1 - x)];
      }
    const double n = static_cast<double>(lumas.size());
    r.painted /= n, r.mirrored /= n, r.turned /= n, r.both /= n;
    return r;
  }
  static bool ReadsRight(const SReading& r) {
    return r.painted > 0.85 && r.painted > std::max({r.mirrored, r.turned, r.both}) + 0.04;
  }
  // The points of the room's ceiling (220 above the floor, over 900 x 700) the
  // frame should show: a grid of them, each projected through the home's camera,
  // kept when it falls on the frame outside the gauge at the top. Of those, the
  // number drawn (not the black of the cleared frame) and the number kept.
  static void CountCeiling(CLunaHome* home, const SFrame& frame, int* drawn, int* kept) {
    const QMatrix& viewProjection = home->GetCamera().GetViewProjection();
    const QVec3 eye = home->GetCamera().GetPosition();
    if (eye.z >= 220 || std::fabs(eye.x) >= 450 || std::fabs(eye.y) >= 350)
      return;  // a camera outside the room sees no ceiling from below
    for (float x = -440; x <= 440; x += 20)
      for (float y = -340; y <= 340; y += 20) {
        const QVec3 at(x, y, 219);
        QVec4 clip;
        Vec3TransformVec4(&clip, &at, &viewProjection);
        if (clip.w <= 1)
          continue;
        const int px = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
        const int py = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
        if (px < 0 || py < 0 || px >= frame.width || py >= frame.height)
          continue;
        if (py < frame.height / 10 && px > frame.width / 4 && px < frame.width * 3 / 4)
          continue;  // the gauge
        ++*kept;
        *drawn += drawn_screens::Luma(frame.At(px, py)) > 40 ? 1 : 0;
      }
  }
  // The save stand's faces seen from the north and from the west (the sides Luna
  // walks up to it from), their "SAVE" as the plate.
  static std::vector<SFace> SaveStandFaces() {
    const float half = kSampleSaveSpotWidth / 2, h = kSampleSaveSpotHeight;
    const SArgbImage sign = SampleSaveSpotSign();
    // The word's rows, inside the face's gold rim (6 texels).
    const SSamplePicturePart word = {6, 6, 58, static_cast<unsigned>(kSampleSaveSpotLetters + 16)};
    const float x = kSampleSaveSpotX, y = kSampleSaveSpotY;
    return {SFace{sign, word, QVec3(x + half, y + half, h), QVec3(-2 * half, 0, 0), QVec3(0, 0, -h)},
            SFace{sign, word, QVec3(x - half, y + half, h), QVec3(0, -2 * half, 0), QVec3(0, 0, -h)}};
  }
  // Where the plate of the face lies on the frame (its corners projected through
  // the home's camera).
  static SPixelRect PlateOnFrame(CLunaHome* home, const SFrame& frame, const SFace& face) {
    const QMatrix& viewProjection = home->GetCamera().GetViewProjection();
    SPixelRect r{frame.width, frame.height, 0, 0};
    for (unsigned tx : {face.plate.x0, face.plate.x1})
      for (unsigned ty : {face.plate.y0, face.plate.y1}) {
        const QVec3 at = face.topLeft + face.across * (static_cast<float>(tx) / static_cast<float>(face.picture.width)) +
                         face.down * (static_cast<float>(ty) / static_cast<float>(face.picture.height));
        QVec4 clip;
        Vec3TransformVec4(&clip, &at, &viewProjection);
        const int x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
        const int y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
      }
    return r;
  }
  // Where the hint line's words lie on the frame: the pixels that change when it is
  // hidden; an empty rectangle when nothing does.
  static SPixelRect HintInk(const SFrame& frame) {
    CHintMessage* hint = CHintMessage::GetInstance();
    const std::string text = hint->GetText();
    hint->Hide();
    const SFrame bare = DrawnScreen();
    hint->Show(text.c_str(), false);
    for (int i = 0; i < 30; ++i)
      hint->Update(0.02f);
    SPixelRect ink{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (std::abs(drawn_screens::Luma(frame.At(x, y)) - drawn_screens::Luma(bare.At(x, y))) > 24)
          ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
    return ink;
  }
  // Whether the hint line shows these words.
  static bool HintShows(const char* words) {
    CHintMessage* hint = CHintMessage::GetInstance();
    return hint->IsVisible() && std::strcmp(hint->GetText(), words) == 0;
  }
  // From the main menu on its keys: the game page, "start", the difficulty; its
  // welcome answered with Enter on every line and the first answer: playing. Null
  // when the home was not entered.
  static CLunaHome* NewGameOn(const char* difficulty) {
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    if (!menu) {
      if (!Manager()->LoadOrActivate("MainMenu", false) || !FinishSwitch())
        return nullptr;
      menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    }
    constexpr int kGamePage = 2;
    if (!menu || (menu->GetCurrentIndex() != kGamePage && !Choose(menu, "game")) || !Choose(menu, "start") ||
        !Choose(menu, difficulty) || !FinishSwitch() || Manager()->GetCurrentMode() != Home())
      return nullptr;
    CLunaHome* home = Home();
    for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
      GameFrame();
    Answer(home);
    return home->GetState() == CLunaHome::STATE_PLAYING ? home : nullptr;
  }
  // On the keys to `from`, then toward Komi until his talk starts or Luna stops;
  // whether she got to `from` and he talked. The talk is then answered.
  static bool KomiAnswersFrom(CLunaHome* home, const QVec3& from, std::string* where) {
    const QVec3 komi = home->GetKomiObject()->GetModel()->m_vPosition;
    const bool there = WalkTo(home, from, 20);
    float closest = 1e9f;
    WalkTo(home, komi, 1, [&] { closest = std::min(closest, Flat(home->GetLunaPosition(), komi)); });
    *where = std::string(there ? "" : "never got to the start; ") + "came within " + std::to_string(closest) +
             " of him, stopped at " + std::to_string(home->GetLunaPosition().x) + "," +
             std::to_string(home->GetLunaPosition().y);
    if (!there || home->GetState() != CLunaHome::STATE_TALKING)
      return false;
    Answer(home);
    return true;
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
  // Along the east wall Luna passes in front of the wardrobe.
  const QVec3 way[] = {QVec3(-150, 120, 0), QVec3(-400, 120, 0), QVec3(-400, -300, 0), QVec3(400, -300, 0),
                       QVec3(370, -40, 0),  QVec3(370, 140, 0),  QVec3(400, 300, 0),   QVec3(-100, 300, 0),
                       QVec3(20, 30, 0),    QVec3(230, 30, 0),   QVec3(230, -130, 0),  QVec3(20, -130, 0),
                       QVec3(20, 30, 0)};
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

// From a new game: Luna walks on the keys from the room's west half to the
// wardrobe; on the way its plate reads "WARDROBE" on the frame, as painted (not
// mirrored or turned over). Standing against its front the hint line says
// "Select: the wardrobe" and Select starts the dressing game; left from its pause,
// she is back in the room. She walks to the door on the south wall, its "OUT"
// reading on the frame on the way; against it the hint says "Select: go out", and
// Select takes her out into the world, which is drawn.
TEST_P(HomeCameraScreens, ToTheWardrobeAndOutOfTheDoorBySight) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CTestClock clock;
  // The dressing game's tutorial on its first entry, read and left with Escape.
  SetSlideShowPlayer(&SkipTutorialOnTheKeys);
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  for (int i = 0; i < 60; ++i)
    GameFrame();
  const float half = kSampleWardrobeHalfWidth, doorHalf = kSampleHomeDoorHalfWidth;
  const SFace wardrobe{SampleWardrobeFront(), kSampleWardrobePlate,
                       QVec3(kSampleWardrobeFront, kSampleWardrobeMiddleY + half, kSampleWardrobeHeight),
                       QVec3(0, -2 * half, 0), QVec3(0, 0, -kSampleWardrobeHeight)};
  const SFace door{SampleHomeDoorPicture(), kSampleHomeDoorPlate,
                   QVec3(kSampleHomeDoorX + doorHalf, -349.5f, kSampleHomeDoorHeight), QVec3(-2 * doorHalf, 0, 0),
                   QVec3(0, 0, -kSampleHomeDoorHeight)};
  int frames = 0;
  SReading best;
  auto look = [&](const SFace& face) {
    return [&] {
      if (frames++ % 10 != 0)
        return;
      const SReading r = ReadPlate(home, DrawnScreen(), face);
      // The frame where the plate is read best, whichever way round.
      if (std::max({r.painted, r.mirrored, r.turned, r.both}) > std::max({best.painted, best.mirrored, best.turned, best.both}))
        best = r;
    };
  };

  // To the wardrobe, from the west half of the room.
  ASSERT_TRUE(WalkTo(home, QVec3(-150, 50, 0), 25)) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                                     << home->GetLunaPosition().y;
  WalkTo(home, QVec3(kSampleWardrobeFront, kSampleWardrobeMiddleY, 0), 1, look(wardrobe));
  EXPECT_TRUE(ReadsRight(best)) << "the wardrobe's plate: " << best.painted << " as painted, " << best.mirrored
                                << " mirrored, " << best.turned << " turned over, " << best.both << " both, on the frame at " << best.where;
  for (int i = 0; i < 30; ++i)
    GameFrame();
  ASSERT_TRUE(HintShows("Select: the wardrobe"))
      << "against the wardrobe at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
  EXPECT_TRUE(HasNoSolidFill(DrawnScreen()));
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "DressingLuna");
  ASSERT_TRUE(FinishSwitch());
  ASSERT_NE(dynamic_cast<CDressingLuna*>(Manager()->GetCurrentMode()), nullptr);
  EXPECT_TRUE(HasNoSolidFill(DrawnScreen())) << "dressing";
  // Out of the wardrobe by its pause: Up to its leave choice, Select, Left to Yes
  // and Select.
  GameFrame({PLAT_VK_ESCAPE});
  GameFrame();
  for (int key : {PLAT_VK_UP, PLAT_VK_RETURN, PLAT_VK_LEFT, PLAT_VK_RETURN}) {
    GameFrame({key});
    GameFrame();
  }
  for (int i = 0; i < 300 && !*g_pGameLogic->GetPendingMode(); ++i)
    GameFrame();
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "LunaHome");
  ASSERT_TRUE(FinishSwitch());
  ASSERT_EQ(Manager()->GetCurrentMode(), home);
  for (int i = 0; i < 60 && home->GetState() != CLunaHome::STATE_PLAYING; ++i)
    GameFrame();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);

  // To the door, from the room's middle.
  best = SReading();
  ASSERT_TRUE(WalkTo(home, QVec3(-150, 0, 0), 25)) << "Luna stopped at " << home->GetLunaPosition().x << ","
                                                    << home->GetLunaPosition().y;
  WalkTo(home, QVec3(kSampleHomeDoorX, -350, 0), 1, look(door));
  EXPECT_TRUE(ReadsRight(best)) << "the door's plate: " << best.painted << " as painted, " << best.mirrored
                                << " mirrored, " << best.turned << " turned over, " << best.both << " both, on the frame at " << best.where;
  for (int i = 0; i < 30; ++i)
    GameFrame();
  ASSERT_TRUE(HintShows("Select: go out"))
      << "against the door at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
  EXPECT_TRUE(HasNoSolidFill(DrawnScreen()));
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetSectorBit(), 1);
  for (int i = 0; i < 30; ++i)
    GameFrame();
  EXPECT_TRUE(HasNoSolidFill(DrawnScreen())) << "in the world";
}

// From a new game Luna walks on the keys to the save stand. Every tenth frame on
// the way, the points of the ceiling the camera looks up to are drawn (an open box
// showed the black void above its walls). Against the stand with its hint shown,
// the "SAVE" of a face turned to the camera reads on the frame as painted, and the
// hint's words lie below it, not over it.
TEST_P(HomeCameraScreens, TheCeilingShowsAndTheSaveStandReadsAboveItsHint) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  for (int i = 0; i < 60; ++i)
    GameFrame();
  int frames = 0, drawn = 0, kept = 0;
  // First toward the north-west, where the camera looks up at the far walls, then
  // to the stand in the south-east.
  WalkTo(home, QVec3(-300, 200, 0), 25, [&] {
    if (frames++ % 10 == 0)
      CountCeiling(home, DrawnScreen(), &drawn, &kept);
  });
  ASSERT_TRUE(WalkToTheHomesSaveSpot(home, [&] {
    if (frames++ % 10 == 0)
      CountCeiling(home, DrawnScreen(), &drawn, &kept);
  }));
  EXPECT_GT(kept, 40) << "the camera never looked up to the ceiling";
  EXPECT_GT(drawn, kept * 95 / 100) << "of " << kept << " points of the ceiling in view, " << drawn << " drawn";

  for (int i = 0; i < 30; ++i)
    GameFrame();
  ASSERT_TRUE(SaveHintShown());
  const SFrame frame = DrawnScreen();
  ASSERT_FALSE(frame.pixels.empty());
  const SPixelRect hint = HintInk(frame);
  ASSERT_LT(hint.x0, hint.x1) << "no hint on the frame";
  SReading best;
  SPixelRect word{};
  for (const SFace& face : SaveStandFaces()) {
    const SReading r = ReadPlate(home, frame, face);
    if (r.painted > best.painted) {
      best = r;
      word = PlateOnFrame(home, frame, face);
    }
  }
  EXPECT_TRUE(ReadsRight(best)) << "the stand's SAVE: " << best.painted << " as painted, " << best.mirrored
                                << " mirrored, " << best.turned << " turned over, " << best.both
                                << " both, on the frame at " << best.where << "; the hint's words at " << hint.x0
                                << "," << hint.y0 << " to " << hint.x1 << "," << hint.y1;
  EXPECT_LE(word.y1, hint.y0 + (hint.y1 - hint.y0) / 4) << "the hint's words over the stand's SAVE";
  EXPECT_TRUE(HasNoSolidFill(frame));
}

// A new game on each difficulty from the main menu's keys, its welcome answered
// with Enter as a player does: Luna has her pet (Komi shows on his pillow), the
// difficulty is kept, and Komi talks when she walks up to him from the room.
TEST_F(HomeRun, EveryDifficultysWelcomeGivesLunaKomi) {
  CTestClock clock;
  const char* const difficulties[] = {"easy", "normal", "hard"};
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(difficulties[d]);
    CLunaHome* home = NewGameOn(difficulties[d]);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Live().GetInt(CSaveSlot::OFS_DIFFICULTY), d);
    EXPECT_TRUE(Live().IsPetOwned());
    EXPECT_TRUE(home->GetKomiObject()->m_bVisible);
    std::string where;
    EXPECT_TRUE(KomiAnswersFrom(home, QVec3(-155, 120, 0), &where)) << where;
    ASSERT_NE(PauseToMainMenu(), nullptr);
  }
}

// A new game played by the guide on the player's screens: Komi talks when Luna
// walks up to his pillow from the room and from the room's west end (where an
// unseen block once stopped her short of him); the save stand's hint shows on the
// hint line in the lower part of the frame as she stands against it, she saves,
// and a step back and in shows it again; at the door on the south wall "Select: go
// out" and Enter take her out into the world, which is drawn.
TEST_P(HomeCameraScreens, ANewGameByTheGuideKomiTheStandAndTheDoor) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CTestClock clock;
  SetSlideShowPlayer(&SkipTutorialOnTheKeys);
  CLunaHome* home = NewGameOn("easy");
  ASSERT_NE(home, nullptr);
  for (int i = 0; i < 60; ++i)
    GameFrame();
  std::string where;
  EXPECT_TRUE(KomiAnswersFrom(home, QVec3(-155, 120, 0), &where)) << "from the room: " << where;
  EXPECT_TRUE(KomiAnswersFrom(home, QVec3(-425, 200, 0), &where)) << "from the west end: " << where;

  // The stand, from the room's middle; the hint on the lower part of the frame.
  const QVec3 stand(kSampleSaveSpotX, kSampleSaveSpotY, 0);
  // Away from Komi first: passing him starts his talk again.
  ASSERT_TRUE(WalkTo(home, QVec3(-300, 60, 0), 20));
  ASSERT_TRUE(WalkTo(home, QVec3(kSampleSaveSpotX, 60, 0), 20));  // north of the crate
  ASSERT_TRUE(WalkTo(home, QVec3(kSampleSaveSpotX, -60, 0), 20));
  WalkTo(home, stand, 1);
  for (int i = 0; i < 30; ++i)
    GameFrame();
  ASSERT_TRUE(SaveHintShown()) << "against the stand at " << home->GetLunaPosition().x << ","
                               << home->GetLunaPosition().y;
  const SFrame frame = DrawnScreen();
  ASSERT_FALSE(frame.pixels.empty());
  const SPixelRect hint = HintInk(frame);
  ASSERT_LT(hint.x0, hint.x1) << "no hint on the frame";
  EXPECT_GT(hint.y0, frame.height * 7 / 10) << "the hint line above the lower part of the screen";
  EXPECT_LT(hint.y1, frame.height * 9 / 10);
  ASSERT_GE(SaveAtTheHomesSaveSpot(home), 0);
  ASSERT_TRUE(WalkTo(home, QVec3(kSampleSaveSpotX, -120, 0), 20));
  WalkTo(home, stand, 1);
  for (int i = 0; i < 30; ++i)
    GameFrame();
  EXPECT_TRUE(SaveHintShown()) << "back at the stand after the save";

  // Out of the door.
  ASSERT_TRUE(WalkTo(home, QVec3(-150, -150, 0), 25));
  WalkTo(home, QVec3(kSampleHomeDoorX, -350, 0), 1);
  for (int i = 0; i < 30; ++i)
    GameFrame();
  ASSERT_TRUE(HintShows("Select: go out")) << "against the door at " << home->GetLunaPosition().x << ","
                                           << home->GetLunaPosition().y;
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_NE(world, nullptr);
  for (int i = 0; i < 30; ++i)
    GameFrame();
  EXPECT_TRUE(HasNoSolidFill(DrawnScreen())) << "in the world";
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeCameraScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace

