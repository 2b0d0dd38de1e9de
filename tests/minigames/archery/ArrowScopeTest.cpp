// The aiming scope and the archery panels: the mouse as a joystick, the drift
// and its clamps, the window's fades turning round without a jump, the picture
// seen only through the mask and kept clear of the scene drawn after it; the
// points number's pop and its last three digits, and the arrow strip.
#include <gtest/gtest.h>

#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "game/MainWindowProc.h"
#include "support/FragmentCount.h"
#include "support/MiniGameBench.h"
#include "support/Rasterizing.h"
#include "tests/minigames/archery/ArrowStage.h"

namespace {

constexpr uint32_t kPicture = 0xFFFF00FFu;
constexpr uint32_t kBlue = 0xFF0000FFu;

class ArrowScope : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    m_pStage = new CArrowStage;
    Manager()->RegisterMode(CArrowStage::NAME, m_pStage);
    m_Saved = g_MousePos;
  }
  void TearDown() override {
    g_MousePos = m_Saved;
    CMiniGameBench::TearDown();
  }
  CArrowStage* EnterStage() {
    CArrowStage* stage = Enter<CArrowStage>(CArrowStage::NAME);
    EXPECT_NE(stage, nullptr);
    return stage;
  }
  // A loaded scope of its own whose picture is one colour.
  std::unique_ptr<CArrowScope> MakeScope() {
    auto scope = std::make_unique<CArrowScope>([this](CTexture* texture) {
      ++m_iPictures;
      g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kPicture, 0.0f, 0);
      texture->CopyFromBackBuffer(1792, 1920, 2304, 2176, 0, 0, 1, 1);
    });
    EXPECT_TRUE(scope->Load());
    return scope;
  }
  static void Cursor(int x, int y) { g_MousePos = {x, y}; }
  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] | 0xFF000000u;
  }
  static int PixelX(float virtualX) { return static_cast<int>((virtualX - 1792) / 512 * 800); }
  static int PixelY(float virtualY) { return static_cast<int>((virtualY - 1920) / 256 * 600); }

  CArrowStage* m_pStage = nullptr;
  PLAT_POINT m_Saved{};
  int m_iPictures = 0;
};

TEST_F(ArrowScope, TheCursorSteersByItsDistanceFromTheCentreOncePerFrame) {
  ASSERT_NE(EnterStage(), nullptr);
  ASSERT_EQ(g_iScreenWidth, 800);
  // The same start with the cursor at the centre and elsewhere: the cursor's
  // share is the difference, give or take the 0.2 of drift in either.
  struct {
    int x, y;
    float dx, dy;
  } cases[] = {{800, 300, -3, 0}, {0, 300, 3, 0}, {400, 600, 0, -3}, {400, 0, 0, 3}, {600, 450, -1.5f, -1.5f}};
  auto centre = MakeScope();
  centre->SetRest(0.1f, 0.2f);
  centre->SetAim(10, 10);
  Cursor(400, 300);
  centre->Update(0);
  EXPECT_NEAR(centre->GetX(), 10, 0.21f);
  EXPECT_NEAR(centre->GetY(), 10, 0.21f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    auto scope = MakeScope();
    scope->SetRest(0.1f, 0.2f);
    scope->SetAim(10, 10);
    Cursor(c.x, c.y);
    scope->Update(0);
    EXPECT_NEAR(scope->GetX() - centre->GetX(), c.dx, 0.41f);
    EXPECT_NEAR(scope->GetY() - centre->GetY(), c.dy, 0.41f);
  }
}

TEST_F(ArrowScope, TheAimDriftsAwayWhileShownAndSettlesLowWhileHidden) {
  ASSERT_NE(EnterStage(), nullptr);
  Cursor(400, 300);
  auto scope = MakeScope();
  scope->SetRest(-0.09f, -0.01f);
  // Hidden: back across to the rest point's x and down to the bottom of the range.
  scope->SetAim(40, 30);
  for (int i = 0; i < 2000; ++i)
    scope->Update(0);
  EXPECT_NEAR(scope->GetX(), -9, 0.25f);
  EXPECT_EQ(scope->GetY(), -50);

  // Shown: on the rest point it goes up; elsewhere straight away from it.
  scope->Show();
  scope->Update(0.5f);
  ASSERT_TRUE(scope->IsShown());
  scope->Update(0);  // the sway takes its new amplitude
  scope->SetAim(-9, -0.5f);
  scope->Update(0);
  EXPECT_NEAR(scope->GetX(), -9, 1e-4f);
  EXPECT_NEAR(scope->GetY(), -0.3f, 1e-3f);
  scope->SetAim(-6, 3.5f);  // 3 across and 4 up from the rest point
  scope->Update(0);
  EXPECT_NEAR(scope->GetX(), -6 + 0.12f, 1e-4f);
  EXPECT_NEAR(scope->GetY(), 3.5f + 0.16f, 1e-4f);

  // Clamped to the range, whatever the cursor and drift do.
  Cursor(0, 0);
  scope->SetAim(99.9f, 49.9f);
  for (int i = 0; i < 20; ++i)
    scope->Update(1.0f / 60);
  EXPECT_EQ(scope->GetX(), 100);
  EXPECT_EQ(scope->GetY(), 50);
  EXPECT_EQ(scope->GetTargetX(), 1);
  EXPECT_EQ(scope->GetTargetY(), 2);
  Cursor(800, 600);
  scope->SetAim(-99.9f, -49.9f);
  for (int i = 0; i < 20; ++i)
    scope->Update(1.0f / 60);
  EXPECT_EQ(scope->GetTargetX(), -1);
  EXPECT_EQ(scope->GetTargetY(), -2);
}

TEST_F(ArrowScope, TheSwayAmplitudeSwellsFromTwoToTwentyAndBackEveryTenSeconds) {
  ASSERT_NE(EnterStage(), nullptr);
  Cursor(400, 300);
  auto scope = MakeScope();
  struct {
    float seconds, amplitude;
  } steps[] = {{2.5f, 2 + 18 * 0.70710678f}, {2.5f, 20}, {5, 2}};
  for (const auto& s : steps) {
    scope->Update(s.seconds);
    EXPECT_NEAR(scope->GetSwayAmplitude(), s.amplitude, 1e-3f);
  }
}

TEST_F(ArrowScope, OpeningRightAfterClosingContinuesFromTheAlphaReached) {
  ASSERT_NE(EnterStage(), nullptr);
  auto scope = MakeScope();
  g_bScopePictureRequested = false;
  scope->Show();
  EXPECT_TRUE(g_bScopePictureRequested);
  scope->Update(0.25f);
  EXPECT_EQ(scope->GetAlpha(), 64);
  scope->Hide();  // half way in: half way out
  scope->Update(0);
  EXPECT_EQ(scope->GetAlpha(), 64);
  scope->Update(0.025f);
  EXPECT_EQ(scope->GetAlpha(), 32);
  scope->Show();  // a quarter in again
  EXPECT_FALSE(scope->IsFadingOut());
  scope->Update(0);
  EXPECT_EQ(scope->GetAlpha(), 32);
  scope->Update(0.375f);
  EXPECT_TRUE(scope->IsShown());
  EXPECT_FALSE(scope->IsFadingIn());
  scope->Show();  // open already: no new fade
  EXPECT_FALSE(scope->IsFadingIn());
  scope->Hide();
  scope->Update(0.1f);
  EXPECT_EQ(scope->GetAlpha(), 0);
  scope->Hide();  // closed already
  EXPECT_FALSE(scope->IsFadingOut());
}

TEST_F(ArrowScope, ThePictureShowsOnlyInsideTheMaskAndTheSceneAfterLeavesTheWindowAlone) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  auto scope = MakeScope();
  scope->Show();
  scope->Update(0.5f);
  scope->SetAim(0, 0);
  const int cx = PixelX(scope->GetCentreX()), cy = PixelY(scope->GetCentreY());
  const int half = PixelY(scope->GetRect().GetTop2D() + scope->GetRect().GetHeight2D()) - cy;
  ASSERT_GT(half, 50);
  // Inside the mask's circle (0.45 of the window), outside it but inside the
  // window's square, and far from the window.
  const int inside[2] = {cx + half / 2, cy}, corner[2] = {cx + half * 9 / 10, cy - half * 9 / 10};
  const int far[2] = {100, 500};

  const std::vector<uint32_t> alone = DrawnFrame([&] {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBlue, 0.0f, 0);
    scope->RenderToTexture();
  });
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(m_iPictures, 1);
  EXPECT_EQ(At(alone, cx, cy), kPicture);
  EXPECT_EQ(At(alone, inside[0], inside[1]), kPicture);
  EXPECT_EQ(At(alone, corner[0], corner[1]), 0xFF000000u);
  EXPECT_EQ(At(alone, far[0], far[1]), 0xFF000000u);

  // The meadow drawn after it: everywhere but in the window.
  const std::vector<uint32_t> scene = DrawnFrame([&] {
    stage->Camera().MakeCurrent();
    scope->RenderToTexture();
    stage->Ground().Render();
  });
  ASSERT_FALSE(scene.empty());
  EXPECT_EQ(m_iPictures, 1);  // no new picture was asked for
  EXPECT_EQ(At(scene, cx, cy), kPicture);
  EXPECT_NE(At(scene, corner[0], corner[1]), kPicture);
  EXPECT_NE(At(scene, corner[0], corner[1]), 0xFF000000u);
  EXPECT_NE(At(scene, far[0], far[1]), 0xFF000000u);
}

// The picture, the size of the screen, is drawn over the window alone (it shows
// nowhere else), and not at all while the window is closed.
TEST_F(ArrowScope, ThePictureCostsTheWindowsPixelsOnlyAndNothingWhileClosed) {
  ASSERT_NE(EnterStage(), nullptr);
  auto scope = MakeScope();
  scope->Show();
  scope->Update(0.5f);
  scope->SetAim(30, -20);
  const CScreenRect& rect = scope->GetRect();
  const int64_t window = static_cast<int64_t>(PixelX(rect.GetLeft2D() + rect.GetWidth2D()) - PixelX(rect.GetLeft2D()) + 4) *
                         (PixelY(rect.GetTop2D() + rect.GetHeight2D()) - PixelY(rect.GetTop2D()) + 4);
  ASSERT_LT(window, 800 * 600 / 2);
  auto count = [&] {
    int64_t fragments = -1;
    const std::vector<uint32_t> pixels = DrawnFrame([&] {
      g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBlue, 0.0f, 0);
      fragments = CountFragments([&] { scope->RenderToTexture(); });
    });
    EXPECT_FALSE(pixels.empty());
    return fragments;
  };
  count();  // the owner's picture
  const int64_t open = count();
  if (open < 0)
    GTEST_SKIP() << "the driver counts no fragments";
  // The mask over the window, then the picture over it again (and its edge).
  EXPECT_GT(open, window);
  EXPECT_LE(open, window * 21 / 10);
  scope->Hide();
  scope->Update(0.1f);
  ASSERT_EQ(scope->GetAlpha(), 0);
  EXPECT_LE(count(), window);  // the mask alone
}

// While the window is closed its mask and its frame change no pixel: they fill
// none, and the meadow's frame is the one drawn without them.
TEST_F(ArrowScope, TheClosedWindowsMaskAndFrameFillNoPixelAndLeaveTheMeadowAsItIs) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  auto scope = MakeScope();
  const struct {
    const char* name;
    void (CArrowScope::*draw)();
  } cases[] = {{"mask", &CArrowScope::RenderToTexture}, {"frame", &CArrowScope::DrawFrame}};
  auto count = [&](void (CArrowScope::*draw)()) {
    int64_t fragments = -1;
    const std::vector<uint32_t> pixels = DrawnFrame([&] {
      g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBlue, 0.0f, 0);
      fragments = CountFragments([&] { (scope.get()->*draw)(); });
    });
    EXPECT_FALSE(pixels.empty());
    return fragments;
  };
  ASSERT_EQ(scope->GetAlpha(), 0);
  count(&CArrowScope::RenderToTexture);  // a picture the owner may still be asked for
  for (const auto& c : cases) {
    const int64_t closed = count(c.draw);
    if (closed < 0)
      GTEST_SKIP() << "the driver counts no fragments";
    EXPECT_EQ(closed, 0) << c.name;
  }

  const std::vector<uint32_t> with = DrawnFrame([&] {
    stage->Camera().MakeCurrent();
    scope->RenderToTexture();
    stage->Ground().Render();
    scope->DrawFrame();
  });
  const std::vector<uint32_t> without = DrawnFrame([&] {
    stage->Camera().MakeCurrent();
    ClearZBuffer();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x00000000u, 0.0f, 0);
    stage->Ground().Render();
  });
  // The colour the window shows (the back buffer's alpha depends on the states
  // the scope's drawing sets).
  ASSERT_EQ(with.size(), without.size());
  ASSERT_FALSE(with.empty());
  size_t differ = 0;
  for (size_t i = 0; i < with.size(); ++i)
    differ += ((with[i] ^ without[i]) & 0x00FFFFFFu) != 0;
  EXPECT_EQ(differ, 0u);

  // Open, both fill the window's pixels.
  scope->Show();
  scope->Update(0.5f);
  count(&CArrowScope::RenderToTexture);
  for (const auto& c : cases)
    EXPECT_GT(count(c.draw), 1000) << c.name;
}

TEST_F(ArrowScope, TheStageScopeShowsTheZoomedTargetOfTheRound) {
  CRasterizing rasterizing;  // reads back frames its run draws
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  Cursor(400, 300);
  stage->Scope().SetRest(-0.09f, -0.01f);
  Script().Hold("Arrow", "AimFire", 0, 200);
  ASSERT_TRUE(RunUntil([&] { return stage->Scope().IsShown(); }, 150));
  // A new picture every frame while the window opens, none once it is open.
  const int pictures = stage->Pictures();
  EXPECT_GT(pictures, 20);
  Run(10);
  EXPECT_EQ(stage->Pictures(), pictures);
  // The aim on the round's rest point puts the target's centre in the window's.
  stage->Scope().SetAim(-9, -0.25f);
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_FALSE(pixels.empty());
  const uint32_t centre = At(pixels, PixelX(stage->Scope().GetCentreX()), PixelY(stage->Scope().GetCentreY()));
  const int red = (centre >> 16) & 0xFF, green = (centre >> 8) & 0xFF, blue = centre & 0xFF;
  EXPECT_GT(red, 2 * green) << std::hex << centre;
  EXPECT_GT(red, 2 * blue) << std::hex << centre;
}

TEST_F(ArrowScope, ThePointsPopShowsAChangeAtItsHalfAndOnlyTheLastThreeDigits) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowWorldGUI gui;
  gui.Load();
  gui.SetValues(3, 10, 20);
  gui.Update(0.1f);
  EXPECT_TRUE(gui.IsPopping());
  EXPECT_EQ(gui.GetShownPoints(), 0);
  EXPECT_NEAR(gui.GetPopScale(), 1.70710678f, 1e-4f);
  gui.SetValues(3, 15, 20);  // during the pop: no second pop, shown at the half
  gui.Update(0.1f);
  EXPECT_EQ(gui.GetShownPoints(), 0);
  gui.Update(0.01f);
  EXPECT_EQ(gui.GetShownPoints(), 15);
  gui.SetValues(3, 17, 20);  // after the half: at once
  gui.Update(0.01f);
  EXPECT_EQ(gui.GetShownPoints(), 17);
  gui.Update(0.2f);
  EXPECT_FALSE(gui.IsPopping());
  EXPECT_NEAR(gui.GetPopScale(), 1.0f, 1e-5f);
  gui.Update(0.1f);
  EXPECT_FALSE(gui.IsPopping());

  struct {
    int value;
    bool leftToRight;
    std::vector<int> digits;  // lowest first
    std::vector<float> lefts;
  } cases[] = {{0, true, {0}, {-65}},
               {1000, false, {0, 0, 0}, {-72 - 15.3333f, -72 - 2 * 15.3333f, -72 - 3 * 15.3333f}},
               {1234, true, {4, 3, 2}, {-65 + 2 * 15.3333f, -65 + 15.3333f, -65}},
               {45, false, {5, 4}, {-72 - 15.3333f, -72 - 2 * 15.3333f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CArrowWorldGUI::SDigitCell cells[3];
    const int count = CArrowWorldGUI::LayoutNumber(c.value, c.leftToRight ? -65 : -72, 51, 23, c.leftToRight, cells);
    ASSERT_EQ(count, static_cast<int>(c.digits.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(cells[i].digit, c.digits[static_cast<size_t>(i)]);
      EXPECT_NEAR(cells[i].box[0], c.lefts[static_cast<size_t>(i)], 1e-3f);
      EXPECT_NEAR(cells[i].box[2], 15.3333f, 1e-3f);
    }
  }
}

TEST_F(ArrowScope, WithNoArrowsLeftOnlyTheStripIsDrawn) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowWorldGUI gui;
  gui.Load();
  // Slot 2's middle lies outside the strip; slot 0's inside it.
  CScreenRect slot;
  const float slot2[4] = {136 + 30, 23 + 70, 1, 1};
  CArrowWorldGUI::LayoutRect(slot2, false, &slot);
  const int sx = PixelX(slot.GetLeft2D()), sy = PixelY(slot.GetTop2D());
  CScreenRect strip;
  const float inStrip[4] = {45, 40, 1, 1};
  CArrowWorldGUI::LayoutRect(inStrip, false, &strip);
  const int bx = PixelX(strip.GetLeft2D()), by = PixelY(strip.GetTop2D());
  for (int arrows : {0, 1, 3}) {
    SCOPED_TRACE(arrows);
    gui.SetValues(arrows, 0, 20);
    const std::vector<uint32_t> pixels = DrawnFrame([&] {
      ResetRenderStates();
      gui.DrawArrows();
    });
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(At(pixels, sx, sy) == 0xFF000000u, arrows < 3);
    EXPECT_NE(At(pixels, bx, by), 0xFF000000u);
  }
  // Filled from the right, one arrow takes the last slot.
  gui.SetLeftToRight(false);
  gui.SetValues(1, 0, 20);
  const std::vector<uint32_t> right = DrawnFrame([&] {
    ResetRenderStates();
    gui.DrawArrows();
  });
  EXPECT_NE(At(right, sx, sy), 0xFF000000u);
}

}  // namespace
