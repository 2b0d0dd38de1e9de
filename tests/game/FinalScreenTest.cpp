// The final screen: its choice set found by ID in the finalchoices file, the keys
// and the mouse moving the current choice (not while the game is paused, and
// silently over the current one), the darkened picture, and the fatal errors for
// a set it cannot find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CFinalScreen.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/MainWindowProc.h"
#include "support/RegexText.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/XmlWriter.h"

namespace {

class FinalScreenTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    // Every glyph a 1-texel square advancing 40 atlas units, lines 64 high.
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
    CXmlElement& set = root.Add("ForScore");
    for (const char* text : {"Save", "Again", "Leave"})
      set.Add(MakeChoice(text, "", true));
    root.Add("Lost").Add(MakeChoice("Leave", "", true));
    Data("Dialogs\\Language\\finalchoices.xml", root.Write());
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Game\\Textures\\white.tga", WriteTga(white, true));
    Wave("Game\\Sounds\\beep.wav", 1000);
    std::vector<SResEntry> entries;
    for (const char* name : {"arrow2", "arrow3", "cursor"})
      entries.push_back({"Texture", name, "Game\\Textures\\white.tga", {}});
    for (const char* name : {"move", "select"})
      entries.push_back({"Sound", name, "Game\\Sounds\\beep.wav", {}});
    List("Game\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Game\\Config\\res.xml"));
    m_pMove = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move");
    ASSERT_NE(m_pMove, nullptr);
    SetChatInputOverride(&m_input);
    g_bGamePaused = 0;
    g_MousePos = {0, 0};
  }
  void TearDown() override {
    SetChatInputOverride(nullptr);
    g_bGamePaused = 0;
    g_MousePos = {0, 0};
    DestroyKeySets();
    CEffectDrawWorld::TearDown();
  }
  // Whether "move" played since the last call.
  bool MovePlayed() {
    const bool played = m_pMove->m_iBuffer != -1;
    m_pMove->Stop();
    return played;
  }
  // The mouse on the first word of a choice.
  static void PointAt(CFinalScreen& screen, int choice) {
    CChatChoiceList* list = screen.GetChoiceList();
    std::vector<int> rows;
    list->Arrange(nullptr, nullptr, &rows);
    const CMsg2::SPlace place = list->GetChoice(choice)->m_msg.Layout(screen.GetFont(), rows[choice])[0];
    g_MousePos = {VirtualToPixelX(place.x + 2), VirtualToPixelY(place.y + 2)};
  }
  // The pointer where g_MousePos has it, as the chat input reads it too.
  void ReadPointer() {
    m_input.mouseX = PixelToVirtualX(g_MousePos.x);
    m_input.mouseY = PixelToVirtualY(g_MousePos.y);
  }

  SChatInput m_input;
  CSoundRes* m_pMove = nullptr;
};
using FinalScreenDeathTest = FinalScreenTest;

TEST_F(FinalScreenTest, ChoiceSetByIdInAnyCaseAndKeysOnlyWhileNotPaused) {
  CFinalScreen screen("forscore");
  EXPECT_FALSE(screen.IsActive());
  ASSERT_EQ(screen.GetChoiceList()->GetCount(), 3);
  EXPECT_EQ(screen.GetSelectedChoice(), 0);
  m_input.down = true;
  screen.Update(0.01f);  // inactive
  EXPECT_EQ(screen.GetSelectedChoice(), 0);
  screen.SetActive(true);
  g_bGamePaused = 1;
  screen.Update(0.01f);
  EXPECT_EQ(screen.GetSelectedChoice(), 0);
  EXPECT_FALSE(MovePlayed());
  g_bGamePaused = 0;
  screen.Update(0.01f);
  EXPECT_EQ(screen.GetSelectedChoice(), 1);
  EXPECT_TRUE(MovePlayed());
  // A confirm keeps the choice for the mode to read.
  m_input = SChatInput{};
  m_input.select = true;
  screen.Update(0.01f);
  EXPECT_EQ(screen.GetSelectedChoice(), 1);
}

TEST_F(FinalScreenTest, MouseTakesAnotherChoiceWithASoundButNotWhilePaused) {
  CFinalScreen screen("ForScore");
  screen.SetActive(true);
  // Over the current choice: nothing to change, no sound.
  PointAt(screen, 0);
  screen.Render();
  EXPECT_EQ(screen.GetSelectedChoice(), 0);
  EXPECT_FALSE(MovePlayed());
  // Paused: it draws, but the mouse is ignored.
  PointAt(screen, 2);
  g_bGamePaused = 1;
  screen.Render();
  EXPECT_EQ(screen.GetSelectedChoice(), 0);
  EXPECT_FALSE(MovePlayed());
  g_bGamePaused = 0;
  g_MousePos.x += 1;  // moved on over the same choice
  ReadPointer();
  screen.Render();
  EXPECT_EQ(screen.GetSelectedChoice(), 2);
  EXPECT_TRUE(MovePlayed());
}

// A pointer at rest over a choice, where the game or the player left it when the
// screen opened, takes nothing: the keys move the choice, and it takes one again
// only once it moves.
TEST_F(FinalScreenTest, APointerAtRestLeavesTheChoiceToTheKeys) {
  CFinalScreen screen("forscore");
  PointAt(screen, 2);
  ReadPointer();
  screen.SetActive(true);
  for (int frame = 0; frame < 3; ++frame) {
    screen.Render();
    EXPECT_EQ(screen.GetSelectedChoice(), 0) << frame;
  }
  m_input.down = true;
  screen.Update(0.01f);
  m_input.down = false;
  screen.Render();
  EXPECT_EQ(screen.GetSelectedChoice(), 1) << "Down, the pointer resting over the third";
  EXPECT_TRUE(MovePlayed());
  g_MousePos.y += 1;
  ReadPointer();
  screen.Render();
  EXPECT_EQ(screen.GetSelectedChoice(), 2) << "moved over the third";
}

TEST_F(FinalScreenTest, DarkensThePictureEvenWhilePaused) {
  CFinalScreen screen("lost");
  auto grey = [&]() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFFFFFFFFu, 0.0f, 0);
    screen.Render();
    // The top-left corner: away from the choices and the arrows.
    return static_cast<int>((Pixels()[10 * 800 + 10] >> 8) & 0xFF);
  };
  EXPECT_EQ(grey(), 255);  // inactive: nothing drawn
  screen.SetActive(true);
  EXPECT_NEAR(grey(), 127, 2);  // black at half alpha over white
  g_bGamePaused = 1;
  EXPECT_NEAR(grey(), 127, 2);
}

// Held open, every frame lays the same choices out again: the font's batch holds
// one frame's text, not one more frame's worth each time (which ran out of room).
TEST_F(FinalScreenTest, HeldOpenForTwelveHundredFramesTheBatchHoldsOneFramesText) {
  CFinalScreen screen("forscore");
  screen.SetActive(true);
  screen.Update(1 / 60.0f);
  screen.Render();
  const int oneFrame = screen.GetFont()->GetVertexCount();
  ASSERT_GT(oneFrame, 0);
  for (int frame = 1; frame < 1200; ++frame) {
    screen.Update(1 / 60.0f);
    screen.Render();
    ASSERT_EQ(screen.GetFont()->GetVertexCount(), oneFrame) << "frame " << frame;
  }
}

TEST_F(FinalScreenDeathTest, UnknownSetOrUnreadableFileIsFatalNamingBoth) {
  EXPECT_DEATH(CFinalScreen("wonlimited"), ConsoleTextPattern("Language\\finalchoices.xml has no choice set wonlimited"));
  CGameData::GetInstance()->SetLanguageIndex(1);  // a language without its file
  EXPECT_DEATH(CFinalScreen("ForScore"), ConsoleTextPattern("Language_FR\\finalchoices.xml has no choice set ForScore"));
}

}  // namespace
