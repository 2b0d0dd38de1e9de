// Luna at the machine over the sample game's clips (going and sitting 1.5 s, the
// waits 2 s, standing 1 s, a clap 0.5 s): she walks up and sits, fidgets every 5 to
// 10 s with a cross-fade, stands and claps with the clap looping and "win" once, and
// sits again; the joystick plays the clip that goes with hers. Without the outfit's
// model file the game stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "minigames/invent/CInventLuna.h"
#include "minigames/invent/InventKitBench.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"

namespace {

class InventLunaTest : public CInventKitBench {
 protected:
  void SetUp() override {
    CInventKitBench::SetUp();
    if (HasFatalFailure())
      return;
    m_Camera.SetPosition(QVec3(0, 130, 60));
    m_Camera.LookAt(QVec3(0, 0, 60), QVec3(0, 0, 1));
  }
  void TearDown() override {
    m_Luna.Unload();
    CInventKitBench::TearDown();
  }
  // Updates of 0.05 s for `seconds`, the game clock (which her clips follow) along.
  void Play(float seconds) {
    Clock().SetDelta(0.05);
    for (int i = 0; i < static_cast<int>(seconds * 20 + 0.5f); ++i) {
      Clock().Step();
      m_Luna.Update(0.05f);
    }
  }
  const SSoundStart* LastStart(const char* sound) const {
    const std::string name = std::string("Invent\\Sounds\\") + sound;
    const auto& starts = Sounds().starts;
    auto it = std::find_if(starts.rbegin(), starts.rend(), [&](const SSoundStart& s) { return s.name == name; });
    return it == starts.rend() ? nullptr : &*it;
  }
  CQWCamera m_Camera;
  CLightPair m_Lights;
  CInventLuna m_Luna;
};

TEST_F(InventLunaTest, SitsDownFidgetsAndClaps) {
  Feed({0});  // every wait 5 s, every wait clip "luna_wait"
  ASSERT_TRUE(m_Luna.Load());
  m_Luna.Place(&m_Camera, &m_Lights);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_GO_AND_SIT);
  m_Luna.StartGoing();
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateGoing);
  Play(1.4f);
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateGoing);
  Play(0.2f);
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateIdle);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_BREATH);
  EXPECT_FLOAT_EQ(m_Luna.GetWait(), 5.0f);
  // The wait comes after 5 s of sitting, cross-faded, and ends back in breathing.
  Play(4.9f);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_BREATH);
  Play(0.2f);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_WAIT);
  EXPECT_EQ(m_Luna.GetJoystickClip(), 0);
  Play(2.1f);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_BREATH);

  // The celebration: standing, then the clap over and over; the clap loops.
  ClearSounds();
  m_Luna.Win();
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateFinishing);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_STAND);
  ASSERT_NE(LastStart("clap"), nullptr);
  EXPECT_TRUE(LastStart("clap")->looping);
  ASSERT_NE(LastStart("win"), nullptr);
  EXPECT_FALSE(LastStart("win")->looping);
  Play(1.1f);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_CLAP);
  Play(2.0f);
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateFinishing);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_CLAP);
  m_Luna.EndFinishing();
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateIdle);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_BREATH);
  // Only from the celebration.
  m_Luna.EndFinishing();
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateIdle);
}

TEST_F(InventLunaTest, JoystickMovesGoWithTheirJoystickClip) {
  const int expected[CInventLuna::CLIP_COUNT] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0};
  for (int clip = 0; clip < CInventLuna::CLIP_COUNT; ++clip)
    EXPECT_EQ(CInventLuna::JoystickClipOf(clip), expected[clip]) << clip;
  Feed({2});  // moves: "luna_move_joystick3"
  ASSERT_TRUE(m_Luna.Load());
  m_Luna.Place(&m_Camera, &m_Lights);
  m_Luna.StartWorking();
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateWorking);
  EXPECT_EQ(m_Luna.GetClip(), 7);
  EXPECT_EQ(m_Luna.GetJoystickClip(), 3);
  m_Luna.StartWorking();  // queued
  m_Luna.ClearQueuedMove();  // and dropped: back to breathing after the move
  Play(1.1f);
  EXPECT_EQ(m_Luna.GetState(), CInventLuna::IL_StateIdle);
  EXPECT_EQ(m_Luna.GetClip(), CInventLuna::CLIP_BREATH);
  EXPECT_EQ(m_Luna.GetJoystickClip(), 0);
}

using InventLunaDeathTest = InventLunaTest;

TEST_F(InventLunaDeathTest, ModelsAreRequired) {
  // The main menu's music streams on a thread of its own: the program is started
  // anew for the death test instead of forked with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without the outfit's model file she cannot be loaded (the suite's own copy of
  // the game folder, put back at once).
  namespace fs = std::filesystem;
  const fs::path cloth = fs::path("QW_BigFile") / "DressingLuna" / "Config" / "cloth_models.xml";
  const fs::path aside = cloth.string() + ".aside";
  ASSERT_TRUE(fs::exists(cloth));
  fs::rename(cloth, aside);
  EXPECT_EXIT(m_Luna.Load(), testing::ExitedWithCode(1), "InventLuna:137> Could not load girl models");
  fs::rename(aside, cloth);
}

}  // namespace
