// The text console drawn over a frame: its first characters appear in their cells
// at the top left of the back buffer, in white over what was drawn before.
#include <gtest/gtest.h>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/ConsoleGlyphs.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "support/DrawSession.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FFu;

class ConsoleDrawTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    g_pTextConsole->Clear();
    g_pTextConsole->Printf("Hi\n#");
    g_pTextConsole->CreateFont();
    ASSERT_TRUE(g_pTextConsole->HasFont());
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBlue, 0.0f, 0);
  }
  void TearDown() override {
    g_pTextConsole->ReleaseFont();
    g_pTextConsole->Clear();
    DrawSessionTest::TearDown();
  }
  // Every pixel of the cell (column, row) is white where the glyph of `c` has a bit
  // and blue elsewhere.
  static void ExpectGlyph(const std::vector<uint32_t>& pixels, int column, int row, char c) {
    const SConsoleGlyphs& g = g_ConsoleGlyphs;
    int ink = 0;
    for (int y = 0; y < g.iCellHeight; ++y)
      for (int x = 0; x < g.iCellWidth; ++x) {
        const bool set = g.pRows[(c - g.iFirst) * g.iCellHeight + y] & (0x80 >> x);
        const uint32_t p = At(pixels, column * g.iCellWidth + x, row * g.iCellHeight + y);
        ASSERT_EQ(p, set ? 0xFFFFFFFFu : kBlue) << c << " at " << x << ", " << y;
        ink += set;
      }
    EXPECT_GT(ink, 0) << c;
  }
};

TEST_F(ConsoleDrawTest, DrawsTheFirstCharactersInTheirCellsAndRestoresTheDepthTest) {
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_TRUE);
  g_pTextConsole->Draw();
  const auto pixels = Pixels();
  ExpectGlyph(pixels, 0, 0, 'H');
  ExpectGlyph(pixels, 1, 0, 'i');
  ExpectGlyph(pixels, 0, 1, '#');
  uint32_t z = 0;
  g_Engine.pDevice->GetRenderState(PLAT_RS_ZENABLE, &z);
  EXPECT_EQ(z, static_cast<uint32_t>(PLAT_ZB_TRUE));
}

// The states the text needs besides the depth test are put back as they were.
TEST_F(ConsoleDrawTest, DrawRestoresTheStatesItChanges) {
  CPlatDevice* d = g_Engine.pDevice;
  const struct {
    PLAT_RENDERSTATETYPE state;
    uint32_t value;
  } states[] = {{PLAT_RS_CULLMODE, PLAT_CULL_CW},         {PLAT_RS_ALPHATESTENABLE, 1},
                {PLAT_RS_ALPHABLENDENABLE, 0},            {PLAT_RS_SRCBLEND, PLAT_BLEND_ONE},
                {PLAT_RS_DESTBLEND, PLAT_BLEND_ZERO}};
  const struct {
    PLAT_TEXTURESTAGESTATETYPE state;
    uint32_t value;
  } stage[] = {{PLAT_TSS_COLOROP, PLAT_TOP_SELECTARG2}, {PLAT_TSS_COLORARG1, PLAT_TA_DIFFUSE},
               {PLAT_TSS_COLORARG2, PLAT_TA_TEXTURE},   {PLAT_TSS_ALPHAOP, PLAT_TOP_SELECTARG1},
               {PLAT_TSS_ALPHAARG1, PLAT_TA_DIFFUSE},   {PLAT_TSS_ALPHAARG2, PLAT_TA_TEXTURE}};
  for (const auto& s : states)
    d->SetRenderState(s.state, s.value);
  for (const auto& s : stage)
    d->SetTextureStageState(0, s.state, s.value);
  g_pTextConsole->Draw();
  ExpectGlyph(Pixels(), 0, 0, 'H');
  for (const auto& s : states) {
    uint32_t value = 0;
    d->GetRenderState(s.state, &value);
    EXPECT_EQ(value, s.value) << s.state;
  }
  for (const auto& s : stage) {
    uint32_t value = 0;
    d->GetTextureStageState(0, s.state, &value);
    EXPECT_EQ(value, s.value) << s.state;
  }
}

// A switch to full screen and back makes a new device; the console draws on it.
TEST_F(ConsoleDrawTest, DrawsAgainOnTheDeviceOfAFullScreenSwitch) {
  ASSERT_EQ(Ostrel_FrameFinish(), PLAT_OK);
  for (void (*change)() : {Ostrel_SetFullscreen, Ostrel_SetWindowed}) {
    change();
    ASSERT_NE(g_Engine.pDevice, nullptr);
    ASSERT_TRUE(g_pTextConsole->HasFont());
  }
  ASSERT_TRUE(Ostrel_FrameStart());
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBlue, 0.0f, 0);
  g_pTextConsole->Draw();
  const auto pixels = Pixels();
  ASSERT_EQ(m_uWidth, 800u);
  ExpectGlyph(pixels, 0, 0, 'H');
  ExpectGlyph(pixels, 0, 1, '#');
}

TEST_F(ConsoleDrawTest, FatalPathDrawsOverTheFrameItInterruptsAndPresents) {
  ASSERT_TRUE(g_Engine.pDevice->IsInScene());
  EXPECT_TRUE(Ostrel_ShowConsoleOverFrame());
  EXPECT_FALSE(g_Engine.pDevice->IsInScene());
  g_bFrameStarted = false;  // the frame was ended with the console on it
  ExpectGlyph(Pixels(), 0, 0, 'H');
}

TEST_F(ConsoleDrawTest, NothingIsDrawnWithoutAFont) {
  g_pTextConsole->ReleaseFont();
  g_pTextConsole->Draw();
  EXPECT_FALSE(Ostrel_ShowConsoleOverFrame());
  EXPECT_EQ(At(Pixels(), 2, 8), kBlue);
}

}  // namespace
