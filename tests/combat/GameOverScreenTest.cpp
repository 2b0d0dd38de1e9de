// The arena's game-over screen on real pixels: the final screen's darkening with
// the "finalbattle" choices, and the "game_over" picture over it, the right way
// up in its rectangle; nothing while inactive, and no picture without its texture.
#include "combat/CGameOverScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Ostrel_src/OstrelTimer.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/XmlWriter.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

class GameOverScreenTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    SFntFile font;
    font.lineHeight = 64;
    for (SFntGlyph& g : font.glyphs) {
      g.width = g.height = 4;
      g.advance = 40;
    }
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    Data("Fonts\\hel.fnt", WriteFnt(font));
    CXmlElement root("FinalChoices");
    CXmlElement& set = root.Add("finalbattle");
    for (const char* text : {"Again", "Leave"})
      set.Add(MakeChoice(text, "", true));
    Data("Dialogs\\Language\\finalchoices.xml", root.Write());
    // The picture in four coloured quarters: red and green above, blue and yellow below.
    SArgbImage picture{16, 16, std::vector<uint32_t>(256)};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        picture.pixels[static_cast<size_t>(y * 16 + x)] = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
    Data("Combat\\InArena\\Textures\\game_over.tga", WriteTga(picture, true));
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Combat\\InArena\\Textures\\white.tga", WriteTga(white, true));
    Wave("Combat\\InArena\\Sounds\\beep.wav", 1000);
    g_bGamePaused = 0;
  }
  void TearDown() override {
    g_bGamePaused = 0;
    CEffectDrawWorld::TearDown();
  }
  void LoadList(bool withPicture) {
    std::vector<SResEntry> entries;
    for (const char* name : {"arrow2", "arrow3", "cursor"})
      entries.push_back({"Texture", name, "Combat\\InArena\\Textures\\white.tga", {}});
    if (withPicture)
      entries.push_back({"Texture", "game_over", "Combat\\InArena\\Textures\\game_over.tga", {}});
    for (const char* name : {"move", "select"})
      entries.push_back({"Sound", name, "Combat\\InArena\\Sounds\\beep.wav", {}});
    List("Combat\\InArena\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\InArena\\Config\\res.xml"));
  }
  std::vector<uint32_t> Draw(CGameOverScreen& screen) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFFFFFFFFu, 0.0f, 0);
    screen.Render();
    return Pixels();
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  static void ExpectColour(uint32_t got, uint32_t want, const char* what) {
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
          << what << " channel " << shift;
  }
};

TEST_F(GameOverScreenTest, PictureOverTheDarkenedFinalScreen) {
  LoadList(true);
  CGameOverScreen screen;
  ASSERT_NE(screen.GetPicture(), nullptr);
  ASSERT_EQ(screen.GetChoiceList()->GetCount(), 2);
  std::vector<uint32_t> p = Draw(screen);
  EXPECT_EQ(At(p, 400, 250), 0xFFFFFFFFu);  // inactive: nothing at all

  screen.SetActive(true);
  p = Draw(screen);
  // On 800 x 600 the picture spans x 136.5..663.5 and y 214.6..303.2.
  // Quarter points, away from the filtered edges between the quarters.
  ExpectColour(At(p, 268, 237), kRed, "top left");
  ExpectColour(At(p, 532, 237), kGreen, "top right");
  ExpectColour(At(p, 268, 281), kBlue, "bottom left");
  ExpectColour(At(p, 532, 281), kYellow, "bottom right");
  // Around it the picture is only darkened: black at half alpha over white.
  ExpectColour(At(p, 400, 100), 0xFF7F7F7Fu, "above");
  ExpectColour(At(p, 120, 260), 0xFF7F7F7Fu, "left");
  ExpectColour(At(p, 680, 260), 0xFF7F7F7Fu, "right");
  ExpectColour(At(p, 400, 210), 0xFF7F7F7Fu, "just above");
}

TEST_F(GameOverScreenTest, WithoutItsTextureOnlyTheFinalScreenIsDrawn) {
  LoadList(false);
  CGameOverScreen screen;
  EXPECT_EQ(screen.GetPicture(), nullptr);
  screen.SetActive(true);
  std::vector<uint32_t> p = Draw(screen);
  ExpectColour(At(p, 268, 237), 0xFF7F7F7Fu, "no picture");
}

}  // namespace
