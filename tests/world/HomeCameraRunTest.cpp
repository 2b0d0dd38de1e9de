// Scripted runs over Luna's home as a player walks it: a new game from the main
// menu, its welcome answered, Luna steered on the arrow keys by the line from the
// home's own camera to her. Komi talks when she walks up to his pillow from every
// side, and she is set down inside the walls after; the save stand's hint shows
// where she stands against it and after a short step back and in; along every wall and round the crate the camera's frame is
// never one colour (the inside of a wall, the crate or the stand), on each of the
// player's screens. From a new game Luna walks to the wardrobe against the east
// wall, its plate reading "WARDROBE" on the frame on the way, gets its hint
// standing against it and goes in to dress; back in the room she walks to the
// door on the south wall, its "OUT" reading on the frame, and goes out into the
// world. A new game on each difficulty gives Luna her pet; played by the guide,
// Komi talks from the room and from its west end, the stand saves with its hint on
// the lower part of the frame, and the door leads out. Walked into every corner and
// gap, up to Komi along the wall and backed into the furniture, Luna always stands
// inside the walls with some key moving her on, and the camera stays out of the
// wardrobe, the crate and the stand.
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
  // The walk mesh's walls round the room stand half a floor quad (700 / 18) inside
  // the drawn walls; whether Luna stands inside them and on none of the blocks
  // (the crate, the stand reaching to the south wall, the wardrobe's).
  static bool InsideTheWalls(const QVec3& p) {
    const float inset = 0.5f * 700.0f / 18.0f;
    if (std::fabs(p.x) >= 450 - inset || std::fabs(p.y) >= 350 - inset)
      return false;
    const float crate = 30, stand = kSampleSaveSpotBlock, wardrobe = kSampleWardrobeBlockMargin;
    const float blocks[][4] = {
        {kSampleCrateX - crate, kSampleCrateY - crate, kSampleCrateX + crate, kSampleCrateY + crate},
        {kSampleSaveSpotX - stand, -350, kSampleSaveSpotX + stand, kSampleSaveSpotY + stand},
        {kSampleWardrobeFront - wardrobe, kSampleWardrobeMiddleY - kSampleWardrobeHalfWidth - wardrobe, 450,
         kSampleWardrobeMiddleY + kSampleWardrobeHalfWidth + wardrobe}};
    for (const auto& b : blocks)
      if (p.x > b[0] && p.x < b[2] && p.y > b[1] && p.y < b[3])
        return false;
    return true;
  }
  // Whether the camera's eye is inside one of the room's solid things: the
  // wardrobe, the crate (a box of 40 made 30 across) or the stand.
  static bool InsideASolidThing(const QVec3& eye) {
    struct SBox {
      float x0, y0, x1, y1, top;
    };
    const float crate = 15, stand = kSampleSaveSpotWidth / 2;
    const SBox boxes[] = {
        {kSampleWardrobeFront, kSampleWardrobeMiddleY - kSampleWardrobeHalfWidth, 450,
         kSampleWardrobeMiddleY + kSampleWardrobeHalfWidth, kSampleWardrobeHeight},
        {kSampleCrateX - crate, kSampleCrateY - crate, kSampleCrateX + crate, kSampleCrateY + crate, 2 * crate},
        {kSampleSaveSpotX - stand, kSampleSaveSpotY - stand, kSampleSaveSpotX + stand, kSampleSaveSpotY + stand,
         kSampleSaveSpotHeight}};
    for (const SBox& b : boxes)
      if (eye.x > b.x0 && eye.x < b.x1 && eye.y > b.y0 && eye.y < b.y1 && eye.z < b.top)
        return true;
    return false;
  }
  static std::string At(const QVec3& p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  // From where Luna stopped, each walking key (and each two of them together) held
  // for half a second in turn, as a player does who is stuck, until one takes her
  // 10 units or more away: the keys tried, the last one moving her off. Empty when
  // none does.
  static std::string KeyThatMovesHerOn(CLunaHome* home) {
    const std::vector<std::vector<int>> keys = {
        {PLAT_VK_DOWN}, {PLAT_VK_UP}, {PLAT_VK_LEFT}, {PLAT_VK_RIGHT}, {PLAT_VK_UP, PLAT_VK_LEFT},
        {PLAT_VK_UP, PLAT_VK_RIGHT}, {PLAT_VK_DOWN, PLAT_VK_LEFT}, {PLAT_VK_DOWN, PLAT_VK_RIGHT}};
    const QVec3 from = home->GetLunaPosition();
    for (size_t k = 0; k < keys.size(); ++k) {
      for (int i = 0; i < 30; ++i) {
        if (home->GetState() == CLunaHome::STATE_TALKING)
          Answer(home);  // walked up to Komi
        Hold(keys[k]);
      }
      if (Flat(home->GetLunaPosition(), from) >= 10)
        return "key " + std::to_string(k);
    }
    return "";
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
  const SSide sides[] = {{"south", QVec3(komi.x, komi.y - 160, 0)},
                         {"east", QVec3(komi.x + 160, komi.y - 10, 0)},
                         {"west", QVec3(komi.x - 160, komi.y - 10, 0)},
                         {"along the wall from the west", QVec3(komi.x - 160, 325, 0)},
                         {"along the wall from the east", QVec3(komi.x + 160, 325, 0)},
                         {"south-west", QVec3(komi.x - 120, komi.y - 120, 0)}};
  for (const SSide& side : sides) {
    SCOPED_TRACE(side.name);
    // Round Komi to the start, answering him when the way passes him.
    auto reach = [&](const QVec3& point) {
      for (int tries = 0; tries < 3; ++tries) {
        if (WalkTo(home, point, 20))
          return true;
        if (home->GetState() != CLunaHome::STATE_TALKING)
          return false;
        Answer(home);
      }
      return false;
    };
    const bool there = reach(QVec3(side.from.x, komi.y - 160, 0)) && reach(side.from);
    ASSERT_TRUE(there) << "Luna stopped at " << At(home->GetLunaPosition());
    // Along the wall she keeps to it, as a player pressing toward the wall does.
    const QVec3 aim = side.from.y > komi.y ? QVec3(komi.x, 360, 0) : komi;
    float closest = 1e9f;
    WalkTo(home, aim, 1, [&] { closest = std::min(closest, Flat(home->GetLunaPosition(), komi)); });
    ASSERT_EQ(home->GetState(), CLunaHome::STATE_TALKING)
        << "Komi did not answer; Luna came within " << closest << " of him, stopped at "
        << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
    Answer(home);
    EXPECT_GE(Flat(home->GetLunaPosition(), komi), 80) << "after the talk Luna stands where it starts again";
    EXPECT_TRUE(InsideTheWalls(home->GetLunaPosition()))
        << "after the talk Luna stands at " << At(home->GetLunaPosition()) << ", outside the room's walls";
    EXPECT_NE(KeyThatMovesHerOn(home), "") << "no walking key moves Luna on after the talk";
  }
}

// The save stand's hint shows when Luna walks up against the stand from the room
// and from along the south wall; after a save there, a step back and in again
// shows it again. From against the stand, one short step back on Down (until the
// hint goes) and in again, straight or aslant, shows the hint again: she does not
// slide past the stand to the wall beyond it.
TEST_F(HomeRun, TheSaveStandAnswersWhereLunaStandsAgainstIt) {
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  const QVec3 stand(kSampleSaveSpotX, kSampleSaveSpotY, 0);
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

  // One short step back, straight or aslant, just out of the hint's reach, and in
  // again on the keys toward the stand until the hint shows: it still shows where
  // she stops (she does not pass behind the stand to the wall beyond it).
  const std::vector<std::vector<int>> backs = {
      {PLAT_VK_DOWN}, {PLAT_VK_DOWN, PLAT_VK_LEFT}, {PLAT_VK_DOWN, PLAT_VK_RIGHT}};
  for (size_t k = 0; k < backs.size(); ++k) {
    SCOPED_TRACE("back on key set " + std::to_string(k));
    ASSERT_TRUE(WalkTo(home, QVec3(kSampleSaveSpotX, -150, 0), 20));
    WalkTo(home, stand, 1);
    for (int i = 0; i < 10; ++i)
      GameFrame();
    ASSERT_TRUE(SaveHintShown()) << "against the stand at " << At(home->GetLunaPosition());
    for (int i = 0; i < 60 && Flat(home->GetLunaPosition(), stand) < kSampleSaveSpotRadius + 5; ++i)
      Hold(backs[k]);
    for (int i = 0; i < 30; ++i)
      GameFrame();
    ASSERT_FALSE(SaveHintShown()) << "a step back to " << At(home->GetLunaPosition()) << " did not leave the hint";
    const QVec3 back = home->GetLunaPosition();
    for (int i = 0; i < 90 && !SaveHintShown(); ++i)
      Hold(StepToward(home, stand));
    for (int i = 0; i < 10; ++i)
      GameFrame();
    EXPECT_TRUE(SaveHintShown()) << "after a step back to " << At(back) << " and in, Luna stands at "
                                 << At(home->GetLunaPosition()) << ", " << Flat(home->GetLunaPosition(), stand)
                                 << " from the stand";
  }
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
  // The stand's block reaches to the south wall: the way passes north of it.
  const QVec3 way[] = {QVec3(-150, 120, 0), QVec3(-400, 120, 0), QVec3(-400, -300, 0), QVec3(180, -290, 0),
                       QVec3(250, -260, 0), QVec3(320, -290, 0), QVec3(400, -300, 0),  QVec3(320, -40, 0),
                       QVec3(320, 140, 0),  QVec3(400, 300, 0),  QVec3(-100, 300, 0),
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

// From a new game Luna walks on the keys into every corner of the room, into each
// corner and gap between a block and a wall, up to Komi along the north wall from
// both sides (his talk then sets her down up to a metre away), and backs on Down
// into the wardrobe, the crate and the stand. Wherever she stops she stands inside
// the room's walls and one of the walking keys takes her on; the camera, as the
// game puts it, is never inside the wardrobe, the crate or the stand, and every
// 20th frame no one colour covers most of the frame.
TEST_P(HomeCameraScreens, IntoEveryCornerAndGapSomeKeyMovesHerOnAndTheCameraStaysOutOfSolidThings) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CTestClock clock;
  CLunaHome* home = NewGameWelcomed();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  for (int i = 0; i < 60; ++i)
    GameFrame();
  int frames = 0, checked = 0, inside = 0;
  std::string insideAt;
  auto look = [&] {
    const QVec3 eye = home->GetCamera().GetPosition();
    if (InsideASolidThing(eye) && inside++ == 0)
      insideAt = "the camera at " + At(eye) + "," + std::to_string(static_cast<int>(eye.z)) + ", Luna at " +
                 At(home->GetLunaPosition());
    if (frames++ % 20 != 0)
      return;
    const SFrame frame = DrawnScreen();
    ASSERT_FALSE(frame.pixels.empty());
    ++checked;
    EXPECT_TRUE(HasNoSolidFill(frame)) << "the camera at " << At(eye) << ", Luna at " << At(home->GetLunaPosition());
  };
  // Where she stopped: inside the walls, and some key moves her on.
  auto stopped = [&](const char* where) {
    SCOPED_TRACE(where);
    const QVec3 at = home->GetLunaPosition();
    EXPECT_TRUE(InsideTheWalls(at)) << "Luna stands at " << At(at) << ", outside the room's walls";
    EXPECT_NE(KeyThatMovesHerOn(home), "") << "no walking key moves Luna on from " << At(at);
    if (home->GetState() == CLunaHome::STATE_TALKING)
      Answer(home);
  };
  auto into = [&](const QVec3& point) {
    WalkTo(home, point, 2, look);
    for (int i = 0; i < 3 && home->GetState() == CLunaHome::STATE_TALKING; ++i) {
      Answer(home);  // Komi, passed on the way
      WalkTo(home, point, 2, look);
    }
  };
  // The corners of the room and between the blocks and the walls; the points lie
  // past the walls, so that she walks until they stop her.
  struct SStop {
    const char* name;
    QVec3 via, point;
  };
  const float wardrobeY0 = kSampleWardrobeMiddleY - kSampleWardrobeHalfWidth - kSampleWardrobeBlockMargin;
  const float wardrobeY1 = kSampleWardrobeMiddleY + kSampleWardrobeHalfWidth + kSampleWardrobeBlockMargin;
  const SStop stops[] = {
      {"the north-west corner", QVec3(-300, 200, 0), QVec3(-460, 360, 0)},
      {"the west wall", QVec3(-300, 0, 0), QVec3(-460, 0, 0)},
      {"the south-west corner", QVec3(-300, -200, 0), QVec3(-460, -360, 0)},
      {"the door", QVec3(-350, -200, 0), QVec3(-350, -360, 0)},
      {"west of the stand at the wall", QVec3(150, -250, 0), QVec3(kSampleSaveSpotX - 40, -360, 0)},
      {"the stand", QVec3(kSampleSaveSpotX, -150, 0), QVec3(kSampleSaveSpotX, -360, 0)},
      {"east of the stand at the wall", QVec3(350, -250, 0), QVec3(kSampleSaveSpotX + 40, -360, 0)},
      {"the south-east corner", QVec3(350, -250, 0), QVec3(460, -360, 0)},
      {"south of the wardrobe at the wall", QVec3(300, wardrobeY0 - 60, 0), QVec3(460, wardrobeY0 - 10, 0)},
      {"the wardrobe", QVec3(250, kSampleWardrobeMiddleY, 0), QVec3(460, kSampleWardrobeMiddleY, 0)},
      {"north of the wardrobe at the wall", QVec3(300, wardrobeY1 + 60, 0), QVec3(460, wardrobeY1 + 10, 0)},
      {"the north-east corner", QVec3(300, 250, 0), QVec3(460, 360, 0)},
      {"the north wall", QVec3(100, 250, 0), QVec3(100, 360, 0)},
      {"the crate's north side", QVec3(kSampleCrateX, 80, 0), QVec3(kSampleCrateX, kSampleCrateY, 0)},
      {"the crate's west side", QVec3(0, kSampleCrateY, 0), QVec3(kSampleCrateX, kSampleCrateY, 0)},
  };
  for (const SStop& stop : stops) {
    into(stop.via);
    into(stop.point);
    stopped(stop.name);
  }
  // Up to Komi along the north wall from either side: his talk ends with Luna set
  // down up to a metre from where she stood.
  const QVec3 komi = home->GetKomiObject()->GetModel()->m_vPosition;
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "to Komi along the wall from the west" : "to Komi along the wall from the east");
    into(QVec3(komi.x + side * 200, 200, 0));
    into(QVec3(komi.x + side * 160, 360, 0));
    WalkTo(home, QVec3(komi.x, 360, 0), 1, look);
    EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING) << "Luna stopped at " << At(home->GetLunaPosition());
    Answer(home);
    stopped("after Komi's talk");
    into(QVec3(komi.x + side * 200, 150, 0));
  }
  // Backing on Down into the wardrobe, the crate and the stand: first away from
  // each on the keys (the camera trails behind her, toward it), then Down.
  struct SBack {
    const char* name;
    QVec3 near, away;
  };
  const SBack backs[] = {
      {"the wardrobe", QVec3(300, kSampleWardrobeMiddleY, 0), QVec3(150, kSampleWardrobeMiddleY, 0)},
      {"the crate", QVec3(kSampleCrateX, 50, 0), QVec3(kSampleCrateX, 200, 0)},
      {"the stand", QVec3(kSampleSaveSpotX, -250, 0), QVec3(kSampleSaveSpotX, -100, 0)},
  };
  for (const SBack& back : backs) {
    SCOPED_TRACE(back.name);
    into(back.near);
    into(back.away);
    for (int i = 0; i < 240 && home->GetState() == CLunaHome::STATE_PLAYING; ++i) {
      look();
      Hold({PLAT_VK_DOWN});
    }
    stopped(back.name);
  }
  EXPECT_EQ(inside, 0) << "the camera inside a solid thing in " << inside << " frames, first " << insideAt;
  EXPECT_GT(checked, 20);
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

