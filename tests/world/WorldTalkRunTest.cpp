// Scripted runs over the sample game's village as a player walks it: the first
// saved game loaded from the main menu's load page, Luna steered on the arrow keys
// by the line from the game's own camera to her, around the villagers she is not
// heading for. Each villager of sector 1 talks when she walks up from the green's
// side and from the far side; after a talk she stands outside the villager's talk
// radius, and walking on the way she came (past him) or across the green starts
// no second talk; the frames on the way show no villager, tree or house from
// inside. Walking sideways turns the view as fast as the player's guide says.
// Through the open gate to sector 2 by the guide's way, Oli and Bobo stand ahead
// of the arrival, drawn with their names, and talk from two sides each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <queue>
#include <strings.h>

#include <string>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawnScreens.h"
#include "support/SolidFill.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "world/CSectorWatcher.h"
#include "world/CSoundZones.h"
#include "world/CWorld.h"
#include "world/path.h"
#include "world/worldnpc.h"

namespace {

// The talk radius: 1.5 m.
constexpr float kTalkRadius = 59.055f;

class WorldTalkRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    m_pClock.reset();
    CWorldRunTest::TearDown();
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
  }
  static CDialogManager* Dialogs() { return CDialogManager::GetInstance(); }

  // The first saved game, loaded as a player loads it: the main menu, its load
  // page, the first cloud and Select; in the world, its "WorldStart" seen.
  CWorld* LoadFirstSavedGame() {
    if (!Manager()->LoadOrActivate("MainMenu", false) || !FinishSwitch())
      return nullptr;
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    m_pWorld = menu ? dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0)) : nullptr;
    if (m_pWorld && m_pWorld->IsLoaded()) {
      CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
      Step({});
    }
    return m_pWorld;
  }
  // The first saved game loaded and in play: the village's villagers (ten or more),
  // null after a failure.
  CWorldNPCList* LoadTheVillagers() {
    if (!LoadFirstSavedGame() || m_pWorld->GetState() != CWorld::STATE_PLAY) {
      ADD_FAILURE() << "the first saved game is not in play";
      return nullptr;
    }
    CWorldNPCList& npcs = m_pWorld->GetNPCs();
    if (npcs.GetCount() < 10) {
      ADD_FAILURE() << "the village has " << npcs.GetCount() << " villagers";
      return nullptr;
    }
    return &npcs;
  }
  // A talk with the villager as a player has it: from a free place on the green's
  // side of him (`from`, where she stood) into him on the keys, and through the
  // talk to its end. Null after a failure.
  CWorldNPC* TalkWith(const char* name, QVec3* from = nullptr) {
    CWorldNPC* npc = m_pWorld->GetNPCs().FindByName(name);
    QVec3 stand;
    if (!npc || !PlaceBeside(npc, 0, &stand) || !WalkTo(stand)) {
      ADD_FAILURE() << "no way to " << name;
      return nullptr;
    }
    if (from)
      *from = Luna();
    if (WalkInto(npc) != name) {
      ADD_FAILURE() << name << " did not talk";
      return nullptr;
    }
    TalkToTheEnd();
    return HasFatalFailure() ? nullptr : npc;
  }
  QVec3 Luna() const { return CWorldRunTest::Luna(m_pWorld); }

  // One frame of the game with these keys down (0 entries are no key).
  void Step(const std::vector<int>& down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      if (key)
        Plat_SetKeyState(key, true);
    UpdateKeyboard();
    g_fFrameTime = 0.02f;
    g_fDeltaTime = 0.02f;
    g_fGameTime = g_fGameTime + 0.02f;
    m_pWorld->Update();
  }
  void Press(int key) {
    Step({key});
    Step({});
  }

  // The arrow keys a player holds to go toward the point: Luna walks relative to
  // the line from the player camera to her.
  std::vector<int> KeysToward(const QVec3& target) const {
    return StepToward(Luna(), m_pWorld->GetPlayerCamera().GetPosition(), target);
  }

  // Whether a point keeps `clear` units from every villager but `except`, and has
  // ground with no wall within 20 units.
  bool Free(float x, float y, const char* except, float clear) const {
    CWorldNPCList& npcs = m_pWorld->GetNPCs();
    for (int i = 0; i < npcs.GetCount(); ++i) {
      CWorldNPC* npc = npcs.Get(i);
      if (except && strcasecmp(npc->GetName(), except) == 0)
        continue;
      const QVec3 p = npc->GetPosition();
      if (std::hypot(p.x - x, p.y - y) < clear)
        return false;
    }
    float h = 0;
    for (const QVec3& d : {QVec3(0, 0, 0), QVec3(20, 0, 0), QVec3(-20, 0, 0), QVec3(0, 20, 0), QVec3(0, -20, 0)})
      if (m_pWorld->GetPathMesh()->GetHeight(QVec3(x + d.x, y + d.y, Luna().z), &h) == -1)
        return false;
    return true;
  }

  // A way over a grid of 25 units from Luna to the goal that keeps 100 units from
  // every villager (breadth first); empty when there is none.
  std::vector<QVec3> Way(const QVec3& goal) const {
    constexpr float kCell = 25;
    constexpr int kSide = 80;  // 2000 units around the middle of the way
    const QVec3 from = Luna();
    const float ox = (from.x + goal.x) / 2 - kSide * kCell / 2, oy = (from.y + goal.y) / 2 - kSide * kCell / 2;
    auto cell = [&](float x, float y) {
      const int i = static_cast<int>(std::lround((x - ox) / kCell)), j = static_cast<int>(std::lround((y - oy) / kCell));
      return i < 0 || j < 0 || i >= kSide || j >= kSide ? -1 : j * kSide + i;
    };
    const int start = cell(from.x, from.y), end = cell(goal.x, goal.y);
    if (start < 0 || end < 0)
      return {};
    std::vector<int> came(kSide * kSide, -2);
    std::queue<int> open;
    open.push(start);
    came[start] = -1;
    while (!open.empty() && came[end] == -2) {
      const int c = open.front();
      open.pop();
      for (const int d : {1, -1, kSide, -kSide, kSide + 1, kSide - 1, -kSide + 1, -kSide - 1}) {
        const int n = c + d;
        if (n < 0 || n >= kSide * kSide || std::abs(n % kSide - c % kSide) > 1 || came[n] != -2)
          continue;
        if (n != end && !Free(ox + (n % kSide) * kCell, oy + (n / kSide) * kCell, nullptr, 100))
          continue;
        came[n] = c;
        open.push(n);
      }
    }
    if (came[end] == -2)
      return {};
    std::vector<QVec3> way;
    for (int c = end; c >= 0; c = came[c])
      way.push_back(QVec3(ox + (c % kSide) * kCell, oy + (c / kSide) * kCell, 0));
    std::reverse(way.begin(), way.end());
    return way;
  }

  // On the keys along the way to the goal; false when Luna did not get within
  // 30 units of it, or a talk started on the way.
  bool WalkTo(const QVec3& goal) {
    const std::vector<QVec3> way = Way(goal);
    if (way.empty()) {
      ADD_FAILURE() << "no way from " << Luna().x << "," << Luna().y << " to " << goal.x << "," << goal.y;
      return false;
    }
    size_t next = 0;
    for (int i = 0; i < 4000 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i) {
      // The furthest point of the way within 60 units is the next to head for.
      while (next + 1 < way.size() && Flat(Luna(), way[next]) < 60)
        ++next;
      if (next + 1 == way.size() && Flat(Luna(), goal) < 30)
        return true;
      Step(KeysToward(way[next]));
      ++m_iFrames;
      if (m_iFrames % 40 == 0)
        ExpectNoSolidFill("on the way");
    }
    if (m_pWorld->GetState() != CWorld::STATE_PLAY)
      ADD_FAILURE() << "a talk with " << m_pWorld->GetCurrentNPCName() << " started on the way to " << goal.x << ","
                    << goal.y;
    else
      ADD_FAILURE() << "Luna stopped at " << Luna().x << "," << Luna().y << " on the way to " << goal.x << ","
                    << goal.y;
    return false;
  }

  // From where Luna stands, on the keys straight at the villager until a talk
  // starts: the name of the villager who talks, "" when none did.
  std::string WalkInto(CWorldNPC* npc) {
    for (int i = 0; i < 400 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i)
      Step(KeysToward(npc->GetPosition()));
    return m_pWorld->GetState() == CWorld::STATE_PLAY ? "" : m_pWorld->GetCurrentNPCName();
  }

  // On the keys straight to the point, as a player crosses the green: the name of
  // the villager whose talk starts on the way, "" when none does.
  std::string CrossTo(const QVec3& point) {
    for (int i = 0; i < 3000 && m_pWorld->GetState() == CWorld::STATE_PLAY && Flat(Luna(), point) >= 30; ++i) {
      Step(KeysToward(point));
      if (++m_iFrames % 40 == 0)
        ExpectNoSolidFill("crossing the green");
    }
    EXPECT_TRUE(m_pWorld->GetState() != CWorld::STATE_PLAY || Flat(Luna(), point) < 30)
        << "Luna stopped at " << Luna().x << "," << Luna().y;
    return m_pWorld->GetState() == CWorld::STATE_PLAY ? "" : m_pWorld->GetCurrentNPCName();
  }

  // The middle of the villagers.
  QVec3 Middle() const {
    CWorldNPCList& npcs = m_pWorld->GetNPCs();
    QVec3 m(0, 0, 0);
    for (int i = 0; i < npcs.GetCount(); ++i)
      m = m + npcs.Get(i)->GetPosition() * (1.0f / static_cast<float>(npcs.GetCount()));
    return m;
  }

  // The middle of the villagers' ring: the point as far from the first villager as
  // from the one halfway round and the last.
  QVec3 RingMiddle() const {
    CWorldNPCList& npcs = m_pWorld->GetNPCs();
    const QVec3 a = npcs.Get(0)->GetPosition(), b = npcs.Get(npcs.GetCount() / 2)->GetPosition(),
                c = npcs.Get(npcs.GetCount() - 1)->GetPosition();
    const float d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const float a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    return QVec3((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                 (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, a.z);
  }

  // The place `out` units from the villager, `turn` radians off the way to the
  // middle, turned a little further where another villager stands near it.
  bool PlaceBeside(CWorldNPC* npc, float turn, QVec3* stand, float out = 110) const {
    const QVec3 at = npc->GetPosition(), middle = Middle();
    const float toMiddle = std::atan2(middle.y - at.y, middle.x - at.x);
    for (int k = 0; k < 12; ++k) {
      const float a = toMiddle + turn + (k % 2 ? 1.0f : -1.0f) * 0.25f * static_cast<float>((k + 1) / 2);
      *stand = QVec3(at.x + out * std::cos(a), at.y + out * std::sin(a), at.z);
      // No wall between him and the place either.
      QVec3 clipped;
      m_pWorld->GetPathMesh()->ClipSegment(&clipped, QVec3(stand->x, stand->y, Luna().z), QVec3(at.x, at.y, Luna().z));
      if (Free(stand->x, stand->y, npc->GetName(), 110) && Flat(clipped, *stand) < 1)
        return true;
    }
    return false;
  }

  // Luna walks to the free place beside `npc` on the `side` turn from him (0: toward
  // the middle he faces), then at him on the keys, and through the talk that starts.
  // `*from` is where she walked up from; `*talked` whether he talked.
  void TalkFromTheSide(CWorldNPC* npc, float side, QVec3* from, bool* talked) {
    *talked = false;
    const std::string name = npc->GetName();
    QVec3 stand;
    ASSERT_TRUE(PlaceBeside(npc, side, &stand)) << "no free place beside " << name;
    ASSERT_TRUE(WalkTo(stand));
    *from = Luna();
    EXPECT_EQ(WalkInto(npc), name) << "walking up from " << Luna().x << "," << Luna().y;
    if (m_pWorld->GetState() == CWorld::STATE_PLAY)
      return;
    ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
    *talked = true;
  }

  // The talk played to its end: Select through the lines, the last answer (the
  // goodbye) at every menu.
  void TalkToTheEnd() {
    for (int i = 0; i < 800 && m_pWorld->GetState() != CWorld::STATE_PLAY; ++i) {
      CDialogBlock* block = Dialogs()->GetRunningBlock();
      CDialog* dialog = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
      if (!dialog)
        Step({});
      else if (dialog->IsChoosing() && dialog->GetChoices()->GetCurrent() < dialog->GetChoices()->GetCount() - 1)
        Press(PLAT_VK_DOWN);
      else
        Press(PLAT_VK_RETURN);
    }
    ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY) << "the talk with " << m_pWorld->GetCurrentNPCName()
                                                         << " did not end";
  }

  // The world's frame shows no object from inside: no one colour covers most of it.
  // Not checked while the screen fades back in after a talk (one colour by design).
  void ExpectNoSolidFill(const char* where) {
    if (!m_pWorld->GetFader().IsDone())
      return;
    const SFrame frame = DrawnScreen();
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(HasNoSolidFill(frame)) << where << ", the camera at " << m_pWorld->GetCamera().GetPosition().x
                                              << "," << m_pWorld->GetCamera().GetPosition().y << ","
                                              << m_pWorld->GetCamera().GetPosition().z << ", Luna at " << Luna().x
                                              << "," << Luna().y;
  }

  // After a talk, on the keys on past the villager the way Luna came, to 4 m
  // beyond his place, as a player walks on: the name of the villager whose talk
  // starts on the way, "" when none does. `from` is where she walked up from.
  std::string WalkPast(CWorldNPC* npc, const QVec3& from) {
    QVec3 on = npc->GetPosition() - from;
    on.z = 0;
    Vec3Normalize(&on, &on);
    const QVec3 beyond = npc->GetPosition() + on * 150;
    for (int i = 0; i < 300 && m_pWorld->GetState() == CWorld::STATE_PLAY && Flat(Luna(), beyond) >= 30; ++i) {
      Step(KeysToward(beyond));
      if (++m_iFrames % 40 == 0)
        ExpectNoSolidFill("walking on");
    }
    EXPECT_TRUE(m_pWorld->GetState() != CWorld::STATE_PLAY || Flat(Luna(), beyond) < 30)
        << "Luna stopped at " << Luna().x << "," << Luna().y;
    return m_pWorld->GetState() == CWorld::STATE_PLAY ? "" : m_pWorld->GetCurrentNPCName();
  }

  // How a player walks at a villager: on the keys toward a point `off` units to
  // the side of his middle until the view looks at it from at most 160 units away
  // (the player stops turning once the figure is about ahead), then Up only. The frames
  // from when Luna reaches him (her middle within `reach` of his) to the talk's
  // start; -1 when she never reached him, -2 when she reached him and no talk
  // started within 2 s.
  int FramesToTalkOnUp(CWorldNPC* npc, float off, float reach) {
    const QVec3 at = npc->GetPosition();
    QVec3 side(Luna().y - at.y, at.x - Luna().x, 0);
    Vec3Normalize(&side, &side);
    const QVec3 aim = at + side * off;
    auto turn = [&] {
      const QVec3 eye = m_pWorld->GetCamera().GetPosition();
      return std::remainder(std::atan2(aim.y - Luna().y, aim.x - Luna().x) - std::atan2(Luna().y - eye.y, Luna().x - eye.x),
                            6.2831853f);
    };
    for (int i = 0; i < 400 && m_pWorld->GetState() == CWorld::STATE_PLAY &&
                    (Flat(Luna(), at) > 160 || std::fabs(turn()) > 0.08f);
         ++i)
      Step(KeysToward(aim));
    int reached = -1;
    for (int i = 0; i < 400; ++i) {
      if (m_pWorld->GetState() != CWorld::STATE_PLAY)
        return reached < 0 ? 0 : i - reached;
      if (reached < 0 && Flat(Luna(), at) < reach)
        reached = i;
      if (reached >= 0 && i - reached > 100)
        break;
      Step({PLAT_VK_UP});
      if (getenv("PROBE") && i % 5 == 0) printf("  up %d flat %.1f turn %.3f\n", i, Flat(Luna(), at), turn());
    }
    return reached < 0 ? -1 : -2;
  }

  // The way the view looks across the ground: from the world's camera to Luna.
  float ViewYaw() const {
    const QVec3 eye = m_pWorld->GetCamera().GetPosition();
    return std::atan2(Luna().y - eye.y, Luna().x - eye.x);
  }
  // These keys held until the view has turned half round: the seconds it took,
  // -1 when it did not within 8 s.
  float SecondsToHalfTurn(const std::vector<int>& keys) {
    float turned = 0, last = ViewYaw();
    for (int i = 1; i <= 400; ++i) {
      Step(keys);
      const float yaw = ViewYaw();
      turned += std::remainder(yaw - last, 6.2831853f);
      last = yaw;
      if (std::fabs(turned) >= 3.14159265f)
        return static_cast<float>(i) * 0.02f;
    }
    return -1;
  }

  // From the first saved game's start to sector 2 as the player's guide tells it:
  // Nil's talk opens the road; from the middle of the green due east toward the
  // gate to sector 6, past it on its south side and on to the far gate by the
  // sector's east edge; in under its roof, and Enter. False after a failure.
  bool TravelToSectorTwo() {
    if (!TalkWith("Nil"))
      return false;
    if (Live().IsSectorLocked(2)) {
      ADD_FAILURE() << "Nil's talk left the road to sector 2 shut";
      return false;
    }
    const CSectorTrigger* gate = nullptr;
    for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
      if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 2)
        gate = t.get();
    if (!gate) {
      ADD_FAILURE() << "no exit toward sector 2";
      return false;
    }
    const QVec3 foot = gate->m_vPosition - QVec3(0, 0, kSampleExitGlowHeight);
    for (const QVec3& goal : {Middle(), QVec3(2600, 1800, 0), QVec3(3150, 1750, 0), foot})
      if (!WalkTo(goal))
        return false;
    auto inside = [&] {
      const QVec3 d = Luna() - gate->m_vPosition;
      return d.x * d.x + d.y * d.y + d.z * d.z < gate->m_fRadiusSq;
    };
    for (int i = 0; i < 40; ++i)
      Step({});
    if (!inside()) {
      ADD_FAILURE() << "Luna at " << Luna().x << "," << Luna().y << " is not under the gate's roof";
      return false;
    }
    GameFrame({PLAT_VK_RETURN});
    if (std::strcmp(g_pGameLogic->GetPendingMode(), "World") != 0 || !FinishSwitch() ||
        m_pWorld->GetSectorBit() != 2) {
      ADD_FAILURE() << "Enter under the gate did not take Luna on to sector 2";
      return false;
    }
    for (int i = 0; i < 30; ++i)
      Step({});
    return true;
  }

  // A point of the world on the frame; false behind the camera.
  bool OnFrame(const SFrame& frame, const QVec3& at, int* x, int* y) const {
    QVec4 clip;
    Vec3TransformVec4(&clip, &at, &m_pWorld->GetCamera().GetViewProjection());
    if (clip.w <= 1)
      return false;
    *x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
    *y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
    return *x >= 0 && *y >= 0 && *x < frame.width && *y < frame.height;
  }
  // The villager's figure on the frame (the pixels round its middle change when it
  // is hidden) and its name label over it (the label drawn alone lights the frame
  // above the figure's head, its middle within its own width of the head, and
  // closer to the head than the figure is tall); the world's clock held while
  // drawing.
  testing::AssertionResult FigureAndLabelDrawn(CWorldNPC* npc) {
    const CFrameTime kept = m_pWorld->m_FrameTime;
    m_pWorld->m_FrameTime.dt = 0;
    const SFrame with = DrawnScreen();
    npc->GetObject()->SetVisible(false);
    const SFrame without = DrawnScreen();
    npc->GetObject()->SetVisible(true);
    auto& label = const_cast<CNPCName&>(npc->GetLabel());
    const bool labelShown = label.IsVisible();
    const SFrame alone = DrawnScreen([&] { label.Render(nullptr); });
    m_pWorld->m_FrameTime = kept;
    if (with.pixels.empty() || with.pixels.size() != without.pixels.size() || alone.pixels.empty())
      return testing::AssertionFailure() << "no frame drawn";
    const CModel* model = npc->GetObject()->GetModel()->m_pModel;
    const float height = model ? model->m_vBoxMax.z - model->m_vBoxMin.z : 0;
    int mx, my, hx, hy, fx, fy;
    if (!OnFrame(with, npc->GetPosition() + QVec3(0, 0, height / 2), &mx, &my) ||
        !OnFrame(with, npc->GetPosition() + QVec3(0, 0, height), &hx, &hy) ||
        !OnFrame(with, npc->GetPosition(), &fx, &fy))
      return testing::AssertionFailure() << npc->GetName() << " is off the frame";
    int changed = 0;
    const int r = std::max(3, with.height / 150);
    for (int y = std::max(0, my - r); y <= std::min(with.height - 1, my + r); ++y)
      for (int x = std::max(0, mx - r); x <= std::min(with.width - 1, mx + r); ++x)
        changed += with.At(x, y) != without.At(x, y) ? 1 : 0;
    SPixelRect ink{alone.width, alone.height, 0, 0};
    for (int y = 0; y < alone.height; ++y)
      for (int x = 0; x < alone.width; ++x)
        if (drawn_screens::Luma(alone.At(x, y)) > 40)
          ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
    const bool figure = changed * 2 > (2 * r + 1) * (2 * r + 1);
    const bool over = labelShown && ink.x1 > ink.x0 && std::abs((ink.x0 + ink.x1) / 2 - hx) < ink.x1 - ink.x0 &&
                      ink.y1 <= hy + 2 && hy - ink.y1 < fy - hy;
    testing::AssertionResult result = figure && over ? testing::AssertionSuccess() : testing::AssertionFailure();
    return result << npc->GetName() << ": " << changed << " pixels of the figure round " << mx << "," << my
                  << ", the label " << (labelShown ? "shown" : "hidden") << " with its ink at " << ink.x0 << ","
                  << ink.y0 << "-" << ink.x1 << "," << ink.y1 << " over the head at " << hx << "," << hy
                  << " (the feet at " << fy << ")";
  }

  std::unique_ptr<CTestClock> m_pClock = std::make_unique<CTestClock>();
  CWorld* m_pWorld = nullptr;
  int m_iFrames = 0;
};

// Every villager of the village talks when Luna walks up to him on the keys from
// the green's side and from the far side; each talk leaves her outside his radius.
TEST_F(WorldTalkRun, EveryVillagerTalksFromTheGreenAndFromTheFarSide) {
  CWorldNPCList* npcs = LoadTheVillagers();
  ASSERT_NE(npcs, nullptr);
  for (int i = 0; i < npcs->GetCount(); ++i) {
    CWorldNPC* npc = npcs->Get(i);
    const std::string name = npc->GetName();
    for (const float side : {0.0f, 3.14159265f}) {
      SCOPED_TRACE(name + (side == 0 ? " from the green's side" : " from the far side"));
      QVec3 from;
      bool talked = false;
      ASSERT_NO_FATAL_FAILURE(TalkFromTheSide(npc, side, &from, &talked));
      if (!talked)
        continue;
      const QVec3 d = Luna() - npc->GetPosition();
      EXPECT_GE(Vec3Length(&d), kTalkRadius) << "after the talk Luna stands at " << Luna().x << "," << Luna().y;
      for (int k = 0; k < 100 && !m_pWorld->GetFader().IsDone(); ++k)
        Step({});
      ExpectNoSolidFill("after the talk");
      // On past him the way she came, then from the far side on across the green.
      EXPECT_EQ(WalkPast(npc, from), "") << "walking on past " << name;
      if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
        ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
      } else if (side != 0) {
        // Beyond the middle as far as he stands before it, less 6 m: clear of the
        // villagers on the other side, where the next walk starts.
        QVec3 across = Middle() - npc->GetPosition();
        across.z = 0;
        const float reach = Vec3Length(&across) - 4 * kTalkRadius;
        Vec3Normalize(&across, &across);
        EXPECT_EQ(CrossTo(Middle() + across * reach), "") << "from " << name << "'s talk across the green";
        if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
          ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
        }
      }
    }
  }
}

// A player seldom aims at a villager's middle: turned until his figure is about
// ahead, a third of its width to one side or the other, then Up only. From the
// green's side and from the far side, every villager of the village talks within a
// second of Luna reaching him.
TEST_F(WorldTalkRun, EveryVillagerTalksWhenWalkedAtOnUpOffHisMiddle) {
  CWorldNPCList* npcs = LoadTheVillagers();
  ASSERT_NE(npcs, nullptr);
  for (int i = 0; i < npcs->GetCount(); ++i) {
    CWorldNPC* npc = npcs->Get(i);
    const std::string name = npc->GetName();
    const CModel* model = npc->GetObject()->GetModel()->m_pModel;
    ASSERT_NE(model, nullptr);
    const float width = model->m_vBoxMax.x - model->m_vBoxMin.x;
    // The two sides in turn: the walk round to the other side takes Luna clear of
    // him, so that he talks again.
    for (const float off : {width / 3, -width / 3}) {
      for (const float side : {0.0f, 3.14159265f}) {
        SCOPED_TRACE(name + (side == 0 ? " from the green's side" : " from the far side") +
                     (off > 0 ? ", aimed left of his middle" : ", aimed right of his middle"));
        QVec3 stand;
        ASSERT_TRUE(PlaceBeside(npc, side, &stand, 250)) << "no free place beside " << name;
        ASSERT_TRUE(WalkTo(stand));
        // Reaching him: her figure at his, her middle within his width and hers.
        const int frames = FramesToTalkOnUp(npc, off, width / 2 + 10);
        EXPECT_GE(frames, 0) << (frames == -1 ? "Luna never reached " : "no talk after Luna reached ") << name
                             << ", at " << Luna().x << "," << Luna().y;
        EXPECT_LE(frames, 50) << "the talk started " << frames * 0.02f << " s after Luna reached " << name;
        if (m_pWorld->GetState() == CWorld::STATE_PLAY)
          continue;
        EXPECT_EQ(m_pWorld->GetCurrentNPCName(), name);
        ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
        for (int k = 0; k < 100 && !m_pWorld->GetFader().IsDone(); ++k)
          Step({});
      }
    }
  }
}

using WorldTalkScreens = CScreensRun<WorldTalkRun>;

// The villagers a player met crossing the green: after each talk Luna turns and
// walks straight across the green to its far side on the keys, and no talk starts
// on the way; no frame on the way is one colour.
TEST_P(WorldTalkScreens, AfterATalkLunaCrossesTheGreenWithoutASecondTalk) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  for (const char* name : {"Erla", "Atli", "Joe"}) {
    SCOPED_TRACE(name);
    CWorldNPC* npc = TalkWith(name);
    ASSERT_NE(npc, nullptr);
    // Across the middle, as far beyond it as the villager stands before it, less
    // the talk radius and a step.
    const QVec3 middle = Middle(), at = npc->GetPosition();
    QVec3 across = middle - at;
    across.z = 0;
    const float reach = Vec3Length(&across) - 2 * kTalkRadius;
    Vec3Normalize(&across, &across);
    EXPECT_EQ(CrossTo(middle + across * reach), "") << "from " << name << "'s talk across the green";
    if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
      ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
    }
  }
}

// What players met most: walked up to a villager, after the talk they walked on
// the way they were going, and the same villager talked again ("Back already?") at
// the first steps, as the camera still looks toward him. Now he keeps quiet while
// she walks on past him; once she is clear of him, walking back into him starts
// his talk again.
TEST_P(WorldTalkScreens, WalkingOnPastAVillagerAfterHisTalkStartsNoSecondTalk) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  for (const char* name : {"Erla", "Atli", "Joe"}) {
    SCOPED_TRACE(name);
    QVec3 from;
    CWorldNPC* npc = TalkWith(name, &from);
    ASSERT_NE(npc, nullptr);
    const QVec3 at = npc->GetPosition();
    EXPECT_EQ(WalkPast(npc, from), "") << "walking on past " << name;
    ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
    EXPECT_FALSE(Dialogs()->IsBusy());
    EXPECT_GT(Flat(Luna(), at), 2 * kTalkRadius) << "Luna did not walk on past " << name;
    // Clear of him, she walks back into him and he talks again.
    EXPECT_EQ(WalkInto(npc), name) << "walking back into " << name;
    if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
      ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
    }
  }
}

// The player's guide: from the loaded game, about 5 s on Up brings Luna to the
// middle of the green (the middle of the villagers' ring) with no talk on the way;
// there, walking sideways swings the camera round behind her, a half turn in about
// 4 s walking and 2.5 s running; walking toward the camera in the open only lets
// the view drift (Luna keeps a few degrees off the camera's line, and the camera
// swings after her).
TEST_F(WorldTalkRun, UpToTheMiddleOfTheGreenAndTheViewTurnsAsFastAsTheGuideSays) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  for (int i = 0; i < 250; ++i)
    Step({PLAT_VK_UP});
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY) << "a talk with " << m_pWorld->GetCurrentNPCName();
  EXPECT_LT(Flat(Luna(), RingMiddle()), 100) << "Luna at " << Luna().x << "," << Luna().y;
  for (int i = 0; i < 50; ++i)
    Step({});
  const float walking = SecondsToHalfTurn({PLAT_VK_LEFT});
  EXPECT_GE(walking, 3.2f);
  EXPECT_LE(walking, 4.6f);
  for (int i = 0; i < 50; ++i)
    Step({});
  const float running = SecondsToHalfTurn({PLAT_VK_SHIFT, PLAT_VK_RIGHT});
  EXPECT_GE(running, 2.0f);
  EXPECT_LE(running, 3.0f);
  for (int i = 0; i < 50; ++i)
    Step({});
  // Down: Luna turns round on the spot, then walks toward the camera; in 1.5 s the
  // view drifts less than a quarter of what Left turns it in that time (about 1 rad).
  const float before = ViewYaw();
  for (int i = 0; i < 75; ++i)
    Step({PLAT_VK_DOWN});
  EXPECT_LT(std::fabs(std::remainder(ViewYaw() - before, 6.2831853f)), 0.3f);
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
}

// A blind player's road to a crash: the saved game loaded from the main menu,
// Luna on the keys into the village's sound zone, whose loop goes on as the talks'
// music; talks with Hoka and Ket; then the pause menu's "Quit to the main menu?"
// and Yes. The main menu comes, with the talks' music channel given up; the same
// game goes on from its load page into the zone, and quits again.
TEST_F(WorldTalkRun, QuitToTheMainMenuWhileASoundZoneLoopsTwice) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
    ASSERT_EQ(m_pWorld->GetSoundZones().GetZoneCount(), 1);
    CSoundZone* zone = m_pWorld->GetSoundZones().GetZone(0);
    ASSERT_TRUE(WalkTo(zone->GetPosition()));
    for (int i = 0; i < 50 && !zone->IsPlaying(); ++i)
      Step(KeysToward(zone->GetPosition()));
    ASSERT_TRUE(zone->IsPlaying()) << "Luna at " << Luna().x << "," << Luna().y;
    EXPECT_EQ(Dialogs()->GetMusicSound(), zone->GetSound()->m_pSound);
    for (const char* name : {"Hoka", "Ket"})
      ASSERT_NE(TalkWith(name), nullptr);
    ASSERT_TRUE(zone->IsPlaying()) << "no zone fades the loop out in the village";
    CMainMenu* menu = PauseToMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Dialogs()->GetMusicSound(), nullptr);
    EXPECT_EQ(Dialogs()->GetMusicBuffer(), -1);
    if (round == 2)
      break;
    m_pWorld = dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0));
    ASSERT_TRUE(m_pWorld && m_pWorld->IsLoaded());
    Step({});
  }
}

// Oli and Bobo stand in sector 2, a few metres ahead of where Luna arrives through
// the open gate from the village: the first saved game loaded from the main menu,
// Nil's talk and the guide's way to the gate east, Enter there. At the arrival
// both villagers are on the frame with their names over their heads; each talks
// when Luna walks into him from two sides (from between the two and from the far
// side), and after each talk she walks on past him with no second talk.
TEST_P(WorldTalkScreens, OliAndBoboTalkAheadOfTheArrivalInSectorTwo) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  ASSERT_TRUE(TravelToSectorTwo());
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  const QVec3 arrival = Luna();
  for (const char* name : {"Oli", "Bobo"}) {
    CWorldNPC* npc = m_pWorld->GetNPCs().FindByName(name);
    ASSERT_NE(npc, nullptr) << name << " stands nowhere in sector 2";
    const float away = Flat(npc->GetPosition(), arrival);
    EXPECT_GT(away, 2 * kTalkRadius) << name;
    EXPECT_LT(away, 400.0f) << name << " stands " << away / 39.37f << " m from the arrival";
    EXPECT_TRUE(FigureAndLabelDrawn(npc)) << "seen from the arrival";
  }
  for (const char* name : {"Oli", "Bobo"}) {
    CWorldNPC* npc = m_pWorld->GetNPCs().FindByName(name);
    ASSERT_NE(npc, nullptr);
    for (const float side : {0.0f, 3.14159265f}) {
      SCOPED_TRACE(std::string(name) + (side == 0 ? " from between the two" : " from the far side"));
      QVec3 from;
      bool talked = false;
      ASSERT_NO_FATAL_FAILURE(TalkFromTheSide(npc, side, &from, &talked));
      if (!talked)
        continue;
      for (int k = 0; k < 100 && !m_pWorld->GetFader().IsDone(); ++k)
        Step({});
      EXPECT_EQ(WalkPast(npc, from), "") << "walking on past " << name;
      if (m_pWorld->GetState() != CWorld::STATE_PLAY) {
        ASSERT_NO_FATAL_FAILURE(TalkToTheEnd());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldTalkScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
