// Hit It's panels on pixels over the sample game's pictures: a robot icon per hit
// left on the round panel, and the speed bar and the centre circle of the flight
// panel by the speed factor, with the circle's fade.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CTextureManager.h"
#include "minigames/hitit/CHitItGUI.h"
#include "resources/qwresource.h"
#include "support/MiniGameBench.h"
#include "tests/minigames/hitit/HitItStage.h"

namespace {

constexpr char kList[] = "HitIt\\Config\\res.xml";
constexpr uint32_t kRobotIcon = 0xE04020u;
constexpr uint32_t kBarGreen = 0x40C040u;

class HitItGUI : public CHitItStageBench {
 protected:
  void SetUp() override {
    CHitItStageBench::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(EnterStage(), nullptr);
    // Luna's outfit, read from its own folder, left the texture folder there; Hit
    // It loads this list before her.
    g_pTextureManager->SetPathPrefix("");
    ASSERT_TRUE(g_pResManager->LoadList(kList));
    ASSERT_TRUE(m_GUI.Load());
  }
  void TearDown() override {
    m_GUI.Unload();
    g_pResManager->UnloadList(kList);
    CHitItStageBench::TearDown();
  }
  // The pixel at the centre of an element.
  std::pair<int, int> Centre(int element) const {
    const CScreenRect& r = m_GUI.GetElement(element).rect;
    const float x = r.GetLeft2D() + r.GetWidth2D() / 2, y = r.GetTop2D() + r.GetHeight2D() / 2;
    return {static_cast<int>((x - 1792) / 512 * 800), static_cast<int>((y - 1920) / 256 * 600)};
  }
  uint32_t Drawn(int element) {
    const std::vector<uint32_t> frame = DrawnFrame([&] { m_GUI.Render(); });
    EXPECT_FALSE(frame.empty());
    if (frame.empty())
      return 0;
    const auto [x, y] = Centre(element);
    return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFF;
  }

  CHitItGUI m_GUI;
};

TEST_F(HitItGUI, TheRoundPanelShowsARobotPerHitLeft) {
  m_GUI.SetMode(CHitItGUI::MODE_ROUND);
  for (int hits = 0; hits <= 3; ++hits) {
    SCOPED_TRACE(hits);
    m_GUI.GetValues().hitsLeft = hits;
    for (int robot = 0; robot < 3; ++robot)
      EXPECT_EQ(Drawn(CHitItGUI::ROBOT_1 + robot) == kRobotIcon, robot < hits) << robot;
  }
  m_GUI.SetVisible(false);
  m_GUI.GetValues().hitsLeft = 3;
  EXPECT_NE(Drawn(CHitItGUI::ROBOT_1), kRobotIcon);
}

TEST_F(HitItGUI, TheSpeedBarEmptiesAndTheCircleComesUpAsTheSteeringGrows) {
  m_GUI.SetMode(CHitItGUI::MODE_FLIGHT);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 0);
  m_GUI.GetValues().speedFactor = 1;
  m_GUI.Update(1.0f / 60);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 0);
  EXPECT_EQ(Drawn(CHitItGUI::SPEED_BAR), kBarGreen);
  m_GUI.GetValues().speedFactor = 0;
  m_GUI.Update(1.0f / 60);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 128);
  EXPECT_NE(Drawn(CHitItGUI::SPEED_BAR), kBarGreen);  // no width left
  // The fade: from 128 down to 0 in 0.75 s, and only once.
  m_GUI.StartFadeOut();
  m_GUI.Update(0.375f);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 128);
  m_GUI.Update(0.1f);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 64);
  m_GUI.StartFadeOut();
  m_GUI.Update(0.5f);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 0);
  m_GUI.Update(0.1f);
  EXPECT_EQ(m_GUI.GetCircleAlpha(), 0);
}

}  // namespace
