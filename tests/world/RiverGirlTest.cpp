// The river girl on a fixed dt: states and clips, the command queue's start and pop
// rules, walking, turns that never overshoot, jumps that end on their target with
// the side's clip and offset, balance for one update, fall and sink 1.5 s past
// their clips, clearing, and the fatal states; the composite dressed from the cloth
// files, listed and drawn part by part.
#include "world/CCompositeRiverGirl.h"
#include "world/CRiverGirl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "game/CFrameTime.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/GameShaders.h"
#include "tests/world/GirlTestSupport.h"
#include "tools/formats/ClothFiles.h"

namespace {

constexpr float kPi = 3.14159265f;
const QVec3 kOffsetA(0, -30, 5);
const QVec3 kOffsetB(10, -30, 0);

class RiverGirl : public CGirlWorld {
 protected:
  void SetUp() override {
    CGirlWorld::SetUp();
    for (int i = 0; i < 32; ++i)
      m_afCurve[i] = i / 32.0f;
  }
  static std::vector<std::string> RiverClips() {
    return {"luna_rbreathe",  "luna_jump1",     "luna_jump2",    "luna_rightfall", "luna_leftfall", "luna_rightsink",
            "luna_leftsink", "luna_balance1", "luna_balance2", "luna_balance3"};
  }
  // Luna's model with the world clips (for "luna_walk") and the river clips, one
  // second long unless `frames` says otherwise.
  void LoadRiver(const std::map<std::string, int>& frames = {}, bool headMotion = false, bool komi = false) {
    LoadGirl({}, {}, komi);
    std::vector<SResEntry> entries;
    for (const std::string& name : RiverClips()) {
      if (headMotion && (name == "luna_jump1" || name == "luna_jump2")) {
        HeadClip(name, name == "luna_jump1" ? QVec3(0, -30, 65) : QVec3(10, -30, 60), entries);
        continue;
      }
      auto f = frames.find(name);
      Clip("World\\Models\\luna0\\", name, f == frames.end() ? 30 : f->second, name == "luna_rbreathe", entries);
    }
    List("World\\Config\\res_river.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res_river.xml"));
  }
  // A one-second jump clip carrying the head from its rest place (0, 0, 60) to `end`
  // at an even pace.
  void HeadClip(const std::string& name, const QVec3& end, std::vector<SResEntry>& entries) const {
    SBanFile a;
    a.frameCount = 30;
    SBanChannel c;
    c.bone = "__BONE__Bip01 Head";
    c.restPosition = QVec3(0, 0, 60);
    c.positions = {{0, QVec3(0, 0, 60)}, {29, end}};
    a.channels = {c};
    const std::string file = "World\\Models\\luna0\\" + name + ".ban";
    Data(file, WriteBan(a));
    entries.push_back({"Anim", name, file, {{"Repeat", "false"}}});
  }
  std::unique_ptr<CRiverGirl> Make() {
    return std::make_unique<CRiverGirl>(kModel, kOffsetA, kOffsetB, 32, m_afCurve);
  }
  static void Step(CRiverGirl& girl, float dt = 0.1f) {
    g_fGameTime = g_fGameTime + dt;
    CFrameTime t;
    t.dt = dt;
    girl.Update(&t);
  }
  static CAnimationTrack* Track(CRiverGirl& girl, CAnimator* clip) { return girl.GetModel()->FindTrack(clip); }
  static QVec3 Walking(const CRiverGirl& girl) { return -girl.GetFacing(); }

  float m_afCurve[32];
};

TEST_F(RiverGirl, StartsIdleBreathingWithItsOwnControllerAndNoMipFilter) {
  LoadRiver();
  auto girl = Make();
  EXPECT_EQ(girl->m_strName, "RiverGirl");
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  EXPECT_TRUE(girl->m_bNoMipFilter);
  EXPECT_TRUE(girl->GetModel()->m_bKeepTracks);
  EXPECT_NE(dynamic_cast<CRiverGirlCtrl*>(girl->m_pController), nullptr);
  EXPECT_EQ(girl->GetModel()->m_tracks.GetCount(), 11);
  for (CTrackList::Node* n = girl->GetModel()->m_tracks.GetHead(); n; n = n->next)
    EXPECT_EQ(n->item->IsPaused(), n->item->GetAnimator() != girl->m_pBreathe);
  EXPECT_TRUE(girl->IsQueueEmpty());
  Step(*girl);  // an empty queue does nothing
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
}

TEST_F(RiverGirl, MoveWalksTwoMetresASecondThenIdles) {
  LoadRiver();
  auto girl = Make();
  girl->AddMove(0);
  girl->AddMove(-2);
  EXPECT_TRUE(girl->IsQueueEmpty());
  girl->AddMove(1);
  EXPECT_EQ(girl->GetQueueCount(), 1);
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_WALK);
  EXPECT_FALSE(Track(*girl, girl->m_pWalk)->IsPaused());
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pWalk)->GetFadeRate(), 4);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), -5);
  Step(*girl);
  EXPECT_NEAR(girl->GetModel()->m_vPosition.y, -7.874f, 1e-4f);  // along minus the facing axis
  int steps = 1;
  while (!girl->IsQueueEmpty() && steps < 20) {
    Step(*girl);
    ++steps;
  }
  // 39.37 inches at 7.874 a step: five or six steps, then the popping update.
  EXPECT_GE(steps, 6);
  EXPECT_LE(steps, 7);
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 5);
  EXPECT_FLOAT_EQ(girl->m_vPosition.y, girl->GetModel()->m_vPosition.y);
}

// Turns end exactly on their angle whatever the dt; tiny turns end at once; a
// timed left turn turns left; no time turns in one update.
TEST_F(RiverGirl, TurnsNeverOvershootAndTinyTurnsEndAtOnce) {
  LoadRiver();
  const struct {
    float angle, seconds;  // seconds < 0: the plain turn
    int updates;           // updates until the queue is empty
  } cases[] = {{0.00005f, -1, 1}, {kPi / 2, -1, 5}, {-kPi / 2, -1, 5}, {-1.0f, 0.5f, 3}, {0.7f, 0, 2}};
  for (const auto& c : cases) {
    auto girl = Make();
    if (c.seconds < 0)
      girl->AddTurn(c.angle);
    else
      girl->AddTurnTimed(c.angle, c.seconds);
    EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE) << c.angle;  // queued alone: no clip change
    int updates = 0;
    float previous = 0;
    while (!girl->IsQueueEmpty() && updates < 50) {
      Step(*girl, 0.3f);
      ++updates;
      const QVec3 w = Walking(*girl);
      const float turned = std::atan2(w.x, -w.y);  // from (0, -1) toward +x
      EXPECT_LE(std::fabs(turned), std::fabs(c.angle) + 1e-5f) << c.angle;
      EXPECT_GE(std::fabs(turned), previous - 1e-6f) << c.angle;
      previous = std::fabs(turned);
    }
    EXPECT_EQ(updates, c.updates) << c.angle;
    const QVec3 w = Walking(*girl);
    const float expected = std::fabs(c.angle) < 0.0001f ? 0 : c.angle;
    EXPECT_NEAR(std::atan2(w.x, -w.y), expected, 2e-4f) << c.angle;
  }
}

TEST_F(RiverGirl, TurnTowardFacesTheDirectionWithTheSignOfTheRightAxis) {
  LoadRiver();
  const struct {
    QVec3 direction;
    float angle;
  } cases[] = {{QVec3(1, 0, 0), kPi / 2}, {QVec3(-3, 0, 0), -kPi / 2}, {QVec3(0, -1, 0), 0},
               {QVec3(0, 1, 0), kPi},     {QVec3(1, -1, 0), kPi / 4}};
  for (const auto& c : cases) {
    auto girl = Make();
    EXPECT_NEAR(girl->TurnToward(c.direction), c.angle, 1e-4f) << c.angle;
    for (int i = 0; i < 40 && !girl->IsQueueEmpty(); ++i)
      Step(*girl);
    QVec3 want;
    Vec3Normalize(&want, &c.direction);
    const QVec3 w = Walking(*girl);
    EXPECT_NEAR(w.x, want.x, 1e-3f) << c.angle;
    EXPECT_NEAR(w.y, want.y, 1e-3f) << c.angle;
  }
}

// A turn that becomes the head after another command switches to the turning
// state: breathing fading in at 0.1.
TEST_F(RiverGirl, TurnAfterAMoveFadesBreathingInSlowly) {
  LoadRiver();
  auto girl = Make();
  girl->AddMove(0.1f);
  girl->AddTurn(1);
  Step(*girl);  // 3.937 inches: walked in one step
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_WALK);
  Step(*girl);  // the move pops, the turn becomes the head
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_TURNING);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 0.1f);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pWalk)->GetFadeRate(), -5);
}

// s < 0 (the target to the right of the walk) takes the second clip and offset B;
// s >= 0 the first and offset A. The figure follows the curve and lands exactly on
// the target.
TEST_F(RiverGirl, JumpPicksItsSideFollowsTheCurveAndEndsOnTheTarget) {
  LoadRiver();
  const struct {
    QVec3 target;
    int side;
  } cases[] = {{QVec3(50, -100, 3.3f), 1}, {QVec3(-50, -100, -2.1f), 0}, {QVec3(0, -77.7f, 0), 0}};
  for (const auto& c : cases) {
    auto girl = Make();
    girl->SetPosition(QVec3(0.5f, 0.25f, 0));
    const float duration = girl->AddJump(c.target);
    EXPECT_FLOAT_EQ(duration, 1.0f);
    EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_JUMP);
    EXPECT_EQ(girl->GetJumpSide(), c.side);
    EXPECT_FALSE(Track(*girl, girl->m_apJump[c.side])->IsPaused());
    EXPECT_TRUE(Track(*girl, girl->m_apJump[1 - c.side])->IsPaused());
    auto* jump = static_cast<CRiverGirl::CJumpCommand*>(girl->GetHeadCommand());
    const QVec3 arc = c.target - QVec3(0.5f, 0.25f, 0) - (c.side ? kOffsetB : kOffsetA);
    EXPECT_NEAR(jump->GetArc().x, arc.x, 1e-4f);
    EXPECT_NEAR(jump->GetArc().y, arc.y, 1e-4f);
    EXPECT_NEAR(jump->GetArc().z, arc.z, 1e-4f);
    Step(*girl, 0.25f);  // a quarter: sample 8 of 32
    const QVec3 p = girl->GetModel()->m_vPosition;
    EXPECT_NEAR(p.x, 0.5f + arc.x * 0.25f, 1e-4f);
    EXPECT_NEAR(p.y, 0.25f + arc.y * 0.25f, 1e-4f);
    int updates = 1;
    while (!girl->IsQueueEmpty() && updates < 20) {
      Step(*girl, 0.25f);
      ++updates;
    }
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(girl->GetModel()->m_vPosition, c.target);
    EXPECT_EQ(girl->m_vPosition, c.target);
    EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  }
}

// A jump queued behind a move starts from where the move ended.
TEST_F(RiverGirl, QueuedJumpStartsWhereTheFigureIsWhenItsTurnComes) {
  LoadRiver();
  auto girl = Make();
  girl->AddMove(0.3f);  // 11.811 inches: two steps
  const QVec3 target(-10, -60, 0);
  girl->AddJump(target);
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_WALK);
  for (int i = 0; i < 3; ++i)
    Step(*girl);
  ASSERT_EQ(girl->GetState(), CRiverGirl::STATE_JUMP);
  auto* jump = static_cast<CRiverGirl::CJumpCommand*>(girl->GetHeadCommand());
  EXPECT_NEAR(jump->GetStart().y, -2 * 7.874f, 1e-3f);
  for (int i = 0; i < 30 && !girl->IsQueueEmpty(); ++i)
    Step(*girl, 0.07f);
  EXPECT_EQ(girl->GetModel()->m_vPosition, target);
}

// A balance lasts one update; its clip keeps playing under the next command until
// that command's pop changes the state.
TEST_F(RiverGirl, BalanceLastsOneUpdateAndItsClipPlaysOn) {
  LoadRiver();
  auto girl = Make();
  girl->AddBalance(2);
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_BALANCE);
  EXPECT_EQ(girl->GetBalanceIndex(), 2);
  EXPECT_FALSE(Track(*girl, girl->m_apBalance[2])->IsPaused());
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_apBalance[2])->GetFadeRate(), 4);
  girl->AddMove(0.1f);
  Step(*girl);
  EXPECT_EQ(girl->GetQueueCount(), 1);
  EXPECT_EQ(girl->GetHeadCommand()->GetType(), CRiverGirl::CMD_MOVE);
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_BALANCE);
  EXPECT_TRUE(Track(*girl, girl->m_pWalk)->IsPaused());
  Step(*girl);
  Step(*girl);
  EXPECT_TRUE(girl->IsQueueEmpty());
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  for (CAnimator* clip : girl->m_apBalance)
    EXPECT_FLOAT_EQ(Track(*girl, clip)->GetFadeRate(), -5);
}

// Fall and sink end 1.5 s after their clip; queued first they play their clip.
TEST_F(RiverGirl, FallAndSinkEndOneAndAHalfSecondsAfterTheirClip) {
  LoadRiver({{"luna_leftfall", 60}, {"luna_rightsink", 45}});
  const QVec3 reference(7, 8, 9);
  const struct {
    bool sink;
    int index;
    int steps;  // 0.5 s steps until done: (clip + 1.5) / 0.5
  } cases[] = {{false, 1, 7}, {false, 0, 5}, {true, 0, 6}, {true, 1, 5}};
  for (const auto& c : cases) {
    auto girl = Make();
    if (c.sink)
      girl->AddSink(c.index, &reference);
    else
      girl->AddFall(c.index);
    EXPECT_EQ(girl->GetState(), c.sink ? CRiverGirl::STATE_SINK : CRiverGirl::STATE_FALL);
    CAnimator* clip = c.sink ? girl->m_apSink[c.index] : girl->m_apFall[c.index];
    EXPECT_FALSE(Track(*girl, clip)->IsPaused());
    for (int i = 0; i < c.steps; ++i) {
      Step(*girl, 0.5f);
      EXPECT_FALSE(girl->IsQueueEmpty()) << c.sink << c.index << " step " << i;
    }
    if (c.sink) {
      EXPECT_EQ(girl->GetModel()->m_vPosition, QVec3(7, 8, 17));
    }
    Step(*girl, 0.5f);
    EXPECT_TRUE(girl->IsQueueEmpty()) << c.sink << c.index;
    EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  }
}

TEST_F(RiverGirl, ClearQueueDropsEverythingAndBreathes) {
  LoadRiver();
  auto girl = Make();
  girl->AddFall(0);
  girl->AddMove(3);
  girl->AddJump(QVec3(0, -50, 0));
  girl->ClearQueue();
  EXPECT_TRUE(girl->IsQueueEmpty());
  EXPECT_EQ(girl->GetState(), CRiverGirl::STATE_IDLE);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_apFall[0])->GetFadeRate(), -5);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 5);
  Step(*girl);
  EXPECT_EQ(girl->GetModel()->m_vPosition, QVec3(0, 0, 0));
}

using RiverGirlDeathTest = RiverGirl;

TEST_F(RiverGirlDeathTest, UnknownStateAndSinkWithoutReferenceAreFatal) {
  LoadRiver();
  auto girl = Make();
  EXPECT_DEATH(girl->SetState(0), "Unknown river girl state passed: 0");
  EXPECT_DEATH(girl->SetState(8), "Unknown river girl state passed: 8");
  girl->AddSink(1, nullptr);
  EXPECT_DEATH(Step(*girl), "Reference pos for proper sinking not found!");
}

// ---- jump data ----

TEST_F(RiverGirl, JumpDataFollowsTheHeadThroughBothClips) {
  LoadRiver({}, true);
  const CCompositeRiverGirl::SJumpData data = CCompositeRiverGirl::MeasureJumps(kModel);
  EXPECT_NEAR(data.offsetA.x, 0, 1e-3f);
  EXPECT_NEAR(data.offsetA.y, -30, 0.5f);
  EXPECT_NEAR(data.offsetA.z, 5, 0.1f);
  EXPECT_NEAR(data.offsetB.x, 10, 0.2f);
  EXPECT_NEAR(data.offsetB.y, -30, 0.5f);
  EXPECT_NEAR(data.offsetB.z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(data.curve[0], 0);
  for (int i = 1; i < CCompositeRiverGirl::kCurveCount; ++i) {
    EXPECT_GT(data.curve[i], data.curve[i - 1]) << i;
    EXPECT_NEAR(data.curve[i], i / 32.0f, 0.04f) << i;  // an even pace
  }
}

// Clips that leave the head where it is (only the spine moves) pace the jump
// evenly instead of dividing by a zero displacement.
TEST_F(RiverGirl, JumpClipsWithoutHeadMotionGiveTheLinearCurve) {
  LoadRiver();
  const CCompositeRiverGirl::SJumpData data = CCompositeRiverGirl::MeasureJumps(kModel);
  EXPECT_EQ(data.offsetA, QVec3(0, 0, 0));
  for (int i = 0; i < CCompositeRiverGirl::kCurveCount; ++i)
    EXPECT_FLOAT_EQ(data.curve[i], i / 32.0f) << i;
}

TEST_F(RiverGirlDeathTest, BodyModelWithoutAHeadBoneIsFatalAndNamesIt) {
  LoadRiver();
  SBmoModel m;
  m.name = "headless";
  m.bones = {BmoBone("__BONE__Bip01 Spine1", 0, 0, 40)};
  SBmoMesh mesh;
  mesh.material = "Skin";
  mesh.palette = {0};
  const uint8_t bytes[4] = {255, 0, 0, 0};
  BmoAddBox(mesh, -8, -5, 0, 8, 5, 60, bytes);
  m.meshes = {mesh};
  Data("World\\Models\\luna0\\headless.bmo", WriteBmo(m, 0x0202));
  EXPECT_DEATH(CCompositeRiverGirl::MeasureJumps("World\\Models\\luna0\\headless"),
               "Bone __BONE__Bip01 Head not found in World.Models.luna0.headless");
}

// ---- composite ----

// Seven parts on the same model in lock step; the pet on part 0's spine.
TEST_F(RiverGirl, CompositeGivesEveryPartTheSameCommands) {
  LoadRiver({}, true, true);
  CCompositeRiverGirl river;
  std::array<std::string, CCompositeRiverGirl::kParts> models;
  models.fill(kModel);
  river.Load(models);
  ASSERT_TRUE(river.IsLoaded());
  ASSERT_NE(river.GetPet(), nullptr);
  CRiverGirl* first = river.GetPart(0);
  river.Load(models);  // loaded: nothing new
  EXPECT_EQ(river.GetPart(0), first);
  EXPECT_NEAR(river.GetJumpData().offsetA.y, -30, 0.5f);
  EXPECT_EQ(river.GetModelInstance(), first->GetModel());
  river.SetPosition(QVec3(10, 0, 0));
  river.AddFall(-1);
  river.AddJump(QVec3(10, -40, 0));
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i) {
    EXPECT_TRUE(river.GetPart(i)->m_bNoMipFilter);
    EXPECT_EQ(river.GetPart(i)->GetState(), CRiverGirl::STATE_FALL) << i;
    EXPECT_EQ(river.GetPart(i)->GetFallIndex(), 1) << i;
    EXPECT_EQ(river.GetPart(i)->GetQueueCount(), 2) << i;
  }
  for (int i = 0; i < 60 && !river.IsQueueEmpty(); ++i) {
    g_fGameTime = g_fGameTime + 0.1f;
    river.Update(0.1f);
  }
  EXPECT_TRUE(river.IsQueueEmpty());
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i)
    EXPECT_EQ(river.GetPart(i)->GetModel()->m_vPosition, QVec3(10, -40, 0)) << i;
  river.AddFall(0.5f);
  EXPECT_EQ(river.GetPart(6)->GetFallIndex(), 0);
  river.AddBalance();
  river.ClearQueue();
  EXPECT_TRUE(river.GetPart(3)->IsQueueEmpty());
  river.Unload();
  EXPECT_FALSE(river.IsLoaded());
  EXPECT_EQ(river.GetPart(0), nullptr);
  EXPECT_EQ(river.GetPet(), nullptr);
}

TEST_F(RiverGirl, RendererSortsInTheOpaqueBandByPartZero) {
  LoadRiver({}, false, true);
  CCompositeRiverGirl river;
  std::array<std::string, CCompositeRiverGirl::kParts> models;
  models.fill(kModel);
  river.Load(models);
  river.SetPosition(QVec3(3, 4, 0));
  CRiverGirlRenderer& r = river.GetRenderer();
  EXPECT_EQ(r.GetRendererIndex(), 1);
  EXPECT_FLOAT_EQ(r.GetDistanceSq(QVec3(0, 0, 0)), 25);
  EXPECT_EQ(r.GetSortKey(50, 0, 100), 3000000 + 499999);
  EXPECT_EQ(r.GetSortKey(0, 0, 100), 3000000);
}

// The composite dressed from the cloth files: part i is a slab of its own colour at
// height 8 i .. 8 i + 8, every part on the skeleton of Luna's model.
class RiverGirlOutfit : public RiverGirl {
 protected:
  static constexpr const char* kNames[CCompositeRiverGirl::kParts] = {
      "access1", "top1", "bottom1", "shoes1", "luna0", "top1_body", "shoes1_body"};
  static constexpr int kColours[CCompositeRiverGirl::kParts][3] = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

  void SetUp() override {
    CopyGameShaders(m_dir);
    RiverGirl::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    CGameData::GetInstance()->GetLiveSlot().Reset();
  }
  void TearDown() override {
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CGameData::GetInstance()->GetLiveSlot().Reset();
    RiverGirl::TearDown();
  }
  // The part models and "cloth_models.xml" naming them, without `missing`.
  void Outfit(const std::string& missing = "") {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < CCompositeRiverGirl::kParts; ++i) {
      SBmoModel m;
      m.name = kNames[i];
      m.bones = {BmoBone("__BONE__Bip01 Spine1", 0, 0, 40, 1), BmoBone("__BONE__Bip01 Head", 0, 0, 60)};
      SBmoMesh mesh;
      mesh.material = kNames[i];
      mesh.palette = {0};
      const uint8_t bytes[4] = {255, 0, 0, 0};
      BmoAddBox(mesh, -8, -5, 8.0f * i, 8, 5, 8.0f * i + 8, bytes);
      m.meshes = {mesh};
      const std::string file = std::string("World\\Models\\luna0\\") + kNames[i];
      Data(file + ".bmo", WriteBmo(m, 0x0202));
      Data(std::string("World\\Models\\luna0\\Materials\\") + kNames[i] + ".mat",
           WriteMat(MatDiffuse("DiffuseSkin", kColours[i][0], kColours[i][1], kColours[i][2])));
      if (missing != kNames[i])
        files.push_back({kNames[i], file});
    }
    Data("DressingLuna\\Config\\cloth_models.xml", WriteClothModels(files));
  }
};

TEST_F(RiverGirlOutfit, PartsComeFromTheClothFilesAndListPartSixFirst) {
  LoadRiver({}, true, true);
  Outfit();
  CCompositeRiverGirl river;
  river.Load();
  ASSERT_TRUE(river.IsLoaded());
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i)
    EXPECT_NE(river.GetPart(i)->GetModel()->m_pModel->m_name.find(kNames[i]), std::string::npos) << i;
  CObjectList<CObj> list;
  river.AddToList(list);
  river.AddToList(list);  // a second time in front of the first
  auto* node = list.GetNext(nullptr);
  for (int round = 0; round < 2; ++round)
    for (int i = CCompositeRiverGirl::kParts - 1; i >= 0; --i, node = list.GetNext(node)) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->item, river.GetPart(i)) << i;
    }
  EXPECT_EQ(node, nullptr);
}

using RiverGirlOutfitDeathTest = RiverGirlOutfit;

TEST_F(RiverGirlOutfitDeathTest, AMissingOutfitPartIsFatalAndNamesIt) {
  LoadRiver({}, true, true);
  Outfit("top1");
  CCompositeRiverGirl river;
  EXPECT_DEATH(river.Load(), "Could not load girl models: no top1");
}

TEST_F(RiverGirlOutfit, EveryPartIsDrawnInItsOwnColour) {
  LoadRiver({}, true, true);
  Outfit();
  CCompositeRiverGirl river;
  river.Load();
  river.SetPosition(QVec3(0, 0, 0));
  ASSERT_TRUE(Ostrel_FrameStart());
  CQWCamera camera;
  camera.SetNearFar(1, 2000);
  camera.SetPosition(QVec3(0, -150, 28));
  camera.LookAt(QVec3(0, 0, 28), QVec3(0, 0, 1));
  camera.MakeCurrent();
  const QMatrix vp = camera.GetViewProjection();
  CLightPair lights;
  lights.Set(QVec3(0, 0, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
  river.SetViewProj(&vp, &lights);
  // The mode's object list (AddToList) fades the parts in by distance.
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i)
    river.GetPart(i)->UpdateVisibility(camera.GetPosition());
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  river.SubmitToRenderer(renderer);
  renderer->ComputeKeys(camera.GetPosition(), nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
  // Each slab's middle row, at the screen's middle column: the channels its colour
  // has are lit, the others dark.
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i) {
    QVec4 clip;
    const QVec3 centre(0, -5, 8.0f * i + 4);
    Vec3TransformVec4(&clip, &centre, &vp);
    const int row = static_cast<int>((1 - clip.y / clip.w) * 0.5f * h);
    const uint32_t c = pixels[static_cast<size_t>(row) * w + w / 2];
    const int channel[3] = {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                            static_cast<int>(c & 0xFF)};
    for (int k = 0; k < 3; ++k) {
      if (kColours[i][k])
        EXPECT_GT(channel[k], 60) << "part " << i << " channel " << k;
      else
        EXPECT_LT(channel[k], 20) << "part " << i << " channel " << k;
    }
  }
}

}  // namespace
