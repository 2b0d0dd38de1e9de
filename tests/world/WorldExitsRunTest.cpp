// Scripted runs over sector 1 of the sample world as a new player walks it: the
// first saved game loaded from the main menu's load page, Luna steered on the
// arrow keys with the camera the game puts behind her (no test placing her or the
// camera), the frames drawn on each player's screen. To every exit of the sector
// by its gate: the glow on the frame from afar (also along the player's guide's
// ways), the hint line inside, Select refused where the road is shut and
// travelling on where it is open, and back through the gate in sector 2; to the
// meditation spot by its sign: the sign on the frame from 20 m, the hint on the
// spot, Enter sits Luna down and the pause's leave choice takes her out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "dialog/CNotificationList.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "dialog/CWordArray.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/obj.h"
#include "support/DrawnScreens.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"
#include "world/CCompositeBoringGame.h"
#include "world/CSectorWatcher.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/worldnpc.h"
#include "world/worldsectors.h"

namespace {

constexpr float kTwentyMetres = 20 * 39.37f;
constexpr float kGlowFullFrom = 17.5f * 39.37f;

class WorldExitsRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    g_pGameLogic->SetDrawingSkipped(false);
    SetSlideShowPlayer(nullptr);
    m_pClock.reset();
    CWorldRunTest::TearDown();
  }
  std::unique_ptr<CTestClock> m_pClock = std::make_unique<CTestClock>();
  CWorld* m_pWorld = nullptr;
  bool m_bRunning = false;  // Shift held on the walks

  // The main menu, its load page and the first saved game: the world it enters.
  CWorld* LoadTheFirstSaveFromTheMainMenu() {
    if (!Manager()->LoadOrActivate("MainMenu", false) || !FinishSwitch())
      return nullptr;
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    m_pWorld = menu ? dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0)) : nullptr;
    return m_pWorld;
  }
  QVec3 Luna() const { return CWorldRunTest::Luna(m_pWorld); }
  // The first save loaded from the main menu, half a second played, then Luna on Up
  // to the middle of the green (5 s), where the guide's ways start; false after a
  // failure.
  bool LoadTheFirstSaveAndWalkToTheMiddle() {
    if (!LoadTheFirstSaveFromTheMainMenu()) {
      ADD_FAILURE() << "the first save did not load";
      return false;
    }
    for (int i = 0; i < 30; ++i)
      Hold({});
    for (int i = 0; i < 250; ++i)
      Hold({PLAT_VK_UP});
    if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
      ADD_FAILURE() << "a talk on the way to the middle";
      return false;
    }
    return true;
  }
  // The first save loaded from the main menu and half a second played, then Luna's
  // arrow among the minimap's icons; null when the game, its map or the arrow is
  // missing.
  CMiniMapIcon* LoadTheFirstSaveAndFindLunasArrow() {
    if (!LoadTheFirstSaveFromTheMainMenu())
      return nullptr;
    for (int i = 0; i < 30; ++i)
      Hold({});
    CMiniMap* map = m_pWorld->GetMiniMap();
    for (int i = 0; map && i < map->GetIconCount(); ++i)
      if (std::strcmp(map->GetIcon(i)->m_szName, "girl") == 0)
        return map->GetIcon(i);
    return nullptr;
  }

  // The walking keys toward the point as the player picks them on the screen: Up
  // away from the camera, Left and Right across, Down toward it.
  std::vector<int> StepToward(const QVec3& target) const {
    return CWorldRunTest::StepToward(Luna(), m_pWorld->GetCamera().GetPosition(), target);
  }
  // A talk that a villager starts on the way, played through: Select through the
  // lines, and at a menu Down to its last answer, which ends the talk, and Select.
  void TalkThrough() {
    CWorldRunTest::TalkThrough(m_pWorld);
  }
  // On the keys along the way points until `arrived` holds; `each` looks at every
  // tenth frame. False when Luna got no further for five seconds or never arrived.
  bool WalkAlong(const std::vector<QVec3>& way, const std::function<bool()>& arrived,
                 const std::function<void()>& each = {}) {
    size_t next = 0;
    QVec3 last = Luna();
    for (int i = 0; i < 6000; ++i) {
      if (arrived())
        return true;
      if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
        TalkThrough();
        if (HasFatalFailure())
          return false;
      }
      while (next + 1 < way.size() && Flat(Luna(), way[next]) < 60)
        ++next;
      if (each && i % 10 == 0)
        each();
      std::vector<int> keys = StepToward(way[next]);
      if (m_bRunning)
        keys.push_back(PLAT_VK_SHIFT);
      Hold(keys);
      if (i % 300 == 299) {
        if (Flat(Luna(), last) < 30) {
          ADD_FAILURE() << "Luna stands still at " << Luna().x << "," << Luna().y << " on the way to " << way[next].x
                        << "," << way[next].y;
          return false;
        }
        last = Luna();
      }
    }
    return arrived();
  }
  // Whether the camera shows the point in the middle half of the screen's width.
  bool NearTheMiddle(const QVec3& point) const {
    QVec4 clip;
    Vec3TransformVec4(&clip, &point, &m_pWorld->GetCamera().GetViewProjection());
    return clip.w > 1 && std::fabs(clip.x / clip.w) < 0.5f && std::fabs(clip.y / clip.w) < 0.9f;
  }
  bool Inside(const CSectorTrigger& exit) const {
    const QVec3 d = Luna() - exit.m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z < exit.m_fRadiusSq;
  }
  // The ground at the foot of an exit's gate, under its sensor's glow.
  static QVec3 Foot(const CSectorTrigger& exit) { return exit.m_vPosition - QVec3(0, 0, kSampleExitGlowHeight); }
  const CSectorTrigger* Exit(int destinationBit) const {
    for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
      if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == destinationBit)
        return t.get();
    return nullptr;
  }
  // A level object of the current sector whose instance name starts so.
  CObj* SectorObject(const char* prefix) const {
    const CObjList& objects = m_pWorld->GetSectorObjects(SectorIndexOfBit(m_pWorld->GetSectorBit()));
    for (auto* node = objects.GetNext(nullptr); node; node = node->next)
      if (const char* name = SObjReader::GetInstanceName(node->item);
          name && std::strncmp(name, prefix, std::strlen(prefix)) == 0)
        return node->item;
    return nullptr;
  }
  // The share of the frame's pixels that change when `show` hides the thing. Both
  // frames are drawn with the world's clock held: a frame drawn moves the clouds
  // and the sparkles on by the frame's time, which would count as the thing.
  // The frame drawn with the thing and without it (`show` hides it), the world's
  // clock held for both.
  std::pair<SFrame, SFrame> WithAndWithout(const std::function<void(bool)>& show) {
    const CFrameTime kept = m_pWorld->m_FrameTime;
    m_pWorld->m_FrameTime.dt = 0;
    SFrame with = DrawnScreen();
    show(false);
    SFrame without = DrawnScreen();
    show(true);
    m_pWorld->m_FrameTime = kept;
    return {std::move(with), std::move(without)};
  }
  float ShareSeen(const std::function<void(bool)>& show) {
    const auto [with, without] = WithAndWithout(show);
    if (with.pixels.empty() || with.pixels.size() != without.pixels.size())
      return 0;
    size_t changed = 0;
    for (size_t i = 0; i < with.pixels.size(); ++i)
      changed += with.pixels[i] != without.pixels[i] ? 1 : 0;
    return static_cast<float>(changed) / static_cast<float>(with.pixels.size());
  }
  // The share of the frame's pixels that `show` lights clearly: by 16 or more in
  // some colour channel (the world's clock held as in ShareSeen).
  float ShareLit(const std::function<void(bool)>& show) {
    const auto [with, without] = WithAndWithout(show);
    if (with.pixels.empty() || with.pixels.size() != without.pixels.size())
      return 0;
    size_t lit = 0;
    for (size_t i = 0; i < with.pixels.size(); ++i)
      for (int shift : {0, 8, 16})
        if (static_cast<int>((with.pixels[i] >> shift) & 0xFF) - static_cast<int>((without.pixels[i] >> shift) & 0xFF) >= 16) {
          ++lit;
          break;
        }
    return static_cast<float>(lit) / static_cast<float>(with.pixels.size());
  }
  // Whether the word on a yellow sign near `at` reads "EXIT" on the frame: the
  // sign's yellow found around where the camera shows `at`, its dark letters read
  // from left to right: the "E" on the left has more ink than the "T" on the
  // right, and the "T" has its bar at the top (a sign turned over or mirrored
  // shows the "T" first or its bar at the bottom).
  testing::AssertionResult ReadsExit(const SFrame& frame, const QVec3& at) {
    QVec4 clip;
    Vec3TransformVec4(&clip, &at, &m_pWorld->GetCamera().GetViewProjection());
    if (clip.w <= 1 || frame.pixels.empty())
      return testing::AssertionFailure() << "the sign is behind the camera";
    const int cx = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
    const int cy = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
    auto yellow = [&](int x, int y) {
      const uint32_t p = frame.At(x, y);
      return ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 120;
    };
    // The sign's face is the largest patch of yellow there: seen at an angle, the
    // sign's end (with its own smaller word) shows beside it past an orange rim.
    const int reach = frame.width / 6;
    const SPixelRect area{std::max(0, cx - reach), std::max(0, cy - reach / 3), std::min(frame.width, cx + reach),
                          std::min(frame.height, cy + reach / 3)};
    SPixelRect sign{frame.width, frame.height, 0, 0};
    if (area.x1 > area.x0 && area.y1 > area.y0) {
      const int aw = area.x1 - area.x0, ah = area.y1 - area.y0;
      std::vector<int> patch(static_cast<size_t>(aw) * static_cast<size_t>(ah), -1);
      size_t largest = 0;
      std::vector<std::pair<int, int>> stack;
      for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
          const size_t at = static_cast<size_t>(y - area.y0) * static_cast<size_t>(aw) + static_cast<size_t>(x - area.x0);
          if (patch[at] >= 0 || !yellow(x, y))
            continue;
          SPixelRect box{x, y, x + 1, y + 1};
          size_t count = 0;
          patch[at] = 1;
          stack.assign(1, {x, y});
          while (!stack.empty()) {
            const auto [px, py] = stack.back();
            stack.pop_back();
            ++count;
            box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px + 1), std::max(box.y1, py + 1)};
            const std::pair<int, int> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
            for (const auto& [nx, ny] : next) {
              if (nx < area.x0 || ny < area.y0 || nx >= area.x1 || ny >= area.y1)
                continue;
              const size_t n = static_cast<size_t>(ny - area.y0) * static_cast<size_t>(aw) + static_cast<size_t>(nx - area.x0);
              if (patch[n] < 0 && yellow(nx, ny)) {
                patch[n] = 1;
                stack.push_back({nx, ny});
              }
            }
          }
          if (count > largest) {
            largest = count;
            sign = box;
          }
        }
    }
    if (sign.x1 - sign.x0 < 24 || sign.y1 - sign.y0 < 8)
      return testing::AssertionFailure() << "no sign on the frame near " << cx << "," << cy;
    // The letters' ink by column, and the rows of the ink in the right quarter.
    int inkLeft = 0, inkRight = 0, first = sign.x1, last = sign.x0;
    double rightRows = 0;
    std::vector<int> columns(static_cast<size_t>(sign.x1 - sign.x0));
    for (int y = sign.y0; y < sign.y1; ++y)
      for (int x = sign.x0; x < sign.x1; ++x)
        if (drawn_screens::Luma(frame.At(x, y)) < 90) {
          ++columns[static_cast<size_t>(x - sign.x0)];
          first = std::min(first, x);
          last = std::max(last, x);
        }
    if (last - first < 12)
      return testing::AssertionFailure() << "no letters on the sign at " << sign.x0 << "," << sign.y0;
    // Seen at an angle one end of the sign is nearer and larger: the ink of each
    // quarter is measured against the face it lies on there (its yellow and its
    // ink), and the "T"'s bar against the middle of the face's rows in its quarter.
    const int quarter = (last - first + 1) / 4;
    int faceLeft = 0, faceRight = 0, rightTop = sign.y1, rightBottom = sign.y0;
    for (int y = sign.y0; y < sign.y1; ++y)
      for (int x = first; x <= last; ++x) {
        const bool ink = drawn_screens::Luma(frame.At(x, y)) < 90;
        if (!ink && !yellow(x, y))
          continue;
        if (x < first + quarter) {
          ++faceLeft;
          inkLeft += ink ? 1 : 0;
        } else if (x > last - quarter) {
          ++faceRight;
          rightTop = std::min(rightTop, y);
          rightBottom = std::max(rightBottom, y);
          if (ink) {
            ++inkRight;
            rightRows += y;
          }
        }
      }
    const double middle = 0.5 * (rightTop + rightBottom);
    const double barRow = inkRight ? rightRows / inkRight : middle;
    const double shareLeft = faceLeft ? static_cast<double>(inkLeft) / faceLeft : 0;
    const double shareRight = faceRight ? static_cast<double>(inkRight) / faceRight : 0;
    testing::AssertionResult result = shareLeft > shareRight && barRow < middle ? testing::AssertionSuccess()
                                                                                : testing::AssertionFailure();
    return result << "sign " << sign.x1 - sign.x0 << "x" << sign.y1 - sign.y0 << " at " << sign.x0 << "," << sign.y0
                  << ": ink " << inkLeft << " of " << faceLeft << " left, " << inkRight << " of " << faceRight
                  << " right, the right's ink around row " << barRow << " (its face's middle " << middle << ")";
  }
  // The share of the frame the exit's glow lights clearly (ShareLit).
  float GlowLit(const CSectorTrigger& exit) {
    auto* glowing = const_cast<CSectorTrigger*>(&exit);
    return ShareLit([&](bool on) {
      if (on)
        glowing->m_Glow.GetFader().ShowNow();
      else
        glowing->m_Glow.GetFader().HideNow();
      glowing->m_Glow.Update(0);
    });
  }
  // The largest share of the frame any one gate of the sector covers (the share of
  // pixels that change when it is hidden), and that gate's name.
  float LargestGateShare(std::string* which = nullptr) {
    float largest = 0;
    const CObjList& objects = m_pWorld->GetSectorObjects(SectorIndexOfBit(m_pWorld->GetSectorBit()));
    for (auto* node = objects.GetNext(nullptr); node; node = node->next) {
      const char* name = SObjReader::GetInstanceName(node->item);
      if (!name || std::strncmp(name, "gate_", 5) != 0)
        continue;
      const float share = ShareSeen([&](bool on) { node->item->SetVisible(on); });
      if (share > largest) {
        largest = share;
        if (which)
          *which = name;
      }
    }
    return largest;
  }
  // The largest share of the frame any one object of the sector covers (as
  // LargestGateShare), and that object's name.
  float LargestObjectShare(std::string* which = nullptr) {
    float largest = 0;
    const CObjList& objects = m_pWorld->GetSectorObjects(SectorIndexOfBit(m_pWorld->GetSectorBit()));
    for (auto* node = objects.GetNext(nullptr); node; node = node->next) {
      if (!node->item->m_bVisible)
        continue;
      const float share = ShareSeen([&](bool on) { node->item->SetVisible(on); });
      if (share > largest) {
        largest = share;
        if (which) {
          const char* name = SObjReader::GetInstanceName(node->item);
          *which = name ? name : "?";
        }
      }
    }
    return largest;
  }
  // Escape opens the world's pause menu on its first choice, Resume, and Enter
  // closes it again.
  void ExpectPauseResumedOnly(const char* where) {
    CMiniGamePause* pause = m_pWorld->GetCurrentPause();
    ASSERT_NE(pause, nullptr) << where;
    GameFrame({PLAT_VK_ESCAPE});
    ASSERT_TRUE(pause->IsActive()) << where;
    for (int i = 0; i < 10; ++i)
      Hold({});
    GameFrame({PLAT_VK_RETURN});
    for (int i = 0; i < 10 && pause->IsActive(); ++i)
      Hold({});
    EXPECT_FALSE(pause->IsActive()) << where;
  }
  // Where the hint line's words lie on a frame.
  static SPixelRect HintRect(const SFrame& frame) {
    return {frame.width * 3 / 10, frame.height * 77 / 100, frame.width * 7 / 10, frame.height * 83 / 100};
  }
  // The hint line on the frame: its words drawn over the scene, with the detail of
  // letters; the frame has no flat white or black sheet.
  static void ExpectHintDrawn(const char* what) {
    CHintMessage* hint = CHintMessage::GetInstance();
    ASSERT_TRUE(hint->IsVisible()) << what;
    const SFrame frame = DrawnScreen();
    EXPECT_TRUE(HasNoFlatRegion(frame)) << what;
    EXPECT_TRUE(HasLetterDetail(frame, HintRect(frame), 6)) << what;
    const std::string text = hint->GetText();
    hint->Hide();
    const SFrame bare = DrawnScreen();
    hint->Show(text.c_str(), false);
    for (int i = 0; i < 30; ++i)
      hint->Update(0.02f);
    EXPECT_TRUE(Covers(frame, bare, HintRect(frame), 0.04f)) << what;
  }
};

using WorldExitsScreens = CScreensRun<WorldExitsRun>;

// Nil's talk opens the road to sector 2; then each exit of sector 1 by its gate:
// sector 5's beyond the pond south-east of the village, sector 6's north-east of it,
// and sector 2's by the east edge. On the way the exit's glow shows on the frame
// more than 5 m before the gate; inside, the hint line shows the road's phrase on
// the frame; Select at a shut road leaves Luna in sector 1, at the open one it
// takes her on to sector 2.
TEST_P(WorldExitsScreens, ToEachExitOfSectorOneAndThroughTheOpenOne) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadTheFirstSaveFromTheMainMenu(), nullptr);
  ASSERT_EQ(m_pWorld->GetSectorBit(), 1);
  for (int i = 0; i < 30; ++i)
    Hold({});
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);

  // To Nil, round the west of the green, and through the talk.
  const CWorldNPC* nil = m_pWorld->GetNPCs().FindByName("Nil");
  ASSERT_NE(nil, nullptr);
  const QVec3 nilAt = nil->GetPosition();
  ASSERT_TRUE(WalkAlong({QVec3(500, 1700, 0), QVec3(600, 2100, 0), nilAt},
                        [&] { return m_pWorld->GetState() != CWorld::STATE_PLAY &&
                                     std::strcmp(m_pWorld->GetCurrentNPCName(), "Nil") == 0; }));
  TalkThrough();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(Live().IsSectorLocked(2)) << "Nil's talk opens the road to sector 2";
  // The talk's notice of the mission's step is drawn, and reads what Luna has done
  // (its final text), not the errand of asking Nil.
  {
    CQuestLogWindow* log = CDialogManager::GetInstance()->GetQuestLogWindow();
    ASSERT_NE(log, nullptr);
    const CNotificationList& notices = log->GetNotifications();
    const CQuestObjective* told = nullptr;
    for (int i = 0; i < CNotificationList::COUNT; ++i)
      if (notices.Get(i).objective && std::strcmp(notices.Get(i).objective->GetID(), "Mission1.Lake") == 0)
        told = notices.Get(i).objective;
    ASSERT_NE(told, nullptr) << "no notice of Nil's step";
    const CWordArray* shown = nullptr;
    told->Layout(log->GetMissionPage().GetFont(), 1984, 2048, &shown);
    ASSERT_NE(shown, nullptr);
    // The words as laid out, spaces aside.
    auto letters = [](std::string text) {
      text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
      return text;
    };
    std::string words;
    for (int i = 0; i < shown->GetCount(); ++i)
      words += shown->GetExpanded(i);
    EXPECT_EQ(letters(words), letters(CPhraseManager::GetInstance()->GetPhrase("Mission1LakeDone")));
  }

  // Every exit of the sector can be walked into from every side: no wall of the
  // walk mesh within 4 m of its middle, and ground all the way in.
  for (int destination : {2, 16, 32}) {
    const CSectorTrigger* exit = Exit(destination);
    ASSERT_NE(exit, nullptr) << "no exit toward sector bit " << destination;
    for (int k = 0; k < 8; ++k) {
      const float a = 0.785398f * static_cast<float>(k) + 0.3f;
      const QVec3 from = Foot(*exit) + QVec3(160 * std::cos(a), 160 * std::sin(a), 0);
      QVec3 reached;
      m_pWorld->GetPathMesh()->ClipSegment(&reached, Foot(*exit), from);
      float ground = 0;
      EXPECT_LT(Flat(reached, exit->m_vPosition), 0.5f)
          << "a wall before the exit toward " << destination << " from " << from.x << "," << from.y;
      EXPECT_NE(m_pWorld->GetPathMesh()->GetHeight(from, &ground), -1) << "no ground at " << from.x << "," << from.y;
    }
  }

  CHintMessage* hint = CHintMessage::GetInstance();
  struct SWay {
    int destination;
    std::vector<QVec3> way;  // the way points before the exit
  };
  const SWay ways[] = {{16, {QVec3(500, 1700, 0), QVec3(1300, 1200, 0)}}, {32, {}}, {2, {}}};
  for (const SWay& w : ways) {
    const CSectorTrigger* exit = Exit(w.destination);
    ASSERT_NE(exit, nullptr) << "no exit toward sector bit " << w.destination;
    SCOPED_TRACE("the exit toward sector bit " + std::to_string(w.destination));
    auto* glowing = const_cast<CSectorTrigger*>(exit);
    float glowFirstSeen = 0, litAtTwenty = -1, twentyFrom = 0;
    bool signRead = false;
    std::vector<QVec3> way = w.way;
    way.push_back(exit->m_vPosition);
    ASSERT_TRUE(WalkAlong(
        way, [&] { return Inside(*exit); },
        [&] {
          const float away = Flat(Luna(), exit->m_vPosition);
          if (!signRead && away < 450 && away > 250 && NearTheMiddle(Foot(*exit) + QVec3(0, 0, 195))) {
            EXPECT_TRUE(ReadsExit(DrawnScreen(), Foot(*exit) + QVec3(0, 0, 195)));
            signRead = true;
          }
          // Near 20 m from the gate the player stops and looks: the camera settles
          // behind her, and the glow is on the frame, a patch of pixels lit
          // clearly (by a sixteenth of full light or more) over the scene. The
          // sensors' glows fade out between 22.5 and 25 m from the camera, which
          // stands nearly 4 m behind her: 17.5 m from her they are at full light.
          if (litAtTwenty < 0 && away < kGlowFullFrom) {
            for (int i = 0; i < 60; ++i)
              Hold({});
            twentyFrom = Flat(Luna(), exit->m_vPosition);
            litAtTwenty = ShareLit([&](bool on) {
              if (on)
                glowing->m_Glow.GetFader().ShowNow();
              else
                glowing->m_Glow.GetFader().HideNow();
              glowing->m_Glow.Update(0);
            });
          }
          if (glowFirstSeen > 0 || away > 1000)
            return;
          const float seen = ShareSeen([&](bool on) {
            if (on)
              glowing->m_Glow.GetFader().ShowNow();
            else
              glowing->m_Glow.GetFader().HideNow();
            glowing->m_Glow.Update(0);
          });
          if (seen > 0.0005f)
            glowFirstSeen = Flat(Luna(), exit->m_vPosition);
        }))
        << "Luna at " << Luna().x << "," << Luna().y;
    EXPECT_GT(glowFirstSeen, 200.0f) << "the glow on the frame before the gate";
    std::printf("the glow toward sector bit %d lights %.5f of the frame from %.1f m\n", w.destination, litAtTwenty,
                twentyFrom / 39.37f);
    EXPECT_GT(litAtTwenty, 0.0006f) << "the glow on the frame from 17.5 m";
    EXPECT_TRUE(signRead) << "the gate's sign was never ahead on the way";
    for (int i = 0; i < 40; ++i)
      Hold({});
    ASSERT_TRUE(Inside(*exit)) << "she stopped in the gate";
    const bool open = !Live().IsSectorLocked(SectorIndexOfBit(w.destination) + 1);
    EXPECT_STREQ(hint->GetText(), CPhraseManager::GetInstance()->GetPhrase(open ? "sectorload1" : "sectorload2"));
    ExpectHintDrawn(open ? "Select: travel on" : "The way on is closed");
    if (open) {
      // Enter answering the pause menu's Resume inside the gate only resumes.
      ExpectPauseResumedOnly("in the open gate");
      EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "") << "Resume took her on";
    }
    GameFrame({PLAT_VK_RETURN});
    if (!open) {
      EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "") << "a shut road took her on";
      continue;
    }
    ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
    ASSERT_TRUE(FinishSwitch());
    EXPECT_EQ(m_pWorld->GetSectorBit(), w.destination);
    for (int i = 0; i < 30; ++i)
      Hold({});
    const SFrame arrived = DrawnScreen();
    EXPECT_TRUE(HasNoFlatRegion(arrived)) << "the arrival in sector 2";
  }
  ASSERT_EQ(m_pWorld->GetSectorBit(), 2) << "the open road was not taken";

  // The way back as the guide tells it: the gate back stands behind the camera
  // where she arrives; Left held until its posts are ahead, Up into its glow,
  // Enter; back in sector 1 the same to the gate east again. No gate covers much
  // of the frame on the way (a camera behind a post saw it over most of the frame).
  const CSectorTrigger* back = nullptr;
  for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
    if (t->m_iDestinationBit == 1 && (t->m_iSector1Bit == 2 || t->m_iSector2Bit == 2))
      back = t.get();
  ASSERT_NE(back, nullptr);
  float worst = 0;
  std::string worstGate;
  // Every frame while the camera is within 3 m of a gate, else every tenth.
  int frame = 0;
  auto lookAtTheGates = [&] {
    bool near = false;
    const CObjList& objects = m_pWorld->GetSectorObjects(SectorIndexOfBit(m_pWorld->GetSectorBit()));
    for (auto* node = objects.GetNext(nullptr); node; node = node->next)
      if (const char* name = SObjReader::GetInstanceName(node->item); name && std::strncmp(name, "gate_", 5) == 0) {
        QVec3 at;
        node->item->GetPosition(&at);
        near = near || Flat(at, m_pWorld->GetCamera().GetPosition()) < 120;
      }
    if (!near && frame++ % 10 != 0)
      return;
    std::string which;
    const float share = LargestGateShare(&which);
    if (share > worst) {
      worst = share;
      worstGate = which + " from " + std::to_string(Luna().x) + "," + std::to_string(Luna().y);
    }
  };
  // Left until the gate's posts are ahead, then Up until Luna stands under its
  // glow, and a moment there as the camera settles.
  auto intoTheGate = [&](const char* gateName, const CSectorTrigger& sensor) {
    CObj* gate = SectorObject(gateName);
    ASSERT_NE(gate, nullptr) << gateName;
    QVec3 posts;
    gate->GetPosition(&posts);
    posts.z += 100;
    for (int i = 0; i < 400 && !NearTheMiddle(posts); ++i) {
      Hold({PLAT_VK_LEFT});
      lookAtTheGates();
    }
    ASSERT_TRUE(NearTheMiddle(posts)) << gateName << " never came ahead";
    for (int i = 0; i < 1500 && !Inside(sensor); ++i) {
      Hold({PLAT_VK_UP});
      lookAtTheGates();
    }
    ASSERT_TRUE(Inside(sensor)) << "Luna at " << Luna().x << "," << Luna().y;
    for (int i = 0; i < 60; ++i) {
      Hold({});
      lookAtTheGates();
    }
  };
  ASSERT_NO_FATAL_FAILURE(intoTheGate("gate_s2to1", *back));
  EXPECT_STREQ(hint->GetText(), CPhraseManager::GetInstance()->GetPhrase("sectorload1"));
  GameFrame({PLAT_VK_RETURN});
  ASSERT_TRUE(FinishSwitch());
  ASSERT_EQ(m_pWorld->GetSectorBit(), 1);
  // Back in sector 1, the player makes for the gate east again.
  ASSERT_NO_FATAL_FAILURE(intoTheGate("gate_s1to2", *Exit(2)));
  std::printf("through the east gate and back: a gate covered at most %.3f of the frame (%s)\n", worst,
              worstGate.c_str());
  EXPECT_LT(worst, 0.3f) << worstGate;
}

// The player's guide's ways from the middle of the green (about 5 s on Up from the
// loaded game) to each exit of sector 1, walked on the keys: near 20 m from the
// exit the player stops, and its glow is on the frame, clearly lit over the scene;
// under it the hint line says the road is closed, from about 5.5 m before the
// posts (where the guide says). Standing there two seconds, and then beside
// each post as a player looking round the gate does, no one object (a tree's
// trunk, a post) covers 30% of the frame or more.
TEST_P(WorldExitsScreens, ByTheGuidesWaysEachGlowShowsFromTwentyMetresAndTheHintUnderIt) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_TRUE(LoadTheFirstSaveAndWalkToTheMiddle());
  const QVec3 middle = Luna();
  CHintMessage* hint = CHintMessage::GetInstance();
  struct SWay {
    int destination;
    std::vector<QVec3> way;  // the guide's landmarks on the way, from the middle
  };
  // East between Ailo and Erla, on between the pond and the second house, to the
  // near gate; past it on its south side to the far one; south to the saved games'
  // row, then east-south-east under the PLAY sign, south of the village house.
  // The player stops a moment at each landmark and looks: on the way to the far
  // gate aiming south of the near one, and beside it.
  const SWay ways[] = {{32, {QVec3(1750, 2020, 0)}},
                       {2, {QVec3(1750, 2020, 0), QVec3(2450, 1850, 0), QVec3(2900, 1800, 0)}},
                       {16, {QVec3(1030, 1460, 0), QVec3(1380, 1300, 0)}}};
  for (const SWay& w : ways) {
    const CSectorTrigger* exit = Exit(w.destination);
    ASSERT_NE(exit, nullptr);
    SCOPED_TRACE("the exit toward sector bit " + std::to_string(w.destination));
    CObj* gate = SectorObject(("gate_s1to" + std::to_string(SectorIndexOfBit(w.destination) + 1)).c_str());
    ASSERT_NE(gate, nullptr);
    QVec3 gateAt;
    gate->GetPosition(&gateAt);
    float litFrom = 0, lit = -1, hintFrom = -1;
    std::string which;
    for (const QVec3& landmark : w.way) {
      ASSERT_TRUE(WalkAlong({landmark}, [&] { return Flat(Luna(), landmark) < 60; }));
      for (int i = 0; i < 120; ++i)
        Hold({});
      const float share = LargestObjectShare(&which);
      EXPECT_LT(share, 0.3f) << which << " standing on the way, Luna at " << Luna().x << "," << Luna().y;
    }
    std::vector<QVec3> way = {exit->m_vPosition};
    ASSERT_TRUE(WalkAlong(way, [&] { return Inside(*exit) && hint->IsVisible(); }, [&] {
      if (lit < 0 && Flat(Luna(), gateAt) < kTwentyMetres) {
        for (int i = 0; i < 60; ++i)
          Hold({});
        litFrom = Flat(Luna(), gateAt);
        lit = GlowLit(*exit);
      }
    })) << "Luna at " << Luna().x << "," << Luna().y;
    hintFrom = Flat(Luna(), gateAt);
    std::printf("the glow toward sector bit %d lights %.5f of the frame from %.1f m; the hint from %.1f m\n",
                w.destination, lit, litFrom / 39.37f, hintFrom / 39.37f);
    EXPECT_GT(litFrom, kTwentyMetres - 60);
    EXPECT_GT(lit, 0.0006f) << "the glow on the frame from 20 m";
    EXPECT_GT(hintFrom, 4.5f * 39.37f) << "the hint line showed late";
    EXPECT_LT(hintFrom, 6.5f * 39.37f) << "the hint line showed early";
    // Two seconds standing where the hint shows: the camera settles behind her.
    for (int i = 0; i < 120; ++i)
      Hold({});
    ASSERT_TRUE(Inside(*exit));
    EXPECT_STREQ(hint->GetText(), CPhraseManager::GetInstance()->GetPhrase("sectorload2"));
    ExpectHintDrawn("The way on is closed");
    float share = LargestObjectShare(&which);
    EXPECT_LT(share, 0.3f) << which << " standing under the glow, Luna at " << Luna().x << "," << Luna().y;
    // Beside each post, a step in front of it, two seconds standing.
    {
      const float tx = exit->m_vPosition.x - gateAt.x, ty = exit->m_vPosition.y - gateAt.y;
      const float d = std::hypot(tx, ty);
      const QVec3 front(tx / d, ty / d, 0), side(-ty / d, tx / d, 0);
      for (float s : {-1.0f, 1.0f}) {
        const QVec3 beside = gateAt + side * (130 * s) + front * 40;
        QVec3 last = Luna();
        for (int i = 0; i < 600 && Flat(Luna(), beside) > 30; ++i) {
          Hold(StepToward(beside));
          if (i % 60 == 59) {
            if (Flat(Luna(), last) < 10)
              break;
            last = Luna();
          }
        }
        for (int i = 0; i < 120; ++i)
          Hold({});
        share = LargestObjectShare(&which);
        EXPECT_LT(share, 0.3f) << which << " beside the gate's post, Luna at " << Luna().x << "," << Luna().y;
      }
    }
    // Back to the middle the way she came.
    std::vector<QVec3> home(w.way.rbegin(), w.way.rend());
    home.push_back(middle);
    ASSERT_TRUE(WalkAlong(home, [&] { return Flat(Luna(), middle) < 60; }));
  }
}

// From where the saved game starts, a few steps north-west of the meditation spot,
// Luna runs on out north-west past the village's west side, turns with Left until
// the sign is ahead and walks back toward the spot: its sign shows on the frame
// while the spot is still more than 20 m away;
// on the keys she stands under the sign on the spot, the hint line says "Enter:
// meditate", Enter shows the meditation's tutorial once (skipped with Escape) and
// sits her down (the meditation's own pause becomes current, the panel on the
// frame); left alone the green bar ends it after about half a minute, and sat
// down again the pause's leave choice ends it.
TEST_P(WorldExitsScreens, ToTheMeditationSpotByItsSignAndOut) {
  ASSERT_TRUE(UseScreen(GetParam()));
  SkippedShow().clear();
  SetSlideShowPlayer(&SkipTutorialOnTheKeys);
  ASSERT_NE(LoadTheFirstSaveFromTheMainMenu(), nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  CCompositeBoringGame* meditation = m_pWorld->GetMeditation();
  ASSERT_TRUE(meditation && meditation->GetSpotCount() > 0);
  const QVec3 spot = meditation->GetSpot(0)->GetSpot();
  CObj* sign = SectorObject("meditatesign");
  ASSERT_NE(sign, nullptr) << "no sign over the meditation spot";
  QVec3 at;
  sign->GetPosition(&at);
  EXPECT_LT(Flat(at, spot), 1.0f) << "the sign stands over the spot";
  ASSERT_LT(Flat(Luna(), spot), kTwentyMetres / 2) << "the save starts near the spot";

  // Out north-west past the village's west side, 35 m from the spot, running.
  // Walking back toward the camera would not turn the view, so there the player
  // turns it as the guide says, holding Left until the sign is ahead, and walks
  // on toward it. Nothing is looked at on the way out and round, so those frames
  // are updated only, not drawn.
  m_bRunning = true;
  g_pGameLogic->SetDrawingSkipped(true);
  const QVec3 far(300, 2550, 0);
  ASSERT_GT(Flat(far, spot), kTwentyMetres * 1.7f);
  ASSERT_TRUE(WalkAlong({QVec3(450, 1700, 0), QVec3(250, 2040, 0), far}, [&] { return Flat(Luna(), far) < 40; }));
  m_bRunning = false;
  const QVec3 board = at + QVec3(0, 0, 184);
  for (int i = 0; i < 400 && !NearTheMiddle(board); ++i)
    Hold({PLAT_VK_LEFT});
  g_pGameLogic->SetDrawingSkipped(false);
  ASSERT_TRUE(NearTheMiddle(board)) << "the sign never came ahead, Luna at " << Luna().x << "," << Luna().y;
  const float turnedAt = Flat(Luna(), spot);
  ASSERT_GT(turnedAt, kTwentyMetres + 60) << "the sign came ahead within 20 m";
  CHintMessage* hint = CHintMessage::GetInstance();
  auto onTheSpot = [&] {
    return hint->IsVisible() && std::strcmp(hint->GetText(), "Enter: meditate") == 0;
  };
  // The frame is looked at once, as the spot comes within a little over 20 m.
  float lookedFrom = 0, shareFar = 0;
  ASSERT_TRUE(WalkAlong({spot}, onTheSpot, [&] {
    if (lookedFrom == 0 && Flat(Luna(), spot) < kTwentyMetres + 60) {
      lookedFrom = Flat(Luna(), spot);
      shareFar = ShareSeen([&](bool on) { sign->SetVisible(on); });
    }
  })) << "Luna at " << Luna().x << "," << Luna().y;
  std::printf("the sign came ahead %.1f m from the spot, %.4f of the frame from %.1f m\n", turnedAt / 39.37f,
              shareFar, lookedFrom / 39.37f);
  EXPECT_GT(lookedFrom, kTwentyMetres) << "the frame was looked at from 20 m";
  EXPECT_GT(shareFar, 0.0008f) << "the sign on the frame from 20 m";
  for (int i = 0; i < 40; ++i)  // the hint fades in
    Hold({});
  ExpectHintDrawn("Enter: meditate");
  // Enter answering the pause menu's Resume on the spot only resumes.
  ExpectPauseResumedOnly("on the meditation spot");
  for (int i = 0; i < 30; ++i)
    Hold({});
  EXPECT_FALSE(meditation->IsMeditationMode()) << "Resume started a meditation";
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  GameFrame({PLAT_VK_RETURN});
  for (int i = 0; i < 200 && !(m_pWorld->GetState() == CWorld::STATE_PLAY && meditation->IsMeditationMode()); ++i)
    Hold({});
  ASSERT_TRUE(meditation->IsMeditationMode());
  EXPECT_NE(SkippedShow().find(GetTutorialSlideShowFolder("Meditation")), std::string::npos)
      << "the meditation's tutorial shown first: '" << SkippedShow() << "'";
  for (int i = 0; i < 60; ++i)  // the white fade back in
    Hold({});
  CMiniGamePause* pause = m_pWorld->GetCurrentPause();
  ASSERT_NE(pause, m_pWorld->GetPause(CWorld::PAUSE_NORMAL));
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "meditating";

  // Left alone, as a player on the keys only leaves it (Luna's bar fills only as
  // the mouse circles), the green bar fills by itself in about half a minute and
  // ends the meditation: both bars stay on the frame a second, the green one full,
  // then the white fade takes her out to the world's own pause.
  g_pGameLogic->SetDrawingSkipped(true);
  int frames = 0;
  for (; frames < 60 * 45 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++frames)
    Hold({});
  g_pGameLogic->SetDrawingSkipped(false);
  std::printf("the meditation left alone ended after %.1f s\n", frames / 60.0);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_MEDITATION_END) << "after " << frames / 60.0 << " s";
  EXPECT_GT(frames, 60 * 25) << "the green bar filled in under 25 s";
  EXPECT_FLOAT_EQ(meditation->GetPanel().GetRival().GetFill(), 1.0f);
  EXPECT_TRUE(meditation->GetPanel().IsActive()) << "the bars left the frame at once";
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "the end of the meditation";
  for (int i = 0; i < 300 && (meditation->IsMeditationMode() || m_pWorld->GetState() != CWorld::STATE_PLAY); ++i)
    Hold({});
  ASSERT_FALSE(meditation->IsMeditationMode());
  EXPECT_EQ(m_pWorld->GetCurrentPause(), m_pWorld->GetPause(CWorld::PAUSE_NORMAL));
  // Enter on the spot sits her down again (the tutorial is not shown twice), and
  // this time the pause's leave choice ends it.
  SkippedShow().clear();
  for (int i = 0; i < 60; ++i)
    Hold({});
  GameFrame({PLAT_VK_RETURN});
  for (int i = 0; i < 200 && !(m_pWorld->GetState() == CWorld::STATE_PLAY && meditation->IsMeditationMode()); ++i)
    Hold({});
  ASSERT_TRUE(meditation->IsMeditationMode()) << "Enter on the spot after a meditation";
  EXPECT_EQ(SkippedShow(), "") << "the tutorial shown again";
  for (int i = 0; i < 60; ++i)
    Hold({});
  pause = m_pWorld->GetCurrentPause();
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_TRUE(pause->IsActive());
  GameFrame({PLAT_VK_DOWN});
  GameFrame({PLAT_VK_RETURN});
  for (int i = 0; i < 300 && (meditation->IsMeditationMode() || m_pWorld->GetState() != CWorld::STATE_PLAY); ++i)
    Hold({});
  EXPECT_FALSE(meditation->IsMeditationMode());
  EXPECT_EQ(m_pWorld->GetCurrentPause(), m_pWorld->GetPause(CWorld::PAUSE_NORMAL));
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
}

// From the first saved game Luna walks on the keys round the meditation spot's
// sign, twice, close by where its posts stood and through under its board, then
// to Nil, through his talk and on past him, the camera where the game puts it
// behind her: on every tenth frame the sign, and Nil, cover under half of the
// frame (a camera against or inside a post saw the post over most of it).
TEST_P(WorldExitsScreens, ByTheMeditationSignAndAVillagerNoOneThingFillsTheFrame) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadTheFirstSaveFromTheMainMenu(), nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  CObj* sign = SectorObject("meditatesign");
  ASSERT_NE(sign, nullptr);
  QVec3 at;
  sign->GetPosition(&at);
  std::vector<QVec3> way;
  for (int lap = 0; lap < 2; ++lap)
    for (int k = 0; k <= 8; ++k) {
      const float a = 0.785398f * static_cast<float>(k);
      way.push_back(at + QVec3(100 * std::cos(a), 100 * std::sin(a), 0));
    }
  way.push_back(at);
  way.push_back(at + QVec3(0, -250, 0));
  float worst = 0;
  QVec3 worstCamera;
  int looked = 0;
  ASSERT_TRUE(WalkAlong(way, [&] { return Flat(Luna(), way.back()) < 40; },
                        [&] {
                          const float share = ShareSeen([&](bool on) { sign->SetVisible(on); });
                          ++looked;
                          if (share > worst) {
                            worst = share;
                            worstCamera = m_pWorld->GetCamera().GetPosition();
                          }
                        }));
  std::printf("round the sign: the sign covered at most %.3f of %d frames\n", worst, looked);
  EXPECT_GT(looked, 20);
  EXPECT_LT(worst, 0.5f) << "the camera at " << worstCamera.x << "," << worstCamera.y << "," << worstCamera.z
                         << ", the sign at " << at.x << "," << at.y;

  // To Nil round the west of the green, through his talk, two seconds standing
  // where the talk leaves her, and on past him to the north.
  const CWorldNPC* nil = m_pWorld->GetNPCs().FindByName("Nil");
  ASSERT_NE(nil, nullptr);
  const QVec3 nilAt = nil->GetPosition();
  CAnimatedObj* figure = nil->GetObject();
  ASSERT_NE(figure, nullptr);
  worst = 0;
  looked = 0;
  auto lookAtNil = [&] {
    const float share = ShareSeen([&](bool on) { figure->SetVisible(on); });
    ++looked;
    if (share > worst) {
      worst = share;
      worstCamera = m_pWorld->GetCamera().GetPosition();
    }
  };
  ASSERT_TRUE(WalkAlong({QVec3(500, 1700, 0), QVec3(600, 2100, 0), nilAt},
                        [&] { return m_pWorld->GetState() != CWorld::STATE_PLAY &&
                                     std::strcmp(m_pWorld->GetCurrentNPCName(), "Nil") == 0; },
                        lookAtNil));
  TalkThrough();
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 120; ++i) {
    Hold({});
    if (i % 10 == 0)
      lookAtNil();
  }
  const QVec3 past = nilAt + QVec3(0, 300, 0);
  WalkAlong({past}, [&] { return Flat(Luna(), past) < 60; }, lookAtNil);
  std::printf("by Nil: he covered at most %.3f of %d frames\n", worst, looked);
  EXPECT_LT(worst, 0.5f) << "the camera at " << worstCamera.x << "," << worstCamera.y << "," << worstCamera.z
                         << ", Nil at " << nilAt.x << "," << nilAt.y;
}

// The signs over the talk spot and the Hit It spot, like the meditation spot's:
// from out north-west past the village's west side Luna turns with Left until
// the sign is ahead and walks toward it; a little over 20 m from it the sign is
// on the frame.
TEST_P(WorldExitsScreens, TheTalkAndPlaySignsShowFromTwentyMetres) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadTheFirstSaveFromTheMainMenu(), nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  for (const char* name : {"talksign", "playsign"}) {
    SCOPED_TRACE(name);
    CObj* sign = SectorObject(name);
    ASSERT_NE(sign, nullptr);
    QVec3 at;
    sign->GetPosition(&at);
    m_bRunning = true;
    g_pGameLogic->SetDrawingSkipped(true);
    const QVec3 far(300, 2550, 0);
    ASSERT_GT(Flat(far, at), kTwentyMetres * 1.5f);
    ASSERT_TRUE(WalkAlong({QVec3(450, 1700, 0), QVec3(250, 2040, 0), far}, [&] { return Flat(Luna(), far) < 40; }));
    m_bRunning = false;
    const QVec3 board = at + QVec3(0, 0, 184);
    for (int i = 0; i < 400 && !NearTheMiddle(board); ++i)
      Hold({PLAT_VK_LEFT});
    g_pGameLogic->SetDrawingSkipped(false);
    ASSERT_TRUE(NearTheMiddle(board)) << "the sign never came ahead";
    float from = 0, share = 0;
    ASSERT_TRUE(WalkAlong({at}, [&] { return from > 0; }, [&] {
      if (from == 0 && Flat(Luna(), at) < kTwentyMetres + 60) {
        from = Flat(Luna(), at);
        share = ShareSeen([&](bool on) { sign->SetVisible(on); });
      }
    }));
    std::printf("%s: %.4f of the frame from %.1f m\n", name, share, from / 39.37f);
    EXPECT_GT(from, kTwentyMetres);
    EXPECT_GT(share, 0.0008f) << "the sign on the frame from 20 m";
  }
}

// Luna walked on the keys toward each of eight compass points in turn, the camera
// following behind her: on the frame, the white arrow on the minimap (the frame
// where the frame with the arrow is lighter than the frame without it) has its tip, seen from its centre,
// where the camera looks in map terms (world x to the right, world y up), within
// 30 degrees.
TEST_P(WorldExitsScreens, TheMinimapArrowPointsWhereTheCameraLooks) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CMiniMapIcon* arrow = LoadTheFirstSaveAndFindLunasArrow();
  ASSERT_NE(arrow, nullptr);
  CMiniMap* map = m_pWorld->GetMiniMap();
  const float pi = 3.14159265f;
  bool north = false, south = false;  // headings seen on either side of the map's x axis
  for (int k = 0; k < 8; ++k) {
    const float heading = static_cast<float>(k) * pi / 4;
    const QVec3 toward(std::cos(heading), std::sin(heading), 0);
    for (int i = 0; i < 250; ++i) {
      if (m_pWorld->GetState() != CWorld::STATE_PLAY)
        TalkThrough();
      Hold(StepToward(Luna() + toward * 2000));
    }
    for (int i = 0; i < 40; ++i)  // the camera settles behind her
      Hold({});
    // Where the camera looks: its orientation's forward row, as the game turned it.
    const QMatrix camera = m_pWorld->GetCamera().GetOrientation();
    const float lookX = camera._21, lookY = -camera._22;  // on the map, y down
    (lookY < 0 ? north : south) = true;
    const SFrame with = DrawnScreen();
    const float size = arrow->m_fSize;
    arrow->m_fSize = 0;
    const SFrame without = DrawnScreen();
    arrow->m_fSize = size;
    ASSERT_FALSE(with.pixels.empty());
    ASSERT_EQ(with.pixels.size(), without.pixels.size());
    CScreenRect mapRect, iconRect;
    map->GetMapRect(&mapRect);
    map->GetIconRect(mapRect, *arrow, &iconRect);
    const SPixelRect place = PixelRect(iconRect, with);
    const double cx = (place.x0 + place.x1) / 2.0, cy = (place.y0 + place.y1) / 2.0;
    // The arrow is a narrow triangle: its tip is the ink farthest from the ink's
    // centre. Only the icon's own square is read (its tip lies within half the
    // icon's size of the middle): a neighbouring mark that moved between the two
    // frames would otherwise count as the arrow's ink.
    std::vector<std::pair<int, int>> ink;
    double sx = 0, sy = 0;
    const double reach = std::max(place.x1 - place.x0, place.y1 - place.y0) * 0.55;
    for (int y = std::max(0, static_cast<int>(cy - reach)); y < std::min(with.height, static_cast<int>(cy + reach)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - reach)); x < std::min(with.width, static_cast<int>(cx + reach)); ++x)
        if (drawn_screens::Luma(with.At(x, y)) > drawn_screens::Luma(without.At(x, y)) + 8) {
          ink.push_back({x, y});
          sx += x, sy += y;
        }
    ASSERT_GT(ink.size(), 20u) << "no arrow on the minimap at heading " << k * 45;
    const double mx = sx / static_cast<double>(ink.size()), my = sy / static_cast<double>(ink.size());
    double tipX = 0, tipY = 0;
    for (const auto& [x, y] : ink)
      if ((x - mx) * (x - mx) + (y - my) * (y - my) > tipX * tipX + tipY * tipY)
        tipX = x - mx, tipY = y - my;
    const double off = std::remainder(std::atan2(tipY, tipX) - std::atan2(lookY, lookX), 2 * pi) * 180 / pi;
    EXPECT_LT(std::fabs(off), 30) << "walking toward " << k * 45 << " degrees the camera looks to (" << camera._21
                                  << "," << camera._22 << "); the arrow's tip lies " << off
                                  << " degrees off that on the map";
  }
  EXPECT_TRUE(north && south) << "the camera never looked both north and south of east-west";
}

// A saved game loaded from the main menu shows Luna from behind: she looks the way
// the camera looks (her model faces against its facing row), and Up held for half
// a second walks her away from the camera at once, with no turn on the spot first.
TEST_P(WorldExitsScreens, ALoadedGameShowsLunaFromBehind) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadTheFirstSaveFromTheMainMenu(), nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  const QVec3 facing = m_pWorld->GetHeroine()->GetPart(0)->GetFacing();
  QVec3 look(-facing.x, -facing.y, 0), camera;
  m_pWorld->GetCamera().GetDirection(&camera);
  camera.z = 0;
  Vec3Normalize(&look, &look);
  Vec3Normalize(&camera, &camera);
  EXPECT_GT(Vec3Dot(&look, &camera), 0.9f) << "Luna looks (" << look.x << "," << look.y << "), the camera ("
                                           << camera.x << "," << camera.y << ")";
  const QVec3 from = Luna();
  QVec3 away = from - m_pWorld->GetCamera().GetPosition();
  away.z = 0;
  Vec3Normalize(&away, &away);
  for (int i = 0; i < 30; ++i)
    Hold({PLAT_VK_UP});
  const QVec3 moved = Luna() - from;
  EXPECT_GT(Vec3Dot(&moved, &away), 20.0f) << "half a second of Up";
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen()));
}

// The minimap as drawn: Luna's arrow covers a small part of the map (the gate dots
// and marks around her stay in sight: it spans under an eighth of the map, where
// a picture filling its icon spanned a sixth), and with Z held the enlarged map draws
// nothing along its left and bottom edges, where its picture is clear (a picture
// whose far edge bled in showed a thin line there, under the gauge).
TEST_P(WorldExitsScreens, TheMinimapsArrowIsSmallAndItsEdgesClear) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CMiniMapIcon* arrow = LoadTheFirstSaveAndFindLunasArrow();
  ASSERT_NE(arrow, nullptr);
  CMiniMap* map = m_pWorld->GetMiniMap();
  // Frames drawn with the world's clock held, so only what is hidden differs.
  const CFrameTime kept = m_pWorld->m_FrameTime;
  m_pWorld->m_FrameTime.dt = 0;
  const SFrame with = DrawnScreen();
  const float size = arrow->m_fSize;
  arrow->m_fSize = 0;
  const SFrame without = DrawnScreen();
  arrow->m_fSize = size;
  m_pWorld->m_FrameTime = kept;
  ASSERT_FALSE(with.pixels.empty());
  CScreenRect mapRect;
  map->GetMapRect(&mapRect);
  const SPixelRect mapPixels = PixelRect(mapRect, with);
  SPixelRect ink{with.width, with.height, 0, 0};
  for (int y = mapPixels.y0; y < std::min(with.height, mapPixels.y1); ++y)
    for (int x = std::max(0, mapPixels.x0); x < std::min(with.width, mapPixels.x1); ++x)
      if (with.At(x, y) != without.At(x, y))
        ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
  ASSERT_GT(ink.x1, ink.x0) << "no arrow on the minimap";
  const int mapWidth = mapPixels.x1 - mapPixels.x0;
  EXPECT_LT(std::max(ink.x1 - ink.x0, ink.y1 - ink.y0), mapWidth / 8)
      << "the arrow spans " << ink.x1 - ink.x0 << "x" << ink.y1 - ink.y0 << " px of a map " << mapWidth << " px wide";

  const int zoom = FindActionKey("Common", "Zoom");
  ASSERT_NE(zoom, 0);
  for (int i = 0; i < 60; ++i)
    Hold({zoom});
  ASSERT_GT(map->GetZoom(), 0.99f);
  m_pWorld->m_FrameTime.dt = 0;
  const SFrame zoomed = DrawnScreen();
  map->GetFader().HideNow();
  map->GetFader().UpdateValue();
  const SFrame bare = DrawnScreen();
  map->GetFader().ShowNow();
  map->GetFader().UpdateValue();
  m_pWorld->m_FrameTime = kept;
  map->GetMapRect(&mapRect);
  const SPixelRect big = PixelRect(mapRect, zoomed);
  ASSERT_GT(big.x0, 2);
  const SPixelRect left{big.x0 - 1, std::max(0, big.y0), big.x0 + 3, std::min(zoomed.height, big.y1)};
  const SPixelRect bottom{std::max(0, big.x0), big.y1 - 3, std::min(zoomed.width, big.x1), big.y1 + 1};
  EXPECT_FALSE(Covers(zoomed, bare, left, 0.05f)) << "a line along the enlarged map's left edge";
  if (bottom.y1 <= zoomed.height) {
    EXPECT_FALSE(Covers(zoomed, bare, bottom, 0.05f)) << "a line along the enlarged map's bottom edge";
  }
  for (int i = 0; i < 60; ++i)
    Hold({});
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldExitsScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
