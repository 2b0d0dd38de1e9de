// The villagers on half-second clips, a seeded generator and a fake track clock:
// the clips and their order, wink and idle timing, talk clips that never repeat,
// the greeting, turning, the fatal state, and the list's talk radius, order and
// name lookups.
#include "world/worldnpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Ostrel_src/CModelInstance.h"
#include "dialog/NPCTable.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "scene/qwcamera.h"
#include "tests/world/CreatureTestSupport.h"

namespace {

// Every simulated step is one thirtieth of a second, so a half-second clip lasts about 15 updates,
// and the tolerances below allow one such step where an event can only be seen at an update.
constexpr float kFrame = 1.0f / 30;
const char* const kSuffixes[] = {"breathe", "wink", "idle1", "idle2", "idle3", "idle4", "idle5",
                                 "greet",   "talk1", "talk2", "talk3"};

// The fixture registers three figures with their clips before any villager is made. Tests move two
// things separately: Tick advances the clock the tracks run on, while Update hands the villager
// its own time step.
class WorldNPC : public CCreatureWorld {
 protected:
  void SetUp() override {
    CCreatureWorld::SetUp();
    for (const char* npc : {"Matt", "Oli", "Joe"}) {
      Figure("World\\Models\\npc", npc);
      // Clips whose name starts with "idle" are filtered by their digit at index 4: Matt and Joe
      // stop at idle3, Oli gets all five. The tests rely on this difference to show that the idle
      // count varies by villager.
      for (const char* suffix : kSuffixes)
        if (std::string(npc) == "Oli" || std::string(suffix).rfind("idle", 0) != 0 || suffix[4] <= '3')
          Clip("World\\Models\\npc", std::string(npc) + "_" + suffix);
    }
    // "Nil" reuses Matt's model path but is marked static, which gives the tests an object that is
    // not animated. It has to be in the entries before LoadAll runs.
    m_entries.push_back({"Model", "Nil", "World\\Models\\npc\\Matt", {{"Static", "true"}}});
    LoadAll();
  }
  // The caller owns the villager. The pointer is empty when CreateWorldNPC refuses the object.
  std::unique_ptr<CWorldNPC> Make(const char* model, const QVec3& at = QVec3(0, 0, 0)) {
    return std::unique_ptr<CWorldNPC>(CreateWorldNPC(Object(model, at)));
  }
  // The name must be a clip that SetUp registered, because the lookup result is dereferenced at
  // once.
  static CAnimator* Anim(const std::string& name) {
    return FindResource<CAnimRes>(CResManager::GROUP_ANIM, name.c_str())->m_pAnimator;
  }
  static void Run(CWorldNPC& npc, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      Tick(kFrame);
      npc.Update(kFrame);
    }
  }
  // A figure looks along its negative Y axis, so the facing is the negated second row of the
  // rotation; with no rotation that is (0, -1, 0).
  static QVec3 Facing(const CWorldNPC& npc) {
    const QMatrix& m = npc.GetObject()->GetModel()->m_mRotation;
    return QVec3(-m._21, -m._22, -m._23);
  }
};

TEST_F(WorldNPC, LowerCaseObjectKeepsItsNameAndPlaysTheTableClips) {
  auto matt = Make("matt");
  ASSERT_NE(matt, nullptr);
  EXPECT_STREQ(matt->GetName(), "matt");
  EXPECT_EQ(matt->GetIndex(), 0);
  CModelInstance* model = matt->GetObject()->GetModel();
  EXPECT_EQ(model->m_bKeepTracks, 1);
  std::vector<CAnimator*> order;
  // The instance puts each new track at the head of its list.
  for (auto* n = model->m_tracks.GetHead(); n; n = n->next)
    order.insert(order.begin(), n->item->GetAnimator());
  const std::vector<CAnimator*> expected = {
      Anim("Matt_breathe"), Anim("Matt_wink"),  Anim("Matt_idle1"), Anim("Matt_idle2"), Anim("Matt_idle3"),
      Anim("Matt_greet"),   Anim("Matt_talk1"), Anim("Matt_talk2"), Anim("Matt_talk3")};
  EXPECT_EQ(order, expected);
  // Every track is attached from the start, but only breathing runs; the others wait paused until
  // a state needs them.
  for (CAnimator* a : expected)
    EXPECT_EQ(model->IsPaused(a), a != Anim("Matt_breathe"));
  EXPECT_TRUE(model->IsLooping(Anim("Matt_breathe")));
  EXPECT_FALSE(model->IsLooping(Anim("Matt_wink")));
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_IDLE);

  EXPECT_EQ(Make("Oli")->GetIdleCount(), 5);
  EXPECT_EQ(Make("Joe")->GetIdleCount(), 3);
  // The figure is Joe's, only the object's name differs, so the refusal shows that villagers are
  // looked up by object name and not by model.
  CAnimatedObj* komi = Object("Joe", QVec3(0, 0, 0));
  komi->m_strName = "Komi";
  EXPECT_EQ(CreateWorldNPC(komi), nullptr);
  std::unique_ptr<CObj> still(CreateModelObj("Nil", "Nil", true));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(CreateWorldNPC(still.get()), nullptr) << "not an animated object";
}

TEST_F(WorldNPC, WinksAndIdleClipsKeepTheirPauses) {
  auto joe = Make("Joe");
  std::vector<float> winks, idleStarts, idleEnds;
  float time = 0, wink = joe->GetWinkTimer();
  int idle = joe->GetCurrentIdle();
  for (int i = 0; i < 30 * 60; ++i) {
    Tick(kFrame);
    joe->Update(kFrame);
    time += kFrame;
    // The timer counts down, so a rise between two updates means it was set anew, which marks a
    // wink.
    if (joe->GetWinkTimer() > wink)
      winks.push_back(time);
    wink = joe->GetWinkTimer();
    if (idle < 0 && joe->GetCurrentIdle() >= 0)
      idleStarts.push_back(time);
    if (idle >= 0 && joe->GetCurrentIdle() < 0)
      idleEnds.push_back(time);
    idle = joe->GetCurrentIdle();
  }
  // Even with the longest gaps, about 8.01 s each, the eighth wink falls near 56 s, inside the
  // simulated minute.
  ASSERT_GE(winks.size(), 7u);
  EXPECT_NEAR(winks[0], kFrame, 1e-4) << "the first wink on the first update";
  for (size_t i = 1; i < winks.size(); ++i) {
    EXPECT_GE(winks[i] - winks[i - 1], 6.0f - 1e-3f);
    EXPECT_LE(winks[i] - winks[i - 1], 7.98f + kFrame);
  }
  ASSERT_GE(idleStarts.size(), 10u);
  EXPECT_NEAR(idleStarts[0], kFrame, 1e-4);
  for (size_t i = 1; i < idleStarts.size(); ++i) {
    // No idle clip is running before the first update, so starts and ends alternate beginning with
    // a start, and end i - 1 is the one just before start i.
    const float pause = idleStarts[i] - idleEnds[i - 1];
    EXPECT_GE(pause, 2.0f - kFrame);
    EXPECT_LE(pause, 2.66f + kFrame);
  }
}

TEST_F(WorldNPC, TalkClipsNeverRepeatAndTalkingAgainChangesNothing) {
  auto matt = Make("Matt");
  matt->Talk();
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_TALKING);
  int clip = matt->GetCurrentTalk();
  // Dialog clip 0 is the greeting, so the talk clips are numbered 1 to 3.
  ASSERT_GE(clip, 1);
  ASSERT_LE(clip, 3);
  CModelInstance* model = matt->GetObject()->GetModel();
  EXPECT_FALSE(model->IsPaused(matt->GetDialogClip(clip)));
  matt->Talk();
  EXPECT_EQ(matt->GetCurrentTalk(), clip);
  int changes = 0;
  for (int i = 0; i < 30 * 20; ++i) {
    Tick(kFrame);
    matt->Update(kFrame);
    // A clip that followed itself would not show up here as a change, so repeats would lower the
    // count checked after the loop.
    if (matt->GetCurrentTalk() != clip) {
      ++changes;
      EXPECT_TRUE(model->IsPaused(matt->GetDialogClip(clip)));
      clip = matt->GetCurrentTalk();
      EXPECT_FALSE(model->IsPaused(matt->GetDialogClip(clip)));
    }
  }
  // Twenty seconds hold at most about 40 half-second clips; the lower bound leaves room for
  // changes that wait for the next update.
  EXPECT_GE(changes, 30) << "a new clip each half second";
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_TALKING) << "never back to breathing by itself";
  matt->Listen();
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_LISTENING);
  EXPECT_FALSE(model->IsPaused(matt->GetBreathe()));
  EXPECT_EQ(model->FindTrack(matt->GetDialogClip(clip))->GetFadeRate(), -4);
}

TEST_F(WorldNPC, GreetingEndsInIdleAndAnExpiredPauseStartsAnIdleClip) {
  auto matt = Make("Matt");
  matt->Greet();
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_GREETING);
  CModelInstance* model = matt->GetObject()->GetModel();
  EXPECT_FALSE(model->IsPaused(matt->GetDialogClip(0)));
  EXPECT_EQ(model->FindTrack(matt->GetBreathe())->GetFadeRate(), -4) << "breathing fades out";
  // The greeting ends with its track, not with the time given to Update: 0.3 s is short of the
  // half-second clip, 0.6 s is past it, while the two updates add up to only 0.067 s.
  Tick(0.3f);
  matt->Update(kFrame);
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_GREETING);
  Tick(0.3f);
  matt->Update(kFrame);
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_IDLE);
  // The update that ends the greeting only returns to idle; an idle clip can start on the next
  // one.
  EXPECT_EQ(matt->GetCurrentIdle(), -1);
  EXPECT_EQ(model->FindTrack(matt->GetBreathe())->GetFadeRate(), 4) << "breathing again";
  Tick(kFrame);
  matt->Update(kFrame);
  EXPECT_GE(matt->GetCurrentIdle(), 0) << "the idle pause had run out";
}

TEST_F(WorldNPC, TurnsAtTwoAndAHalfQuarterTurnsASecondOntoTheTarget) {
  auto matt = Make("Matt");
  // A tenth of a radian to the side: done in one frame (step 0.131).
  const QVec3 target(100 * std::sin(0.1f), -100 * std::cos(0.1f), 0);
  matt->TurnToFace(target);
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_TURNING);
  // The angle is signed: from the starting view along negative Y, a turn towards positive X is
  // positive.
  EXPECT_NEAR(matt->GetRemainingTurn(), 0.1f, 1e-5);
  matt->Update(kFrame);
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_IDLE);
  QVec3 d;
  Vec3Normalize(&d, &target);
  QVec3 f = Facing(*matt);
  EXPECT_NEAR(Vec3Dot(&f, &d), 1, 1e-6);

  // A quarter turn (and the tenth back) the other way takes thirteen frames.
  matt->TurnToFace(QVec3(-10, 0, 0));
  // The figure now stands 0.1 past negative Y on the positive X side, so reaching negative X takes
  // -(1.5708 + 0.1) = -1.6708 radians.
  EXPECT_NEAR(matt->GetRemainingTurn(), -(3.14159265f / 2 + 0.1f), 1e-5);
  int frames = 0;
  // The cap of 100 frames keeps a turn that never finishes from hanging the test.
  while (matt->GetDialogState() == CWorldNPC::STATE_TURNING && frames < 100) {
    matt->Update(kFrame);
    ++frames;
  }
  // 1.6708 / 0.1309 is 12.76, rounded up to 13 because the last, shorter step still takes a whole
  // update.
  EXPECT_EQ(frames, static_cast<int>(std::ceil((3.14159265f / 2 + 0.1f) / (CWorldNPC::TURN_SPEED * kFrame))));
  f = Facing(*matt);
  EXPECT_NEAR(f.x, -1, 1e-5);

  // A target at the feet keeps the facing.
  matt->TurnToFace(QVec3(0, 0, 0));
  // A target at the villager's own position gives no direction, so the turn is zero and ends on
  // the next update.
  EXPECT_EQ(matt->GetRemainingTurn(), 0);
  matt->Update(kFrame);
  EXPECT_EQ(matt->GetDialogState(), CWorldNPC::STATE_IDLE);
  EXPECT_NEAR(Facing(*matt).x, -1, 1e-5);
}

// Deriving from the villager gives access to its state pointer, which Break aims at a function
// that is none of the known states. Nowhere has to take a float to match the state function type.
class CBrokenNPC : public CWorldNPC {
 public:
  using CWorldNPC::CWorldNPC;
  void Nowhere(float) {}
  void Break() { m_pState = static_cast<StateFn>(&CBrokenNPC::Nowhere); }
};

using WorldNPCDeathTest = WorldNPC;

TEST_F(WorldNPCDeathTest, UnknownStateIsFatal) {
  CBrokenNPC npc(Object("Matt", QVec3(0, 0, 0)), 0);
  npc.Break();
  // The call runs in a child process, so its abort does not end the test program; the message is
  // matched against the child's error output.
  EXPECT_DEATH(npc.GetDialogState(), "Undefined NPC state");
}

TEST_F(WorldNPC, ListAnswersTheFirstWithinTheRadiusStrictly) {
  CWorldNPCList list;
  // An empty list hands back the position it was asked about.
  EXPECT_EQ(list.GetNearestPosition(QVec3(1, 2, 3)), QVec3(1, 2, 3));
  list.AddFromObject(Object("matt", QVec3(50, 0, 0)));
  list.AddFromObject(Object("Joe", QVec3(0, 0, 0)));
  std::unique_ptr<CObj> still(CreateModelObj("Nil", "Nil", true));
  list.AddFromObject(still.get());  // static: no villager
  ASSERT_EQ(list.GetCount(), 2);
  // From x = 20 matt is 30 away and Joe 20, both within the radius, so creation order decides.
  EXPECT_STREQ(list.Update(kFrame, QVec3(20, 0, 0)), "matt") << "first created, not nearest";
  EXPECT_EQ(list.GetNearestPosition(QVec3(20, 0, 0)), QVec3(0, 0, 0));
  EXPECT_EQ(list.GetNearestPosition(QVec3(25, 0, 0)), QVec3(50, 0, 0)) << "the earlier on a tie";
  EXPECT_EQ(list.Update(kFrame, QVec3(-59.055f, 0, 0)), nullptr) << "59.055 is outside";
  // Joe is 59.05 away, just inside, while matt at about 77.4 is out of reach.
  EXPECT_STREQ(list.Update(kFrame, QVec3(0, 59.05f, 0)), "Joe");
  EXPECT_EQ(list.FindByName("MATT"), list.Get(0));
  EXPECT_EQ(list.FindByName("Komi"), nullptr);
  // An unknown name leaves all villagers as they were; a known one, in the next call, changes the
  // name but not the clip index.
  list.RenameAll("Komi");
  EXPECT_STREQ(list.Get(1)->GetName(), "Joe") << "not a villager's name";
  list.RenameAll("oli");
  EXPECT_STREQ(list.Get(0)->GetName(), "oli");
  EXPECT_EQ(list.Get(0)->GetIndex(), 0) << "still Matt's clips";
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(WorldNPC, LabelFloatsOverTheHeadInTheMoodColour) {
  uint8_t* moods = CGameData::GetInstance()->GetLiveSlot().Region(CSaveSlot::OFS_DRESSING_STATE + 96);
  // The live slot outlasts this test, so the old mood is kept and written back before the first
  // assertion that could leave the function early.
  const float saved = ReadSaveFloat(moods + 4 * 3);
  WriteSaveFloat(moods + 4 * 3, 0.25f);
  auto joe = Make("Joe", QVec3(0, 0, 0));
  CQWCamera camera;
  camera.SetPosition(QVec3(0, -300, 72));
  joe->UpdateLabel(&camera);
  WriteSaveFloat(moods + 4 * 3, saved);
  const CNPCName& label = joe->GetLabel();
  ASSERT_TRUE(label.IsVisible());
  // The point lies 0.8 * 40 + 40 = 72 above the villager's position.
  EXPECT_EQ(label.GetPoint(), QVec3(0, 0, 0.8f * 40 + 40)) << "a 40-unit figure";
  const CNPCName::SVertex& v = label.GetTextVertex(16);
  EXPECT_EQ(v.r, 70);
  EXPECT_EQ(v.g, 69);
  EXPECT_EQ(v.b, 47);
  // Lit from the camera on every update.
  camera.MakeCurrent();
  joe->Update(kFrame);
  EXPECT_EQ(joe->GetLights().m_vFirstPosition, QVec3(0, -300, 72));
  EXPECT_EQ(joe->GetLights().m_vFirstColour, QVec3(51.2f, 51.2f, 51.2f));
  // Addresses are compared: the object points at the camera's own matrix instead of holding a
  // copy.
  EXPECT_EQ(joe->GetObject()->m_pViewProjection, &camera.GetViewProjection());
}

}  // namespace
