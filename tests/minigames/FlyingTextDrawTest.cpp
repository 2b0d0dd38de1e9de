// The flying text on pixels: a fighter's damage text comes up over its 3D point in
// its start colour, dims as its colour fades towards the end colour and is gone
// once the fade time has passed; a text still waiting for its delay draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/common/CFlyingText.h"
#include "support/DrawSession.h"
#include "support/SolidFont.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tools/formats/FntFile.h"

namespace {

class FlyingTextDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    m_dir.Write("QW_BigFile/Fonts/solid.fnt", SolidFont());
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("");
    m_font = std::make_unique<CFont>("Fonts\\solid.fnt");
    m_clock = std::make_unique<CFakeStrikeClock>();
    MatrixIdentity(&m_viewProj);  // the world origin lands on the screen's centre
  }
  void TearDown() override {
    m_clock.reset();
    m_font.reset();
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    DrawSessionTest::TearDown();
  }
  // Frames every 100 ms up to `ms`, then the text drawn alone; the reddest pixel
  // around the centre, as red minus green.
  int DrawAt(CFlyingText& text, int ms) {
    for (; m_iNow < ms; m_iNow = std::min(m_iNow + 100, ms)) {
      m_clock->SetMs(m_iNow);
      text.Update();
    }
    m_clock->SetMs(ms);
    text.Update();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    text.Render();
    std::vector<uint32_t> p = Pixels();
    int best = 0;
    for (int y = 260; y < 340; ++y)
      for (int x = 340; x < 460; ++x) {
        const uint32_t c = At(p, x, y);
        best = std::max(best, static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((c >> 8) & 0xFF));
      }
    return best;
  }
  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CFont> m_font;
  std::unique_ptr<CFakeStrikeClock> m_clock;
  QMatrix m_viewProj;
  int m_iNow = 0;
};

TEST_F(FlyingTextDraw, ComesUpInItsColourAndFadesAway) {
  CFlyingText text(m_font.get(), &m_viewProj);
  text.SetSize(16);
  text.SetColorFade(true);
  text.SetFadeTime(5);
  text.SetStartColor(255, 64, 64, 128);
  text.SetEndColor(128, 32, 32, 0);
  text.SetText("-12", nullptr);
  text.SetPosition(0, 0, 0);
  m_clock->SetMs(0);
  text.Start(1.0f);
  EXPECT_EQ(DrawAt(text, 500), 0) << "still waiting for its delay";
  const int fresh = DrawAt(text, 1100);
  const int half = DrawAt(text, 3600);
  EXPECT_GT(fresh, 100);
  EXPECT_GT(half, 10);
  EXPECT_LT(half, fresh - 30) << "the colour fades towards the clear end colour";
  EXPECT_EQ(DrawAt(text, 6100), 0) << "gone after the fade time";
}

// The text comes from phrase files and battle data, so it is printed as data: a
// doubled percent sign shows once, conversions show as they stand, and at most
// 1023 characters are kept. With the solid font each glyph is one block.
TEST_F(FlyingTextDraw, PrintedAsDataWithDoubledPercentSignsShownOnce) {
  struct {
    const char* text;
    int glyphs;
  } const cases[] = {{"50%", 3}, {"50%%", 3}, {"%%%%", 2}, {"%d%s%n", 6}, {"a%%%b", 4}, {"%", 1}};
  for (const auto& c : cases) {
    CFlyingText text(m_font.get(), &m_viewProj);
    text.SetScreenSpace(true);
    text.SetPosition(2048, 2048, 0);
    text.SetSize(16);
    text.SetStartColor(128, 0, 0, 128);
    text.SetText(c.text, nullptr);
    text.Start(0);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    text.Render();
    const std::vector<uint32_t> p = Pixels();
    int blocks = 0;
    bool inBlock = false;
    for (int x = 0; x < 800; ++x) {
      const bool red = ((At(p, x, 300) >> 16) & 0xFF) > 100;
      blocks += red && !inBlock;
      inBlock = red;
    }
    EXPECT_EQ(blocks, c.glyphs) << c.text;
  }
  CFlyingText longText(m_font.get(), &m_viewProj);
  const std::string many(2000, '%');
  longText.SetText(many.c_str(), nullptr);
  EXPECT_EQ(std::string(longText.GetText()), std::string(1023, '%'));
}

}  // namespace
