// Archery played on the keys over the sample game, through the game logic: a
// player-like aimer holds "AimFire", steers the scope with the cursor onto the spot
// it wants and lets go. Nine bull's-eyes and the apple pay 2268 moons into the
// wallet from the world; three misses end the game "welldone" with 2 moons and, from
// the main menu, fill hi-score table 6 through the name entry and the final screen;
// the scope shows the current round's target and the points float over it; on
// each player's screen the drawn scope shows its cross hairs over the target's
// rings and the arrow lands where their middle showed; a script that reads the
// drawn frames holds the cross hairs on the bull's-eye and, letting go as the guide
// says, scores it at once, after a long hold and after a fast pointer; the scope's
// last picture before it closes shows the ring that scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "game/CSubMenuGames.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "minigames/archery/CArrow.h"
#include "minigames/archery/CArrowGround.h"
#include "minigames/archery/CArrowScope.h"
#include "minigames/archery/CArrowWorld.h"
#include "minigames/common/CFlyingText.h"
#include "minigames/common/CRewardPanel.h"
#include "scene/qwcamera.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "tools/formats/ByteWriter.h"
#include "tools/samplegame/SampleArchery.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/path.h"
#include "world/worldnpc.h"

namespace {

constexpr int kReturn = 13, kUp = 38, kDown = 40;

class ArcheryRun : public CMiniGameBench {
 protected:
  // Archery entered from the world undrawn, the pointer in the middle of the screen
  // and the start line answered with Select; null when it does not reach the start.
  CArrowWorld* EnterFromTheWorldAndStart() {
    SetDrawing(false);
    auto* mode = Enter<CArrowWorld>(CArrowWorld::NAME, "World");
    if (!mode || !RunUntil([&] { return mode->IsWaitingForStart(); }, 400))
      return nullptr;
    Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
    PressNow("Menu", "Select");
    return mode;
  }
  void SetUp() override {
    CMiniGameBench::SetUp();
    m_Saved = g_MousePos;
  }
  void TearDown() override {
    g_MousePos = m_Saved;
    CMiniGameBench::TearDown();
  }
  // The mouse moved to client pixels (x, y): the window's message.
  static void Cursor(int x, int y) {
    MainWindowProc(nullptr, PLAT_WM_MOUSEMOVE, 0, static_cast<PLAT_LPARAM>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x)));
  }
  // The switch to archery run to its end; the game started (Select pressed and let go).
  CArrowWorld* StartEntered() {
    if (!RunUntil([&] { return Manager()->IsCurrentMode(CArrowWorld::NAME) && Manager()->GetFader().IsDone(); },
                  400))
      return nullptr;
    auto* mode = dynamic_cast<CArrowWorld*>(Manager()->GetCurrentMode());
    if (!mode)
      return nullptr;
    SetDrawing(false);
    Cursor(400, 300);
    EXPECT_TRUE(mode->IsWaitingForStart());
    EXPECT_TRUE(CHintMessage::GetInstance()->IsVisible());
    PressNow("Menu", "Select");
    EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_ROUND_LABEL);
    return mode;
  }
  // From the main menu's chapter page, on its keys: the archery chapter shows
  // hi-score table 6 and Select starts the game.
  CArrowWorld* EnterFromChapterPage() {
    // The game reads its save file at start: the sample's archery chapter is open.
    EXPECT_EQ(CGameData::GetInstance()->Load(false), 0);
    Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    EXPECT_NE(menu, nullptr);
    if (!menu)
      return nullptr;
    menu->SelectSubMenu(5);  // what the game page's "chapters" item opens
    auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
    EXPECT_NE(chapters, nullptr);
    if (!chapters)
      return nullptr;
    ResetScript();
    SetDrawing(false);
    for (int i = 0; i < 12 && std::strcmp(chapters->GetSelectedId(), CArrowWorld::NAME) != 0; ++i) {
      PressNow("Menu", "Right");
      Run(20);
    }
    EXPECT_STREQ(chapters->GetSelectedId(), CArrowWorld::NAME);
    EXPECT_EQ(GetHiScoreGameIndex(chapters->GetSelectedId()), CArrowWorld::HISCORE_TABLE);
    EXPECT_TRUE(chapters->GetSelected()->item->IsActive());
    for (int i = 0; i < 3 && !*g_pGameLogic->GetPendingMode(); ++i)
      PressNow("Menu", "Select");
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), CArrowWorld::NAME);
    return StartEntered();
  }
  // The first saved game in the world: Luna walks up to Isyla on the keys and
  // answers "A round of archery!" at her menu.
  CArrowWorld* EnterFromIsyla() {
    EXPECT_TRUE(LoadSaveSlot(0));
    Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
    EXPECT_NE(world, nullptr);
    if (!world)
      return nullptr;
    ResetScript();
    SetDrawing(false);
    Run(1);
    CWorldNPC* isyla = world->GetNPCs().FindByName("Isyla");
    EXPECT_NE(isyla, nullptr);
    if (!isyla)
      return nullptr;
    // Luna a little before her, the camera behind Luna; Forward until the talk starts.
    const QVec3 target = isyla->GetPosition();
    const QVec3 from = world->GetHeroine()->GetPart(0)->GetPos();
    QVec3 toward(target.x - from.x, target.y - from.y, 0);
    Vec3Normalize(&toward, &toward);
    QVec3 at(target.x - toward.x * 80, target.y - toward.y * 80, target.z);
    EXPECT_NE(world->GetPathMesh()->GetHeight(at, &at.z), -1);
    world->GetHeroine()->SetPosition(at);
    world->GetPlayerCamera().Init(at - toward * 150 + QVec3(0, 0, 60), toward);
    world->GetPlayerCamera().PlaceAt(at);
    for (int i = 0; i < 300 && world->GetState() == CWorld::STATE_PLAY; ++i) {
      Script().HoldKey(kUp, FrameIndex(), FrameIndex() + 1);
      Step();
    }
    EXPECT_STREQ(world->GetCurrentNPCName(), "Isyla");
    // Lines on Return; at the menu, Down to the third answer and Return.
    for (int i = 0; i < 300 && !*g_pGameLogic->GetPendingMode(); ++i) {
      CDialog* chat = ChatOnScreen();
      if (!chat)
        Step();
      else if (chat->IsChoosing() && chat->GetChoices()->GetCurrent() < 2)
        PressKeyNow(kDown);
      else
        PressKeyNow(kReturn);
    }
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), CArrowWorld::NAME);
    return StartEntered();
  }
  static CDialog* ChatOnScreen() {
    CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
    return block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
  }
  // Update-only frames of 0.1 s until the condition holds; false after `seconds`.
  bool Wait(const std::function<bool()>& done, float seconds) {
    Clock().SetDelta(0.1);
    const bool ok = RunUntil(done, static_cast<int>(seconds * 10));
    Clock().SetDelta(1.0 / 60.0);
    return ok;
  }
  void HoldAim() { Script().Hold("Arrow", "AimFire", FrameIndex(), FrameIndex() + 1); }
  // The cursor where the scope's joystick moves the aim by (dx, dy) this frame.
  void SteerBy(float dx, float dy) {
    const float halfWidth = static_cast<float>(g_iScreenWidth) / 2, halfHeight = static_cast<float>(g_iScreenHeight) / 2;
    const int x = std::clamp(static_cast<int>(std::lround((1 - dx / 3) * halfWidth)), 0, g_iScreenWidth - 1);
    const int y = std::clamp(static_cast<int>(std::lround((1 - dy / 3) * halfHeight)), 0, g_iScreenHeight - 1);
    Cursor(x, y);
  }
  // Bow drawn and scope open, "AimFire" held on 0.1 s frames.
  void DrawAndOpen(CArrowWorld* mode) {
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 30)) << mode->GetState();
    Clock().SetDelta(0.1);
    for (int i = 0; i < 40 && mode->GetState() != CArrowWorld::STATE_AIMING; ++i) {
      HoldAim();
      Step();
    }
    Clock().SetDelta(1.0 / 60.0);
    ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_AIMING);
  }
  // The aimer: frames of 1/60 s steering the aim to (ox, oy) aim units off the
  // round's centre; lets go once it is within a third of a unit.
  void AimAndLoose(CArrowWorld* mode, float ox, float oy) {
    const CArrowWorld::SRoundRing& ring = CArrowWorld::kRings[mode->GetRound()];
    const float gx = ring.cx * 100 + ox, gy = ring.cy * 25 + oy;
    CArrowScope* scope = mode->GetScope();
    for (int i = 0; i < 600 && mode->GetState() == CArrowWorld::STATE_AIMING; ++i) {
      const float ex = gx - scope->GetX(), ey = gy - scope->GetY();
      SteerBy(ex, ey);
      if (std::fabs(ex) > 0.35f || std::fabs(ey) > 0.35f)
        HoldAim();
      Step();
    }
    Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
    ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_FLIGHT);
  }
  // One arrow, from the ready state to its points.
  void Shoot(CArrowWorld* mode, float ox = 0, float oy = 0) {
    DrawAndOpen(mode);
    if (HasFatalFailure())
      return;
    AimAndLoose(mode, ox, oy);
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
  }
  static int Count(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1,
                   const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(600, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(800, x1); ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
        n += test(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
      }
    return n;
  }
  static int PixelX(float virtualX) { return static_cast<int>((virtualX - 1792) / 512 * 800); }
  static int PixelY(float virtualY) { return static_cast<int>((virtualY - 1920) / 256 * 600); }
  PLAT_POINT m_Saved{};
  static bool Red(int r, int g, int b) { return r > 80 && r > 2 * g && r > 2 * b; }
  // The ring whose colour a pixel of the sample's target has: 0 the red bull's-eye,
  // 1 yellow, 2 blue, 3 black, 4 white; -1 none of them.
  static int RingColour(int r, int g, int b) {
    if (Red(r, g, b))
      return 0;
    if (r > 120 && g > 100 && b < g / 2)
      return 1;
    if (b > r + 60 && b > g + 30)
      return 2;
    if (std::max({r, g, b}) < 70)
      return 3;
    if (std::min({r, g, b}) > 170)
      return 4;
    return -1;
  }
  // The zoomed picture in the scope window: the target's bull's-eye and first ring
  // in the window.
  int ScopeTarget(CArrowWorld* mode) {
    const std::vector<uint32_t> pixels = DrawnFrame();
    if (pixels.empty())
      return -1;
    const int cx = PixelX(mode->GetScope()->GetCentreX()), cy = PixelY(mode->GetScope()->GetCentreY());
    return Count(pixels, cx - 150, cy - 150, cx + 150, cy + 150,
                 [](int r, int g, int b) { const int ring = RingColour(r, g, b); return ring == 0 || ring == 1; });
  }
  // The ring the middle of the cross hairs shows on `frame`: the colour of most of
  // the 5 x 5 pixels there; -1 when none has most of them or there is no frame.
  static int RingUnderCrossHairs(CArrowWorld* mode, const SFrame& frame) {
    if (frame.pixels.empty())
      return -1;
    CArrowScope* scope = mode->GetScope();
    const int x = static_cast<int>((scope->GetCentreX() - 1792) / 512 * static_cast<float>(frame.width));
    const int y = static_cast<int>((scope->GetCentreY() - 1920) / 256 * static_cast<float>(frame.height));
    int votes[5] = {0, 0, 0, 0, 0};
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const uint32_t p = frame.At(x + dx, y + dy);
        const int k = RingColour((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        votes[k < 0 ? 0 : k] += k < 0 ? 0 : 1;
      }
    const int ring = static_cast<int>(std::max_element(votes, votes + 5) - votes);
    return votes[ring] < 13 ? -1 : ring;
  }
  // The aimer steering to (ox, oy) off the round's centre as AimAndLoose does; once
  // there, the frame is drawn and the ring under the middle of the cross hairs read
  // before the bow is let go. That ring, -1 when the middle showed none.
  int AimLookAndLoose(CArrowWorld* mode, float ox, float oy) {
    const CArrowWorld::SRoundRing& ring = CArrowWorld::kRings[mode->GetRound()];
    const float gx = ring.cx * 100 + ox, gy = ring.cy * 25 + oy;
    CArrowScope* scope = mode->GetScope();
    int seen = -2;
    for (int i = 0; i < 600 && mode->GetState() == CArrowWorld::STATE_AIMING; ++i) {
      const float ex = gx - scope->GetX(), ey = gy - scope->GetY();
      SteerBy(ex, ey);
      if (std::fabs(ex) > 0.35f || std::fabs(ey) > 0.35f) {
        HoldAim();
      } else if (seen == -2) {
        seen = RingUnderCrossHairs(mode, DrawnScreen());
      }
      Step();
    }
    Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
    EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_FLIGHT);
    return seen;
  }
  // What the player saw at the moment of a shot: the frame drawn once the aim was
  // there, and the aim the arrow was loosed with (aim units).
  struct SShotSeen {
    SFrame frame;
    float aimX = 0, aimY = 0;
  };
  // The aimer steering to (ox, oy) off the round's centre as AimAndLoose does; once
  // there, the frame is drawn, then the bow let go.
  SShotSeen AimDrawAndLoose(CArrowWorld* mode, float ox, float oy) {
    const CArrowWorld::SRoundRing& ring = CArrowWorld::kRings[mode->GetRound()];
    const float gx = ring.cx * 100 + ox, gy = ring.cy * 25 + oy;
    CArrowScope* scope = mode->GetScope();
    SShotSeen seen;
    for (int i = 0; i < 600 && mode->GetState() == CArrowWorld::STATE_AIMING; ++i) {
      const float ex = gx - scope->GetX(), ey = gy - scope->GetY();
      SteerBy(ex, ey);
      if (std::fabs(ex) > 0.35f || std::fabs(ey) > 0.35f)
        HoldAim();
      else if (seen.frame.pixels.empty())
        seen.frame = DrawnScreen();
      Step();
    }
    // The aim the arrow left with: the scope moves no more in the frame it is loosed.
    seen.aimX = scope->GetX();
    seen.aimY = scope->GetY();
    Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
    EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_FLIGHT);
    return seen;
  }
  // Where a world point shows in the scope window of `frame`, in the frame's pixels,
  // for the aim (ax, ay): through the scope camera of the round, on its picture as
  // the window draws it, shifted by the aim.
  static bool InScope(CArrowWorld* mode, const QVec3& point, float ax, float ay, const SFrame& frame, float* x,
                      float* y) {
    CQWCamera camera(mode->GetCamera());
    camera.SetPosition(ArcheryScopeCamera());
    camera.LookAt(ArcheryScopeLookAt(mode->GetRound()), QVec3(0, 0, 1));
    camera.Update();
    QVec4 clip;
    Vec3TransformVec4(&clip, &point, &camera.GetViewProjection());
    if (clip.w <= 0)
      return false;
    const float vx = mode->GetScope()->GetCentreX() + ax + clip.x / clip.w * mode->GetScope()->GetPictureWidth() / 2;
    const float vy = mode->GetScope()->GetCentreY() + ay - clip.y / clip.w * 128;
    *x = (vx - 1792) / 512 * static_cast<float>(frame.width);
    *y = (vy - 1920) / 256 * static_cast<float>(frame.height);
    return true;
  }
  // The scope drawn open on `frame`: its cross hairs (dark lines through the
  // window's middle on each side of it) and, within the window, the target's five
  // rings and no black sheet where the zoomed picture should be.
  static testing::AssertionResult ScopeShowsCrossHairsAndRings(CArrowWorld* mode, const SFrame& frame) {
    if (frame.pixels.empty())
      return testing::AssertionFailure() << "no frame";
    const SPixelRect window = PixelRect(mode->GetScope()->GetRect(), frame);
    const int cx = (window.x0 + window.x1) / 2, cy = (window.y0 + window.y1) / 2;
    const int reach = (window.y1 - window.y0) * 2 / 5;  // inside the frame's dark rim
    // A cross hair across (dx, dy) at (x, y): within a few pixels a line of near
    // black, or at least much darker than the picture beside it (the soft focus
    // lightens the thin line).
    auto hair = [&](int x, int y, int dx, int dy) {
      int darkest = 255;
      for (int d = -4; d <= 4; ++d)
        darkest = std::min(darkest, drawn_screens::Luma(frame.At(x + d * dx, y + d * dy)));
      const int beside = std::min(drawn_screens::Luma(frame.At(x - 9 * dx, y - 9 * dy)),
                                  drawn_screens::Luma(frame.At(x + 9 * dx, y + 9 * dy)));
      return darkest < 60 || darkest * 2 < beside;
    };
    // Each of the four arms: dark along most of its length (within a few pixels of
    // the window's middle line: the hairs are two texels of the frame picture).
    int arms[4] = {0, 0, 0, 0};
    const int from = reach / 5;
    for (int t = from; t < reach; ++t) {
      arms[0] += hair(cx + t, cy, 0, 1) ? 1 : 0;
      arms[1] += hair(cx - t, cy, 0, 1) ? 1 : 0;
      arms[2] += hair(cx, cy + t, 1, 0) ? 1 : 0;
      arms[3] += hair(cx, cy - t, 1, 0) ? 1 : 0;
    }
    const int length = reach - from;
    for (int a = 0; a < 4; ++a)
      if (arms[a] < length * 3 / 4)
        return testing::AssertionFailure() << "cross-hair arm " << a << " dark on " << arms[a] << " of " << length
                                           << " px round " << cx << "," << cy;
    // The rings, and the picture everywhere in the window: no block of black.
    int rings[5] = {0, 0, 0, 0, 0}, blackRows = 0;
    for (int y = cy - reach; y < cy + reach; ++y) {
      int run = 0, longest = 0;
      for (int x = cx - reach; x < cx + reach; ++x) {
        const uint32_t p = frame.At(x, y);
        const int r = drawn_screens::Channel(p, 16), g = drawn_screens::Channel(p, 8), b = drawn_screens::Channel(p, 0);
        const int k = RingColour(r, g, b);
        if (k >= 0)
          ++rings[k];
        run = std::max({r, g, b}) < 12 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      blackRows += longest > reach / 4 ? 1 : 0;
    }
    for (int k = 0; k < 5; ++k)
      if (rings[k] < 20)
        return testing::AssertionFailure() << "ring " << k << " shows on " << rings[k] << " px only";
    if (blackRows > reach / 4)
      return testing::AssertionFailure() << blackRows << " rows of the window hold a black sheet";
    return testing::AssertionSuccess();
  }
  // The bull's-eye as the scope window of `frame` shows it: the middle of the red
  // pixels within the window's round (of the green apple's in the bonus round), in
  // the frame's pixels; false when it shows none.
  static bool BullsEyeInScope(CArrowWorld* mode, const SFrame& frame, float* x, float* y) {
    if (frame.pixels.empty())
      return false;
    const bool apple = mode->GetRound() == CArrowWorld::BONUS_ROUND;
    const SPixelRect window = PixelRect(mode->GetScope()->GetRect(), frame);
    const float cx = static_cast<float>(window.x0 + window.x1) / 2, cy = static_cast<float>(window.y0 + window.y1) / 2;
    const float reach = static_cast<float>(window.y1 - window.y0) * 0.4f;
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = static_cast<int>(cy - reach); py <= static_cast<int>(cy + reach); ++py)
      for (int px = static_cast<int>(cx - reach); px <= static_cast<int>(cx + reach); ++px) {
        if (px < 0 || py < 0 || px >= frame.width || py >= frame.height ||
            std::hypot(static_cast<float>(px) + 0.5f - cx, static_cast<float>(py) + 0.5f - cy) > reach)
          continue;
        const uint32_t p = frame.At(px, py);
        const int r = drawn_screens::Channel(p, 16), g = drawn_screens::Channel(p, 8), b = drawn_screens::Channel(p, 0);
        if (!(apple ? g > 120 && g > r + 60 && g > b + 60 : Red(r, g, b)))
          continue;
        sx += px + 0.5;
        sy += py + 0.5;
        ++n;
      }
    if (n < 4)
      return false;
    *x = static_cast<float>(sx / n);
    *y = static_cast<float>(sy / n);
    return true;
  }
  // The middle of the cross hairs as `frame` draws them: the median place of the
  // darkest pixel across each arm, a few pixels either side of the window's middle,
  // in the frame's pixels.
  static void CrossHairsOnFrame(CArrowWorld* mode, const SFrame& frame, float* x, float* y) {
    const SPixelRect window = PixelRect(mode->GetScope()->GetRect(), frame);
    const int mx = (window.x0 + window.x1) / 2, my = (window.y0 + window.y1) / 2;
    const int reach = (window.y1 - window.y0) * 2 / 5;
    std::vector<int> across, down;
    for (int t = reach / 4; t < reach; ++t)
      for (int side : {-1, 1}) {
        int best = 256, at = 0;
        for (int d = -6; d <= 6; ++d) {
          const int l = drawn_screens::Luma(frame.At(mx + d, my + side * t));
          if (l < best)
            best = l, at = d;
        }
        across.push_back(at);
        best = 256;
        for (int d = -6; d <= 6; ++d) {
          const int l = drawn_screens::Luma(frame.At(mx + side * t, my + d));
          if (l < best)
            best = l, at = d;
        }
        down.push_back(at);
      }
    std::sort(across.begin(), across.end());
    std::sort(down.begin(), down.end());
    *x = static_cast<float>(mx + across[across.size() / 2]) + 0.5f;
    *y = static_cast<float>(my + down[down.size() / 2]) + 0.5f;
  }
  // How a player's script aims by what it sees, frame by frame.
  struct SFrameAimer {
    double frameTime = 1.0 / 30;  // seconds a frame
    float holdSeconds = 0;        // the bow held at least this long, and until the sway swells
    int swingFrames = 0;          // first the pointer thrown from corner to corner this long
    bool letGoAtCentre = true;    // the guide's let-go: the pointer on the screen's centre, the picture still
    float within = 3;             // the bull's-eye this near the cross hairs' middle (pixels) to let go
    float closeIn = 0.5f;         // the share of the way the pointer asks the cross hairs to go a frame
  };
  // The let-go: the bull's-eye's distance from the drawn cross hairs' middle on
  // the last frame the aimer saw (pixels), and the frame drawn in the frame the
  // bow was let go (the scope's last full picture).
  struct SFrameShot {
    float distance = -1;
    SFrame last;
  };
  // The player's script: with the scope open, each frame drawn is read for the
  // bull's-eye (the apple in the bonus round) and the cross hairs' middle; the
  // pointer goes off the screen's centre toward where the cross hairs must go (they
  // creep toward its side, three aim units a frame at the edge; an aim unit is
  // 1/512 of the screen's width across and 1/256 of its height down). Once the
  // bull's-eye is within `within` pixels of the middle: as the guide says, the
  // pointer goes back on the screen's centre and the bow is let go once the
  // picture has come to rest there (moved at most a pixel and a half since the
  // frame before); or, pointer left where it is, at once.
  SFrameShot HoldOnBullsEyeAndLoose(CArrowWorld* mode, const SFrameAimer& aimer) {
    Clock().SetDelta(aimer.frameTime);
    SFrameShot shot;
    const float w = static_cast<float>(g_iScreenWidth), h = static_cast<float>(g_iScreenHeight);
    float held = 0, lastX = -100, lastY = -100;
    bool centred = false;
    for (int i = 0; i < 900 && mode->GetState() == CArrowWorld::STATE_AIMING; ++i) {
      const SFrame frame = DrawnScreen();
      float mx = 0, my = 0;
      CrossHairsOnFrame(mode, frame, &mx, &my);
      float bx = mx, by = my;
      const bool seen = BullsEyeInScope(mode, frame, &bx, &by);
      const float ex = bx - mx, ey = by - my, off = std::hypot(ex, ey);
      const bool still = std::hypot(bx - lastX, by - lastY) <= 1.5f;
      lastX = bx;
      lastY = by;
      const bool longEnough =
          held >= aimer.holdSeconds && (aimer.holdSeconds <= 0 || mode->GetScope()->GetSwayAmplitude() > 10);
      if (i < aimer.swingFrames) {
        Cursor(i % 2 ? static_cast<int>(w) - 1 : 0, i % 4 < 2 ? 0 : static_cast<int>(h) - 1);
      } else if (seen && longEnough && off <= aimer.within && (!aimer.letGoAtCentre || (centred && still))) {
        shot.distance = off;
        Step();  // let go
        shot.last = DrawnScreen();
        break;
      } else if (seen && longEnough && off <= aimer.within && aimer.letGoAtCentre) {
        Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
        centred = true;
      } else {
        // The pointer's offset that moves the cross hairs `closeIn` of the way this frame.
        const float ux = static_cast<float>(frame.width) / 512, uy = static_cast<float>(frame.height) / 256;
        const float sx = aimer.closeIn * ex / ux, sy = aimer.closeIn * ey / uy;
        Cursor(std::clamp(static_cast<int>(std::lround(w / 2 * (1 + sx / 3))), 0, g_iScreenWidth - 1),
               std::clamp(static_cast<int>(std::lround(h / 2 * (1 + sy / 3))), 0, g_iScreenHeight - 1));
        centred = false;
      }
      HoldAim();
      Step();
      held += static_cast<float>(aimer.frameTime);
    }
    Clock().SetDelta(1.0 / 60.0);
    Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
    EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_FLIGHT);
    return shot;
  }
  // A round's arrows aimed at the middle of rings `rings` in turn, along `angle`
  // (radians from across): the middle of the cross hairs shows each ring the arrow
  // then scores.
  void ExpectCrossHairsShowTheRings(CArrowWorld* mode, std::initializer_list<int> rings, float angle) {
    for (int k : rings) {
      SCOPED_TRACE(testing::Message() << "ring " << k);
      DrawAndOpen(mode);
      if (HasFatalFailure())
        return;
      const CArrowWorld::SRoundRing& round = CArrowWorld::kRings[mode->GetRound()];
      // The middle of the ring's band in aim units: across 100 per unit, down 25 / s.
      const float d = (static_cast<float>(k) + 0.5f) * round.radius / 5;
      const int seen = AimLookAndLoose(mode, 100 * d * std::cos(angle), 25 * d * std::sin(angle) / round.yScale);
      ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
      EXPECT_EQ(mode->GetRing(), k);
      EXPECT_EQ(seen, k) << "the cross hairs' middle showed ring " << seen;
    }
  }
};

// Isyla's round of archery played to the end: nine bull's-eyes and the apple make
// 110 points, "excellent" and 2268 moons in the wallet; the world comes back and
// the Play statement's Won branch thanks Luna. On the way, the scope shows each
// round's target zoomed, and the points rise over the target in green.
TEST_F(ArcheryRun, IsylasRoundOfNineBullsEyesAndTheApplePays2268MoonsIntoTheWallet) {
  CArrowWorld* mode = EnterFromIsyla();
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsFromMainMenu());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");
  const int before = Wallet();
  for (int round = 0; round < 4; ++round) {
    for (int arrow = 0; arrow < (round == 3 ? 1 : 3); ++arrow) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", arrow " << arrow);
      DrawAndOpen(mode);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(mode->GetRound(), round);
      if (arrow == 0 && round < 2) {
        // The scope shows this round's target, zoomed, in its window.
        const int pictures = mode->GetScopePictures();
        EXPECT_GT(ScopeTarget(mode), 200);
        EXPECT_EQ(mode->GetScopePictures(), pictures + 1);
      }
      AimAndLoose(mode, 0, 0);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
      EXPECT_EQ(mode->GetRing(), 0);
      if (round == 0 && arrow == 0) {
        // "10" rises over the target in green.
        EXPECT_STREQ(mode->GetFlyingText()->GetText(), "10");
        EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\hit10"), 1);
        EXPECT_EQ(Sounds().CountLooping("ArrowWorld\\Sounds\\hit10"), 0);
        const std::vector<uint32_t> pixels = DrawnFrame();
        ASSERT_FALSE(pixels.empty());
        const QVec3 at = mode->GetFlyingText()->GetScreenPoint(&mode->GetCamera().GetViewProjection());
        const int x = PixelX(at.x), y = PixelY(at.y);
        EXPECT_GT(Count(pixels, x - 30, y - 30, x + 30, y + 30,
                        [](int r, int g, int b) { return g > 180 && g > r + 40 && g > b + 60; }),
                  50);
      }
    }
  }
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\hitapple"), 1);
  EXPECT_EQ(Sounds().CountLooping("ArrowWorld\\Sounds\\hitapple"), 0);
  EXPECT_TRUE(mode->GetGround()->IsAppleShot());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 20));
  EXPECT_EQ(mode->GetPoints(), 110);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 2268);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(Wallet(), before);
  PressNow("Menu", "Select");
  EXPECT_EQ(Wallet(), before + 2268);
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 600));
  EXPECT_EQ(Var(CArrowWorld::NAME, -7), -7);  // no result of its own
  bool thanked = false;
  for (int i = 0; i < 300 && !thanked; ++i) {
    CDialog* chat = ChatOnScreen();
    thanked = chat && chat == CDialogManager::GetInstance()->GetRunningBlock()->GetChat()->FindDialog("IsylaArcheryWon");
    Step();
  }
  EXPECT_TRUE(thanked);
}

// From the chapter page: the bow let go too early uses no arrow; three misses end
// "welldone" with 2 moons, which go into hi-score table 6 with the name entered;
// the final screen plays again; the pause stays shut from the reward on.
TEST_F(ArcheryRun, ThreeMissesFromTheChapterPageEndWellDoneWithTwoMoonsInTableSix) {
  CArrowWorld* mode = EnterFromChapterPage();
  ASSERT_NE(mode, nullptr);
  // The mode's font (the flying points) keeps its glyphs' shape on a 4:3 display.
  EXPECT_NEAR(mode->GetFont()->m_fScaleX / mode->GetFont()->m_fScaleY, 4.0f / 3.0f / GetAspectRatio(), 1e-5f);
  StoreHiScoreTable(CArrowWorld::HISCORE_TABLE, [] {
    CHiScoreTable table;
    const int scores[5] = {500, 400, 300, 200, 1};
    for (int row = 0; row < 5; ++row)
      table.SetScore(row, scores[row]);
    return table;
  }());

  EXPECT_TRUE(mode->IsFromMainMenu());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 5));

  // Let go while the bow still rises: no arrow is used.
  for (int i = 0; i < 6; ++i) {
    HoldAim();
    Step();
  }
  EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_DRAWING);
  EXPECT_TRUE(mode->GetArrow(0)->IsNocked());
  Step();
  EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_READY);
  EXPECT_EQ(mode->GetArrowsLeft(), 3);
  EXPECT_FALSE(mode->GetArrow(0)->IsNocked());
  EXPECT_FALSE(mode->GetScope()->IsShown());

  for (int arrow = 0; arrow < 3; ++arrow) {
    SCOPED_TRACE(arrow);
    Shoot(mode, 70, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(mode->GetRing(), CArrowWorld::RING_MISS);
    EXPECT_EQ(mode->GetArrowsLeft(), 2 - arrow);
    if (arrow == 0) {
      // The miss is told as the arrow passes the target; it flies on to twice as far.
      EXPECT_STREQ(mode->GetFlyingText()->GetText(), CPhraseManager::GetInstance()->GetPhrase("miss"));
      EXPECT_EQ(mode->GetFlyingText()->GetColor()[0], 255);
      EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\miss"), 1);
      EXPECT_EQ(Sounds().CountLooping("ArrowWorld\\Sounds\\miss"), 0);
      CArrow* missed = mode->GetArrow(0);
      EXPECT_TRUE(missed->IsFlying());
      const QVec3 past = missed->GetFinalEnd() - mode->GetHitPos();
      EXPECT_GT(std::sqrt(past.x * past.x + past.y * past.y + past.z * past.z), 100.0f);
    }
  }
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 10));
  EXPECT_EQ(mode->GetPoints(), 0);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 2);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);

  // No pause in the reward and the hi-score states.
  PressNow("Common", "Pause");
  EXPECT_FALSE(mode->GetPause()->IsActive());
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_HISCORE);
  EXPECT_EQ(Wallet(), 0);  // score play pays nothing
  EXPECT_TRUE(mode->GetEnd().IsEnteringName());
  PressNow("Common", "Pause");
  EXPECT_FALSE(mode->GetPause()->IsActive());
  for (int key : {int{'L'}, int{'U'}, int{'N'}, kReturn})
    PressKeyNow(key);
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  const CHiScoreTable table = Table(CArrowWorld::HISCORE_TABLE);
  EXPECT_EQ(table.GetScore(3), 200);
  EXPECT_EQ(table.GetScore(4), 2);
  EXPECT_EQ(std::string(table.GetEntry(4)->name), "LUN");

  // Play again: a white fade, then round 1 from nothing.
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CArrowWorld::STATE_REPLAY);
  PressNow("Common", "Pause");
  EXPECT_FALSE(mode->GetPause()->IsActive());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_ROUND_LABEL; }, 3));
  EXPECT_EQ(mode->GetPoints(), 0);
  EXPECT_EQ(mode->GetArrowsLeft(), 3);
  EXPECT_FALSE(mode->GetEnd().IsActive());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 5));
  EXPECT_EQ(mode->GetRound(), 0);
  // In play the pause opens, and its leave choice goes back to the main menu.
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  PressNow("Menu", "Up");
  PressNow("Menu", "Select");
  PressNow("Menu", "Left");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

// Round 2 not cleared: six bull's-eyes, then three misses end the game after round
// 2 with 60 points, "welldone" and 638 moons; played again, nine bull's-eyes and a
// missed apple end it after the bonus round with 90 points, "excellent" and 1496
// moons, the apple still hanging.
TEST_F(ArcheryRun, AFailedRoundTwoAndAMissedAppleEndTheGame) {
  CArrowWorld* mode = EnterFromChapterPage();
  ASSERT_NE(mode, nullptr);
  auto shootRound = [&](float ox, int arrows) {
    for (int arrow = 0; arrow < arrows && !HasFatalFailure(); ++arrow)
      Shoot(mode, ox, 0);
  };
  shootRound(0, 3);
  shootRound(0, 3);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Wait([&] { return mode->GetRound() == 2; }, 30));
  EXPECT_EQ(mode->GetPoints(), 60);
  EXPECT_EQ(mode->GetTargetPoints(), 85);
  shootRound(70, 3);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 10));
  EXPECT_EQ(mode->GetRound(), 2);
  EXPECT_EQ(mode->GetPoints(), 60);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 638);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);

  // The table, a name, the final screen, and play again.
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_HISCORE);
  while (mode->GetEnd().IsEnteringName() && FrameIndex() < 100000)
    PressKeyNow(kReturn);
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY && mode->GetRound() == 0; }, 10));

  for (int round = 0; round < 3; ++round)
    shootRound(0, 3);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Wait([&] { return mode->GetRound() == 3; }, 30));
  EXPECT_EQ(mode->GetPoints(), 90);
  shootRound(70, 1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(mode->GetRing(), CArrowWorld::RING_MISS);
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 20));
  EXPECT_EQ(mode->GetPoints(), 90);
  EXPECT_FALSE(mode->GetGround()->IsAppleShot());
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\hitapple"), 0);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 1496);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
}

// Every screen of a score play left standing for 1,200 frames (20 s) before it is
// answered: the reward panel, the hi-score name entry, the final screen (save,
// then play again, and after a second game leave), the pause menu and its leave
// question. Each lays its texts out anew every frame, so none runs out of room for
// them; the last held frame of the final screen is drawn with its choices on it.
TEST_F(ArcheryRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  CArrowWorld* mode = EnterFromChapterPage();
  ASSERT_NE(mode, nullptr);
  StoreHiScoreTable(CArrowWorld::HISCORE_TABLE, CHiScoreTable());
  auto screens = [&] {
    if (mode->GetState() == CArrowWorld::STATE_REWARD)
      mode->GetRewardPanel()->Render();
    mode->GetEnd().Render();
    mode->GetPause()->Render();
  };
  // Three misses, the reward panel held, then the name entry held and a name given:
  // the final screen.
  auto toTheFinalScreen = [&] {
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 5));
    for (int arrow = 0; arrow < 3; ++arrow) {
      Shoot(mode, 70, 0);
      ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 10));
    HoldOpen(kHeld, screens);
    ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_REWARD);
    PressNow("Menu", "Select");
    // Return ends the name and, as the menu's Select, opens the final screen.
    bool byReturn = false;
    HoldNameEntryThenFinalScreen(*mode->GetEnd().GetHiScoreScreen(), *mode->GetEnd().GetFinalScreen(), kHeld,
                                 screens, &byReturn);
    EXPECT_TRUE(byReturn);
  };
  toTheFinalScreen();
  ASSERT_FALSE(HasFatalFailure());
  // The last held frame drawn whole: the darkened meadow with the choices' white letters.
  ExpectFinalChoicesDrawn();
  // Save and stay; then play again.
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CArrowWorld::STATE_REPLAY);
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 5));

  // The pause menu held, resumed; held again with its leave question, answered no.
  HoldPauseThenItsLeaveQuestion(*mode->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());

  // The second game ends on the final screen too, and its last choice leaves.
  toTheFinalScreen();
  ASSERT_FALSE(HasFatalFailure());
  TakeFinalChoice(*mode->GetEnd().GetFinalScreen(), 2);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

// The pause's mouse pointer where the mouse is, (x, y) in pixels: the pixels it
// changes against a frame with the mouse away. A pointer has its tip at the mouse
// and widens below it: its lower rows hold far more of it than its upper ones.
testing::AssertionResult PointerAt(int mouseX, int mouseY) {
  g_MousePos = {mouseX, mouseY};
  const SFrame at = DrawnScreen();
  g_MousePos = {0, g_iScreenHeight - 1};
  const SFrame away = DrawnScreen();
  if (at.pixels.empty() || away.pixels.empty())
    return testing::AssertionFailure() << "no frame";
  // The mouse's pixel on the frame (the game maps the mouse through its screen size).
  const int x = mouseX * at.width / g_iScreenWidth, y = mouseY * at.height / g_iScreenHeight;
  // The pointer is a fifth of its 32 px picture's height in screen units (of 256
  // a screen); the box looked at is half as large again.
  const int size = at.height * 32 / 5 * 3 / 2 / 256;
  auto differs = [&](int px, int py) {
    return std::abs(drawn_screens::Luma(at.At(px, py)) - drawn_screens::Luma(away.At(px, py))) >= 48;
  };
  int top = -1, left = at.width, upper = 0, lower = 0;
  for (int py = y; py < std::min(at.height, y + size); ++py)
    for (int px = x; px < std::min(at.width, x + size); ++px)
      if (differs(px, py)) {
        if (top < 0)
          top = py;
        if (py - top < 4)
          left = std::min(left, px);
      }
  if (top < 0)
    return testing::AssertionFailure() << "no pointer drawn at " << x << "," << y << " on " << at.width << "x" << at.height;
  int bottom = top;
  for (int py = top; py < std::min(at.height, y + size); ++py)
    for (int px = x; px < std::min(at.width, x + size); ++px)
      if (differs(px, py))
        bottom = py;
  for (int py = top; py <= bottom; ++py)
    for (int px = x; px < std::min(at.width, x + size); ++px)
      if (differs(px, py))
        (py - top < (bottom - top + 1) / 2 ? upper : lower) += 1;
  const bool tip = top - y <= 3 && left - x <= 3;
  return (tip && lower >= 2 * upper ? testing::AssertionSuccess() : testing::AssertionFailure())
         << "pointer from " << left << "," << top << " (mouse " << x << "," << y << "), " << upper << " px in its upper half, "
         << lower << " in its lower";
}

// A visit from the world as the player sees it at each of the player's screen sizes: the meadow
// at the start, the scope open in play, the pause with the mouse pointer on its
// title, where the mouse was left steering the scope upward, and after three
// misses the end with its stamp.
using ArcheryScreens = CScreensRun<ArcheryRun>;

TEST_P(ArcheryScreens, TheMeadowTheScopeThePauseWithItsPointerAndTheStampShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CArrowWorld>(CArrowWorld::NAME, "World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "start";
  Cursor(g_iScreenWidth / 2, g_iScreenHeight / 2);
  PressNow("Menu", "Select");
  DrawAndOpen(mode);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "the scope open";
  SetDrawing(true);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ExpectPauseDrawn(DrawnScreen(), "pause");
  EXPECT_TRUE(PointerAt(g_iScreenWidth / 2, g_iScreenHeight / 12));
  PressNow("Common", "Pause");
  ASSERT_FALSE(mode->GetPause()->IsActive());
  SetDrawing(false);
  AimAndLoose(mode, 70, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
  for (int arrow = 1; arrow < 3; ++arrow) {
    Shoot(mode, 70, 0);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_REWARD; }, 10));
  Run(2);
  ExpectStampDrawn(DrawnScreen(), *mode->GetRewardPanel(), "end screen");
}

// The first round at each of the player's screen sizes, aimed as a player aims:
// the cross hairs' open middle on the bull's-eye, on the blue ring above it and on
// the white ring below it; each arrow scores the ring the middle showed.
TEST_P(ArcheryScreens, TheCrossHairsShowTheRingEachArrowScores) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CArrowWorld* mode = EnterFromTheWorldAndStart();
  ASSERT_NE(mode, nullptr);
  const float pi = 3.14159265f;
  ExpectCrossHairsShowTheRings(mode, {0}, 0);
  ExpectCrossHairsShowTheRings(mode, {2}, pi / 2);
  ExpectCrossHairsShowTheRings(mode, {4}, -pi / 2);
  EXPECT_EQ(mode->GetPoints(), 10 + 3 + 1);
}

// A round at each of the player's screen sizes, aimed as a player aims, at the
// middle of the yellow ring to one side, of the black ring to the other and of
// the blue ring up and across: at the moment the bow is let go the drawn scope
// shows its cross hairs and the target's five rings, and each arrow lands in the
// world on the point the cross hairs' middle showed (through the scope camera's
// picture, as the window shows it: within two pixels of the middle).
TEST_P(ArcheryScreens, EachArrowLandsWhereTheCrossHairsShowed) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CArrowWorld* mode = EnterFromTheWorldAndStart();
  ASSERT_NE(mode, nullptr);
  const float pi = 3.14159265f;
  const struct {
    int ring;
    float angle;
  } shots[] = {{1, 0}, {3, pi}, {2, 3 * pi / 4}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(testing::Message() << "ring " << shot.ring << " at " << shot.angle);
    DrawAndOpen(mode);
    ASSERT_FALSE(HasFatalFailure());
    const CArrowWorld::SRoundRing& round = CArrowWorld::kRings[mode->GetRound()];
    const float d = (static_cast<float>(shot.ring) + 0.5f) * round.radius / 5;
    const int arrow = mode->GetCurrentArrow();
    const SShotSeen seen =
        AimDrawAndLoose(mode, 100 * d * std::cos(shot.angle), 25 * d * std::sin(shot.angle) / round.yScale);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ScopeShowsCrossHairsAndRings(mode, seen.frame));
    EXPECT_EQ(RingUnderCrossHairs(mode, seen.frame), shot.ring);
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
    EXPECT_EQ(mode->GetRing(), shot.ring);
    // The arrow stands where it was sent, and that point shows under the middle.
    const QVec3 landed = mode->GetArrow(arrow)->GetPosition();
    const QVec3 off = landed - mode->GetHitPos();
    EXPECT_LT(Vec3Length(&off), 0.01f);
    float x = 0, y = 0;
    ASSERT_TRUE(InScope(mode, landed, seen.aimX, seen.aimY, seen.frame, &x, &y));
    const SPixelRect window = PixelRect(mode->GetScope()->GetRect(), seen.frame);
    const float cx = static_cast<float>(window.x0 + window.x1) / 2, cy = static_cast<float>(window.y0 + window.y1) / 2;
    EXPECT_LE(std::hypot(x - cx, y - cy), 2.0f) << "landed at " << x << "," << y << ", the middle at " << cx << "," << cy;
  }
  EXPECT_EQ(mode->GetPoints(), 5 + 2 + 3);
}

// The first round from the chapter page at each of the player's screen sizes,
// aimed by a script that reads the drawn frames as a player's does: it holds the
// drawn cross hairs' middle on the bull's-eye and lets go as the guide says, the
// pointer back on the screen's centre and the picture at rest. One arrow so at
// once, one after a long hold (the sway swelled wide) and one after the pointer
// was thrown from corner to corner: three bull's-eyes, the round over its target.
TEST_P(ArcheryScreens, CrossHairsHeldOnTheBullsEyeScoreItAfterALongHoldAndAFastPointer) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CArrowWorld* mode = EnterFromChapterPage();
  ASSERT_NE(mode, nullptr);
  SFrameAimer aimers[3];
  aimers[1].holdSeconds = 3;
  aimers[2].swingFrames = 16;
  const char* const names[3] = {"at once", "after a long hold", "after a fast pointer"};
  for (int arrow = 0; arrow < 3; ++arrow) {
    SCOPED_TRACE(names[arrow]);
    DrawAndOpen(mode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(mode->GetRound(), 0);
    const SFrameShot shot = HoldOnBullsEyeAndLoose(mode, aimers[arrow]);
    ASSERT_GE(shot.distance, 0) << "the bull's-eye never came under the cross hairs";
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
    EXPECT_EQ(mode->GetRing(), 0) << "let go " << shot.distance << " px off the middle";
  }
  EXPECT_EQ(mode->GetPoints(), 30);
  EXPECT_GE(mode->GetPoints(), mode->GetTargetPoints());
  // Over its target: the next round comes.
  ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 30)) << mode->GetState();
  EXPECT_EQ(mode->GetRound(), 1);
  EXPECT_EQ(mode->GetTargetPoints(), 53);
}

// The let-go with the pointer left far off the screen's centre, as a script that
// steers hard leaves it: the picture moves on in the frame the let-go is read in,
// and the arrow takes that frame's aim, which the scope still shows whole before
// it closes. On that last picture the middle of the cross hairs shows the ring
// that scores.
TEST_P(ArcheryScreens, TheScopesLastPictureShowsTheRingScoredWithThePointerLeftOff) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CArrowWorld* mode = EnterFromTheWorldAndStart();
  ASSERT_NE(mode, nullptr);
  SFrameAimer hard;
  hard.swingFrames = 12;
  hard.letGoAtCentre = false;
  hard.within = 6;
  hard.closeIn = 2;
  for (int arrow = 0; arrow < 2; ++arrow) {
    SCOPED_TRACE(arrow);
    DrawAndOpen(mode);
    ASSERT_FALSE(HasFatalFailure());
    const SFrameShot shot = HoldOnBullsEyeAndLoose(mode, hard);
    ASSERT_GE(shot.distance, 0);
    EXPECT_EQ(mode->GetScope()->GetAlpha(), 128);
    const int seen = RingUnderCrossHairs(mode, shot.last);
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
    std::printf("let go %.1f px off; last picture ring %d; scored %d\n", shot.distance, seen, mode->GetRing());
    EXPECT_EQ(seen, mode->GetRing());
  }
}

// Arrows that hit, as the player sees them from the shooting mark once the camera
// is back there (where the game puts it): on the drawn frame each arrow sits on the
// spot its ring was scored on, standing out of the face toward the shooter, not
// lying along the face beside the spot. Read as the pixels that change when the
// arrow alone is taken away: the nearest at the spot, and none further from it than
// a third of a shaft's length (12 units) laid across the face.
TEST_P(ArcheryScreens, StuckArrowsSitWhereTheyHit) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CArrowWorld* mode = EnterFromTheWorldAndStart();
  ASSERT_NE(mode, nullptr);
  const float pi = 3.14159265f;
  const struct {
    int ring;
    float angle;
  } shots[] = {{1, 0}, {3, 3 * pi / 4}};  // the round's third arrow would end the game
  for (const auto& shot : shots) {
    SCOPED_TRACE(testing::Message() << "ring " << shot.ring << " at " << shot.angle);
    DrawAndOpen(mode);
    ASSERT_FALSE(HasFatalFailure());
    const CArrowWorld::SRoundRing& round = CArrowWorld::kRings[mode->GetRound()];
    const float d = (static_cast<float>(shot.ring) + 0.5f) * round.radius / 5;
    const int index = mode->GetCurrentArrow();
    AimAndLoose(mode, 100 * d * std::cos(shot.angle), 25 * d * std::sin(shot.angle) / round.yScale);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_POINTS; }, 5));
    ASSERT_EQ(mode->GetRing(), shot.ring);
    const QVec3 hit = mode->GetHitPos();
    // Back at the shooting mark, the next arrow to come.
    ASSERT_TRUE(Wait([&] { return mode->GetState() == CArrowWorld::STATE_READY; }, 15)) << mode->GetState();
    CArrow* arrow = mode->GetArrow(index);
    const SFrame with = DrawnScreen();
    arrow->SetPosition(QVec3(0, 0, -1000));
    const SFrame without = DrawnScreen();
    arrow->SetPosition(arrow->GetPosition());
    ASSERT_FALSE(with.pixels.empty());
    ASSERT_EQ(with.pixels.size(), without.pixels.size());
    // The spot on the frame, and a shaft's length across the face, through the
    // game's camera.
    auto onFrame = [&](const QVec3& p, float* x, float* y) {
      QVec4 clip;
      Vec3TransformVec4(&clip, &p, &mode->GetCamera().GetViewProjection());
      *x = (clip.x / clip.w + 1) * 0.5f * static_cast<float>(with.width);
      *y = (1 - clip.y / clip.w) * 0.5f * static_cast<float>(with.height);
      return clip.w > 0;
    };
    CArrowGround* ground = mode->GetGround();
    QVec3 across = ground->GetTargetPoint(2) - ground->GetTargetPoint(1);
    Vec3Normalize(&across, &across);
    float hx = 0, hy = 0, sx = 0, sy = 0;
    ASSERT_TRUE(onFrame(hit, &hx, &hy));
    ASSERT_TRUE(onFrame(hit + across * 12.0f, &sx, &sy));
    ASSERT_TRUE(hx >= 0 && hx < static_cast<float>(with.width) && hy >= 0 && hy < static_cast<float>(with.height))
        << hx << "," << hy;
    const float shaft = std::hypot(sx - hx, sy - hy);
    ASSERT_GT(shaft, 6.0f) << "a shaft across the face shows " << shaft << " px long";
    // The arrow's pixels round the spot (the sky's clouds drift between the draws).
    const int reach = static_cast<int>(shaft * 2) + 8;
    float nearest = 1e9f, farthest = -1;
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(hy) - reach); y < std::min(with.height, static_cast<int>(hy) + reach); ++y)
      for (int x = std::max(0, static_cast<int>(hx) - reach); x < std::min(with.width, static_cast<int>(hx) + reach); ++x) {
        int diff = 0;
        for (int shift : {16, 8, 0})
          diff += std::abs(drawn_screens::Channel(with.At(x, y), shift) - drawn_screens::Channel(without.At(x, y), shift));
        if (diff < 48)
          continue;
        ++changed;
        const float r = std::hypot(static_cast<float>(x) + 0.5f - hx, static_cast<float>(y) + 0.5f - hy);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
      }
    ASSERT_GT(changed, 0) << "no arrow drawn near the spot " << hx << "," << hy;
    EXPECT_LE(nearest, 3.0f) << "the arrow is " << nearest << " px from the spot " << hx << "," << hy;
    EXPECT_LE(farthest, std::max(3.0f, shaft / 3)) << "the arrow reaches " << farthest << " px from the spot " << hx
                                                   << "," << hy << " (a shaft across the face: " << shaft << " px)";
  }
}

// The opening view at each of the player's screen sizes, before the first draw: the
// game's camera looks past Luna at the first target, whose yellow and blue rings
// show around its middle on the drawn frame, not hidden behind her.
TEST_P(ArcheryScreens, TheOpeningViewShowsTheTargetPastLuna) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CArrowWorld>(CArrowWorld::NAME, "World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  const SFrame frame = DrawnScreen();
  ASSERT_FALSE(frame.pixels.empty());
  const QVec3 middle = mode->GetGround()->GetTargetPoint(0);
  QVec4 clip;
  Vec3TransformVec4(&clip, &middle, &mode->GetCamera().GetViewProjection());
  ASSERT_GT(clip.w, 0) << "the target is behind the camera";
  const int x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * frame.width);
  const int y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * frame.height);
  ASSERT_TRUE(x >= 0 && x < frame.width && y >= 0 && y < frame.height) << x << "," << y;
  int yellow = 0, blue = 0;
  const int reach = frame.height / 60;
  for (int py = std::max(0, y - reach); py <= std::min(frame.height - 1, y + reach); ++py)
    for (int px = std::max(0, x - reach); px <= std::min(frame.width - 1, x + reach); ++px) {
      const uint32_t p = frame.At(px, py);
      const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255), b = static_cast<int>(p & 255);
      yellow += r > b + 80 && g > b + 60 ? 1 : 0;
      blue += b > r + 60 && b > g + 30 ? 1 : 0;
    }
  EXPECT_GE(yellow, 2) << "at " << x << "," << y;
  EXPECT_GE(blue, 2) << "at " << x << "," << y;
}

// The opening view with and without the GUI: the strip at the top left shows three
// arrows apart on its dark ground (not one pale box), and the points panel at the
// top right leaves the scene behind it in view but for the place of its numbers.
TEST_P(ArcheryScreens, TheArrowStripShowsArrowsAndThePointsPanelLetsTheSceneThrough) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CArrowWorld>(CArrowWorld::NAME, "World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  const SFrame with = DrawnScreen();
  mode->m_bShowGUI = false;
  const SFrame without = DrawnScreen();
  mode->m_bShowGUI = true;
  ASSERT_FALSE(with.pixels.empty());
  ASSERT_EQ(with.pixels.size(), without.pixels.size());
  // Boxes of the GUI's layout (x, y, width, height) on the frame, through the GUI's
  // own screen rectangles, from the left or the right edge.
  auto box = [&](float x, float y, float w, float h, bool rightEdge) {
    const float b[4] = {x, y, w, h};
    CScreenRect rect;
    CArrowWorldGUI::LayoutRect(b, rightEdge, &rect);
    return PixelRect(rect, with);
  };
  auto left = [&](float x, float y, float w, float h) { return box(x, y, w, h, false); };
  auto right = [&](float x, float y, float w, float h) { return box(x, y, w, h, true); };
  // The strip (38, 29, 175, 59): a few of its pixels are pale arrow, most its ground.
  const SPixelRect strip = left(38, 29, 175, 59);
  int pale = 0, all = 0;
  for (int y = strip.y0; y < strip.y1; ++y)
    for (int x = strip.x0; x < strip.x1; ++x, ++all)
      pale += drawn_screens::Luma(with.At(x, y)) > 150 ? 1 : 0;
  EXPECT_GT(pale * 100, all * 3) << pale << " of " << all << " px of the strip pale: no arrows";
  EXPECT_LT(pale * 100, all * 40) << pale << " of " << all << " px of the strip pale: one pale box";
  // The panel (-200, 18, 177, 84) left of its numbers: the scene shows through.
  EXPECT_FALSE(Covers(with, without, right(-190, 30, 50, 60), 0.3f)) << "the points panel hides the scene";
  // Its numbers' place stays darkened for the digits.
  EXPECT_TRUE(Covers(with, without, right(-115, 48, 80, 28), 0.3f)) << "the numbers' plate";
}

INSTANTIATE_TEST_SUITE_P(Screens, ArcheryScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

using ArcheryRunDeathTest = ArcheryRun;

// Luna without her bow (its model gone from her list) leaves archery unplayable:
// the mode's load fails although its own lists loaded, and the game stops with the
// manager's fatal error. The death test re-runs the program for the dying part, so
// no copy of the process waits on a thread it does not have.
TEST_F(ArcheryRunDeathTest, ALunaWhoDoesNotLoadFailsTheModesLoad) {
  const std::string file = s_pDir->Path() + "/QW_BigFile/ArrowWorld/Config/res_luna.xml";
  std::string list;
  {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    list.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Every line but the bow model's.
  std::string withoutBow;
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find('\n', at), list.size() - 1) + 1;
    const std::string line = list.substr(at, end - at);
    if (line.find("Type=\"Model\" Name=\"Bow\"") == std::string::npos)
      withoutBow += line;
    at = end;
  }
  ASSERT_LT(withoutBow.size(), list.size());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << withoutBow;
  Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
  FinishFade();
  SetDrawing(false);
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_pGameLogic->SwitchMode("MainMenu", CArrowWorld::NAME);
        Run(400);
      },
      testing::ExitedWithCode(OSTREL_FATAL_EXIT_CODE), "Could not load or activate minigame ArrowWorld");
  GTEST_FLAG_SET(death_test_style, style);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << list;
}

}  // namespace
