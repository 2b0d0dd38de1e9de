// The girls' keyboard controller over injected key presses: axes with both keys of
// an axis held, hold-to-run and the run switch, idle clips never twice in a row;
// the girl set; and the controller map that owns the controllers.
#include "world/CWorldGirlController.h"

#include <gtest/gtest.h>

#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CControllerMap.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "tests/world/GirlTestSupport.h"
#include "tools/formats/ButtonsIni.h"

namespace {

const QVec3 kCamera(0, -500, 0);

class GirlController : public CGirlWorld {
 protected:
  void SetUp() override {
    CGirlWorld::SetUp();
    std::vector<SButtonSection> sections = DefaultButtonSections();
    for (const char* name : {"Forward", "Back", "Left", "Right", "Run", "ToggleRun"})
      m_keys[name] = FindButtonAction(sections, "World", name)->codes[0];
    m_dir.Write("buttons.ini", WriteButtonsIni(sections));
    DestroyKeySets();
    CreateKeySets();
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
    DestroyKeySets();
    CGirlWorld::TearDown();
  }
  // One poll with these actions held (every other one up).
  void Hold(std::initializer_list<const char*> held) {
    for (auto& [name, code] : m_keys) {
      bool down = false;
      for (const char* h : held)
        down = down || name == h;
      Plat_SetKeyState(code, down);
    }
    UpdateKeyboard();
  }

  std::map<std::string, int> m_keys;
};

TEST_F(GirlController, AxesFromTheKeysLeftAndBackWin) {
  LoadGirl();
  auto girl = MakeGirl();
  CWorldGirlPadController pad;
  pad.AddModel(girl.get());
  struct SCase {
    std::initializer_list<const char*> keys;
    float side, forward;
  };
  const SCase cases[] = {
      {{}, 0, 0},
      {{"Forward"}, 0, -1},
      {{"Back"}, 0, 1},
      {{"Left"}, -1, 0},
      {{"Right"}, 1, 0},
      {{"Left", "Right"}, -1, 0},
      {{"Forward", "Back"}, 0, 1},
      {{"Right", "Forward"}, 1, -1},
  };
  for (const SCase& c : cases) {
    Hold(c.keys);
    pad.Update(0.02f);
    EXPECT_FLOAT_EQ(girl->GetAxisX(), c.side) << c.keys.size();
    EXPECT_FLOAT_EQ(girl->GetAxisY(), c.forward) << c.keys.size();
  }
}

TEST_F(GirlController, RunIsHeldUnlessTheSwitchIsOnAndHoldingRunKeepsTheSwitchFromActing) {
  LoadGirl();
  auto girl = MakeGirl();
  auto pad = std::make_unique<CWorldGirlPadController>();
  pad->AddModel(girl.get());
  struct SStep {
    std::initializer_list<const char*> keys;
    bool running;
    bool toggle;
  };
  const SStep steps[] = {
      // Hold to run, switch off.
      {{"Run"}, true, false},
      {{"Run"}, true, false},
      {{}, false, false},
      // The switch on: runs; pressing and releasing Run changes nothing.
      {{"ToggleRun"}, true, true},
      {{}, true, true},
      {{"Run"}, true, true},
      {{}, true, true},
      // The switch off again stops.
      {{"ToggleRun"}, false, false},
      {{}, false, false},
      // Switching while Run is held flips the switch only.
      {{"Run"}, true, false},
      {{"Run", "ToggleRun"}, true, true},
      {{"Run"}, true, true},
      {{}, true, true},  // the switch is on: releasing Run does not stop
      {{"ToggleRun"}, false, false},
      {{"Run"}, true, false},
      {{"Run", "ToggleRun"}, true, true},
      {{"Run"}, true, true},
      {{"Run", "ToggleRun"}, true, false},  // switched off while held: still running
      {{}, false, false},                    // until Run is let go
  };
  int i = 0;
  for (const SStep& s : steps) {
    Hold(s.keys);
    pad->Update(0.02f);
    EXPECT_EQ(girl->IsRunningFlag(), s.running) << "step " << i;
    EXPECT_EQ(pad->IsToggleOn(), s.toggle) << "step " << i;
    ++i;
  }
}

TEST_F(GirlController, IdleClipsNeverRepeatAndARepeatedPickRetriesNextFrame) {
  LoadGirl();
  Plat_SRand(11);
  auto girl = MakeGirl();
  auto second = MakeGirl();
  CWorldGirlPadController pad;
  pad.AddModel(girl.get());
  pad.AddModel(second.get());
  std::vector<int> clips;
  int repeats = 0;
  bool retryDue = false;
  for (int i = 0; i < 3000; ++i) {  // a minute standing still
    Frame(*girl, kCamera);
    Frame(*second, kCamera);
    g_fGameTime = g_fGameTime - 0.02f;  // both girls share the frame's time
    const bool wasIdle = girl->IsIdle();
    const int last = pad.GetLastIdleClip();
    pad.Update(0.02f);
    if (retryDue) {
      // The frame after a repeated pick picks again.
      EXPECT_TRUE(pad.GetIdleTimer() <= 0 || pad.GetIdleTimer() >= 0.35f - 1e-4f);
      retryDue = false;
    }
    if (pad.GetIdleTimer() <= 0) {
      ++repeats;
      retryDue = true;
      EXPECT_EQ(pad.GetLastIdleClip(), last);
    }
    if (wasIdle && !girl->IsIdle()) {
      // Both parts start together, and never the clip before.
      EXPECT_STREQ(second->GetStateName(), "IdleAnim");
      clips.push_back(pad.GetLastIdleClip());
      EXPECT_GE(pad.GetIdleTimer(), 0.35f - 1e-4f);
      EXPECT_LE(pad.GetIdleTimer(), 0.65f + 1e-4f);
    }
  }
  ASSERT_GE(clips.size(), 10u);
  EXPECT_GT(repeats, 0);
  for (size_t i = 1; i < clips.size(); ++i)
    EXPECT_NE(clips[i], clips[i - 1]) << i;
  int hair = 0;
  for (int c : clips) {
    EXPECT_TRUE(c == CWorldGirl::IDLE_FIXHAIR || (c >= 0 && c < 6)) << c;
    hair += c == CWorldGirl::IDLE_FIXHAIR;
  }
  EXPECT_LT(hair, static_cast<int>(clips.size()) / 2);
}

TEST_F(GirlController, TheSetTakesOnlyGirlsAndEachOnce) {
  LoadGirl();
  auto girl = MakeGirl();
  CAnimatedObj other("Other", kModel, false);
  CWorldGirlController set;
  set.AddModel(&other);
  set.AddModel(girl.get());
  set.AddModel(girl.get());
  ASSERT_EQ(set.GetGirls().size(), 1u);
  set.RemoveModel(&other);
  EXPECT_EQ(set.GetGirls().size(), 1u);
  set.RemoveModel(girl.get());
  EXPECT_TRUE(set.GetGirls().empty());
  set.AddModel(girl.get());
  set.ClearModels();
  EXPECT_TRUE(set.GetGirls().empty());
}

class CCountingController : public CMVCController {
 public:
  explicit CCountingController(int* deleted, std::vector<float>* updates) : m_pDeleted(deleted), m_pUpdates(updates) {}
  ~CCountingController() override { ++*m_pDeleted; }
  void Update(float dt) override { m_pUpdates->push_back(dt); }

  int* m_pDeleted;
  std::vector<float>* m_pUpdates;
};

TEST(ControllerMap, OwnsEachControllerOnceAndDeletesItOnce) {
  int deleted = 0;
  std::vector<float> updates;
  {
    CControllerMap map;
    map.UpdateAll(0.1f);  // empty: nothing
    auto* a = new CCountingController(&deleted, &updates);
    map.Insert(a);
    map.Insert(a);
    map.Insert(new CCountingController(&deleted, &updates));
    EXPECT_EQ(map.GetCount(), 2u);
    map.UpdateAll(0.25f);
    EXPECT_EQ(updates, (std::vector<float>{0.25f, 0.25f}));
    map.DeleteAll();
    EXPECT_EQ(deleted, 2);
    map.DeleteAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(map.GetCount(), 0u);
    map.Insert(new CCountingController(&deleted, &updates));
  }
  EXPECT_EQ(deleted, 3);  // the destructor deletes what is left
}

}  // namespace
