// The lily counters of the rowing race: the value as at most two digits, and on
// real pixels the back plate with the portrait above it, Luna's on the left and
// Ailo's on the right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "minigames/boat/CGameBoatGUI.h"
#include "tests/minigames/boat/BoatTestSupport.h"
#include "support/Rasterizing.h"

namespace {

class BoatCounters : public CBoatPiecesTest {};

TEST_F(BoatCounters, CountsFromNoneToTwelveInTwoDigitsAtMost) {
  CGameBoatGUI counter("gui-back", "luna", false);
  const struct {
    int value;
    std::vector<int> digits;  // units first
  } cases[] = {{0, {0}}, {7, {7}}, {10, {0, 1}}, {12, {2, 1}}};
  for (const auto& c : cases) {
    counter.SetValueNow(c.value);
    const std::vector<SDigitQuad> quads = counter.GetDigitQuads();
    ASSERT_EQ(quads.size(), c.digits.size()) << c.value;
    for (size_t i = 0; i < quads.size(); ++i)
      EXPECT_EQ(quads[i].digit, c.digits[i]) << c.value;
  }
}

TEST_F(BoatCounters, EachCounterShowsItsPortraitOverItsPlate) {
  CRasterizing rasterizing;  // reads back frames its run draws
  ASSERT_TRUE(g_pResManager->LoadList(BOAT_DIGITS_LIST));
  CGameBoatGUI luna("gui-back", "luna", false);
  CGameBoatGUI ailo("gui-back", "ailo", true);
  ASSERT_NE(luna.GetPortrait(), nullptr);
  luna.SetValueNow(3);
  ailo.SetValueNow(11);
  ASSERT_TRUE(Ostrel_FrameStart());
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  luna.Render();
  ailo.Render();
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
  auto at = [&](const CScreenRect& r, float fx, float fy) {
    const int x = VirtualToPixelX(r.GetLeft2D() + r.GetWidth2D() * fx);
    const int y = VirtualToPixelY(r.GetTop2D() + r.GetHeight2D() * fy);
    return pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
  };
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 3)
        return false;
    return true;
  };
  // Sample colours: plate 0x3060A0; the portraits' grounds, round the face, Luna
  // 0xF0A0C0 and Ailo 0x60C060; drawn at grey 128.
  for (bool right : {false, true}) {
    SCOPED_TRACE(right);
    const CScreenRect portrait = CGameBoatGUI::PortraitRect(right);
    const CScreenRect plate = CGameBoatGUI::IndicatorRect(right);
    EXPECT_PRED2(near, at(portrait, 0.08f, 0.9f), right ? 0x60C060u : 0xF0A0C0u);
    EXPECT_PRED2(near, at(plate, 0.05f, 0.9f), 0x3060A0u);
  }
  Ostrel_FrameFinish();
  g_pResManager->UnloadList(BOAT_DIGITS_LIST);
}

}  // namespace
