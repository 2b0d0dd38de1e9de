// The kitten game's display, sound pairs and signals: the clock's 99 seconds over
// 396 real ones, the rail gauge's angle and its picture on real pixels, the pillow
// count, the seven sound pairs with their channels, loops and volumes, and the
// signals with and without their list.
#include "minigames/kitten/CKittenGUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CSemaphores.h"
#include "tests/minigames/kitten/KittenTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

// Pixel helpers shared by the drawing tests below. They read a finished frame as 800 by 600 packed
// ARGB values, stored row by row.
class KittenGUI : public CKittenPiecesTest {
 protected:
  // Maps a virtual screen point to its pixel: the virtual area starts at (1792, 1920) and is 512
  // by 256 units, stretched over 800 by 600. The point (2048, 2048) gives x = 256 * 800 / 512 =
  // 400 and y = 128 * 600 / 256 = 300, so index 300 * 800 + 400. There is no bounds check: the
  // point must lie inside that area and the frame must not be empty.
  static uint32_t AtVirtual(const std::vector<uint32_t>& p, float vx, float vy) {
    const int x = static_cast<int>((vx - 1792) * 800 / 512), y = static_cast<int>((vy - 1920) * 600 / 256);
    return p[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
  }
  static int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
  static int Blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }
};

TEST_F(KittenGUI, TheClockGivesNinetyNineSecondsOverThreeHundredNinetySix) {
  CKittenGUI gui;
  EXPECT_EQ(gui.GetShownValue(), 6);
  // The scale ties the two lengths together: 99 shown seconds times 4 is the 396 real seconds
  // expected below.
  EXPECT_FLOAT_EQ(gui.GetClock().GetTimeScale(), 4.0f);
  gui.StartClock();
  EXPECT_TRUE(gui.IsClockRunning());
  EXPECT_FLOAT_EQ(gui.GetTimeLeft(), 396.0f);
  // A thousand steps of 0.1 s take 100 s off 396. The tolerance below absorbs the rounding that
  // builds up, as 0.1f is not exact.
  for (int i = 0; i < 100 * 10; ++i)
    gui.Update(0.1f);
  EXPECT_NEAR(gui.GetTimeLeft(), 296.0f, 0.05f);
  gui.PauseClock();
  gui.Update(0.1f);
  EXPECT_NEAR(gui.GetTimeLeft(), 296.0f, 0.05f);
  gui.ResumeClock();
  // 295.5 s of the remaining 296 leave about half a second, so the clock must still run; the
  // further 1 s then carries it past zero. The half-second margin on either side keeps rounding
  // from deciding the result.
  for (int i = 0; i < 2955; ++i)
    gui.Update(0.1f);
  EXPECT_TRUE(gui.IsClockRunning());
  for (int i = 0; i < 10; ++i)
    gui.Update(0.1f);
  EXPECT_FALSE(gui.IsClockRunning());
}

TEST_F(KittenGUI, ThePillowCountPulsesToItsNewValue) {
  CKittenGUI gui;
  // The score reaches the display only through Update: the first one makes 7 pending while 6 stays
  // shown, and the swap comes within the next 0.3 s.
  gui.GetState().m_iScore = 7;
  gui.Update(0.01f);
  EXPECT_EQ(gui.GetPendingValue(), 7);
  EXPECT_EQ(gui.GetShownValue(), 6);
  for (int i = 0; i < 30; ++i)
    gui.Update(0.01f);
  EXPECT_EQ(gui.GetShownValue(), 7);
}

TEST_F(KittenGUI, TheRailGaugeTurnsFromPiToOneAndAHalfPi) {
  CKittenGUI gui;
  ASSERT_TRUE(gui.GetRailIndicator().IsLoaded());
  ASSERT_TRUE(gui.GetEnergyBar().IsLoaded());
  const struct {
    float fraction, angle;
  } kCases[] = {{0, kPi}, {1, 1.5f * kPi}, {0.5f, 1.25f * kPi}};
  // The angle is linear in the fraction, pi + fraction * pi / 2, so one half gives 1.25 pi.
  for (const auto& c : kCases) {
    gui.GetState().m_fRailRotation = c.fraction;
    gui.Update(0.01f);
    EXPECT_FLOAT_EQ(gui.GetRailIndicator().GetAngle(), c.angle) << c.fraction;
  }
}

// The sample gauge's rail is a white bar, upright at angle 0: upright at the normal
// position, lying at the rotated one; nothing of the gauge while it is hidden.
TEST_F(KittenGUI, TheRailGaugeOnPixels) {
  CKittenGUI gui;
  const CScreenRect& rect = gui.GetRailIndicator().GetRect();
  const float cx = rect.GetLeft2D() + rect.GetWidth2D() / 2, cy = rect.GetTop2D() + rect.GetHeight2D() / 2;
  // The sample points sit 0.3 of the size from the centre, inside the gauge's edge at 0.5 but far
  // enough out that the bar covers just one of them in each rest position.
  const float side = rect.GetWidth2D() * 0.3f, up = rect.GetHeight2D() * 0.3f;
  auto draw = [&](float fraction, bool shown) {
    gui.GetState().m_fRailRotation = fraction;
    gui.GetState().m_bShowRail = shown;
    // Update carries the new fraction into the indicator's angle, so it has to run before the
    // frame is drawn.
    gui.Update(0.01f);
    return DrawnFrame([&] { gui.Render(); });
  };
  std::vector<uint32_t> p = draw(0, true);
  ASSERT_FALSE(p.empty());
  EXPECT_GT(Red(AtVirtual(p, cx, cy - up)), 150) << "upright bar";
  EXPECT_LT(Red(AtVirtual(p, cx + side, cy)), 100) << "plate beside it";
  EXPECT_GT(Blue(AtVirtual(p, cx + side, cy)), 60) << "plate beside it";
  p = draw(1, true);
  EXPECT_GT(Red(AtVirtual(p, cx + side, cy)), 150) << "lying bar";
  EXPECT_LT(Red(AtVirtual(p, cx, cy - up)), 100) << "plate above it";
  p = draw(1, false);
  // The mask drops the alpha byte, leaving only the colour to compare with black.
  EXPECT_EQ(AtVirtual(p, cx + side, cy) & 0xFFFFFF, 0u);
  // The pillow count's icon at the top right is always there.
  const CScreenRect& icon = gui.GetRect();
  EXPECT_NE(AtVirtual(p, icon.GetLeft2D() + 2, icon.GetTop2D() + 2) & 0xFFFFFF, 0u);
}

TEST_F(KittenGUI, SoundPairsPlayBothChannelsWithTheirModesAndVolumes) {
  CKittenSounds sounds;
  const struct {
    int index;
    const char* name;
    bool loops;
    float volume;
  } kCases[] = {{0, "happy", false, 1.0f},  {1, "cat", false, 0.5f},     {2, "pissed_off", false, 0.7f},
                {3, "train", true, 0.4f},   {4, "pillow1", false, 1.0f},  {5, "pillow2", false, 1.0f},
                {6, "hand", false, 1.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clearing on each round makes starts[0] and starts[1] this pair's own left and right sounds.
    ClearSounds();
    sounds.Play(c.index);
    ASSERT_EQ(m_Sounds.starts.size(), 2u);
    const std::string folder = "Kitten\\Sounds\\";
    const SSoundStart& left = m_Sounds.starts[0];
    const SSoundStart& right = m_Sounds.starts[1];
    EXPECT_EQ(left.name, folder + c.name + "_l");
    EXPECT_EQ(right.name, folder + c.name + "_r");
    EXPECT_EQ(left.looping, c.loops);
    EXPECT_EQ(right.looping, c.loops);
    // Each half is heard on its own side only: "cat" starts its left sound at (0.5, 0) and its
    // right one at (0, 0.5).
    EXPECT_FLOAT_EQ(left.left, c.volume);
    EXPECT_FLOAT_EQ(left.right, 0.0f);
    EXPECT_FLOAT_EQ(right.left, 0.0f);
    EXPECT_FLOAT_EQ(right.right, c.volume);
  }
  ClearSounds();
  // The valid indices are 0 to 6; one past either end must start nothing.
  sounds.Play(7);
  sounds.Play(-1);
  EXPECT_TRUE(m_Sounds.starts.empty());
  sounds.Pause();
  EXPECT_TRUE(sounds.IsPaused());
  sounds.Resume();
  EXPECT_FALSE(sounds.IsPaused());
}

TEST_F(KittenGUI, SignalsDrawOneLightASide) {
  CSemaphores signals;
  ASSERT_TRUE(signals.Load());
  // The LEFT and RIGHT parts are opaque, and the rest are alpha blended.
  for (int i = 0; i < CSemaphores::PART_COUNT; ++i)
    EXPECT_EQ(signals.GetPart(i)->m_bAlpha, i != CSemaphores::LEFT && i != CSemaphores::RIGHT) << i;
  signals.ApplyLights(&m_Camera, m_Lights);
  signals.SetLeftGreen(1);
  const std::vector<uint32_t> p = DrawnFrame([&] { signals.Render(&m_Camera); });
  ASSERT_FALSE(p.empty());
  size_t lit = 0;
  for (uint32_t argb : p)
    lit += (argb & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 0u);
  // Without a camera nothing is drawn, even though the models are loaded.
  const std::vector<uint32_t> none = DrawnFrame([&] { signals.Render(nullptr); });
  for (uint32_t argb : none)
    ASSERT_EQ(argb & 0xFFFFFF, 0u);
  signals.Unload();
  EXPECT_FALSE(signals.IsLoaded());
}

TEST_F(KittenGUI, WithoutTheSignalListNothingIsDrawnAndTheFlagsWork) {
  namespace fs = std::filesystem;
  fs::path list;
  for (const auto& entry : fs::recursive_directory_iterator(s_pDir->Path()))
    if (entry.path().filename() == "res_semaphore.xml")
      list = entry.path();
  ASSERT_FALSE(list.empty());
  const fs::path aside = list.string() + ".aside";
  // Load has to run while the list is away. The name is put back before the result is checked, so
  // a failed check cannot leave the folder without its list.
  fs::rename(list, aside);
  CSemaphores signals;
  const bool loaded = signals.Load();
  fs::rename(aside, list);
  EXPECT_FALSE(loaded);
  // The flags are kept apart from the models: setting the left one works after a failed load and
  // leaves the right one at 0.
  signals.SetLeftGreen(1);
  EXPECT_EQ(signals.IsLeftGreen(), 1u);
  EXPECT_EQ(signals.IsRightGreen(), 0u);
  const std::vector<uint32_t> p = DrawnFrame([&] { signals.Render(&m_Camera); });
  for (uint32_t argb : p)
    ASSERT_EQ(argb & 0xFFFFFF, 0u);
}

}  // namespace
