// The language screen driven frame by frame: input only once faded in, the
// selection kept within the five entries, hovering selects, a click confirms, and
// the choice becomes the language index after the fade-out.
#include "game/CLanguageScreen.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawSession.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ImageFiles.h"

namespace {

class LanguageScreenTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    SFntFile f;
    f.lineHeight = 16;
    f.atlasWidth = f.atlasHeight = 2;
    f.alpha.assign(4, 15);
    for (const char* name : {"Arial.fnt", "Arial_ru.fnt"})
      m_dir.Write(std::string("QW_BigFile/Fonts/") + name, WriteFnt(f));
    SArgbImage green{4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)};
    for (const char* picture : {"Textures/UK.bmp", "Textures/France.bmp", "Textures/Spain.bmp",
                                "Textures/Italy.bmp", "Textures/Germany.bmp", "General/Textures/MousePointer.bmp"})
      m_dir.Write(std::string("QW_BigFile/") + picture, WriteBmp(green, BMP_RGB24, false));
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DrawSessionTest::SetUp();
    Ostrel_FrameFinish();
    DestroyKeySets();
    CreateKeySets();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    CGameData::GetInstance()->SetLanguageIndex(0);
    Plat_ClearKeyboardState();
    g_MousePos = PLAT_POINT{0, 0};
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    CGameData::GetInstance()->SetLanguageIndex(0);
    g_pFileOpener = nullptr;
    DestroyKeySets();
    DrawSessionTest::TearDown();
  }
  // One step with a fixed frame time and the key held (0: none).
  bool Step(CLanguageScreen& screen, int key = 0) {
    Plat_ClearKeyboardState();
    if (key)
      Plat_SetKeyState(key, true);
    g_fFrameTime = 0.1f;
    bool more = screen.Step();
    g_fFrameTime = 0.1f;
    return more;
  }
  // Presses and releases a key.
  bool Press(CLanguageScreen& screen, int key) {
    bool more = Step(screen, key);
    return Step(screen) && more;
  }
  std::unique_ptr<CFileOpener> m_opener;
};

TEST_F(LanguageScreenTest, KeysMoveWithinTheListOnceFadedIn) {
  CLanguageScreen screen;
  EXPECT_EQ(g_pTextureManager != nullptr, true);  // made by the screen itself
  // Fading in (0.5 s): neither Select nor Down does anything yet.
  EXPECT_TRUE(Press(screen, PLAT_VK_DOWN));
  EXPECT_TRUE(Press(screen, PLAT_VK_RETURN));
  EXPECT_EQ(screen.GetSelected(), 0);
  for (int i = 0; i < 4; ++i)
    Step(screen);
  ASSERT_EQ(screen.GetFader().GetState(), CFader::STATE_SHOWN);
  EXPECT_TRUE(Press(screen, PLAT_VK_UP));
  EXPECT_EQ(screen.GetSelected(), 0);  // English stays at the top
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(Press(screen, PLAT_VK_DOWN));
  EXPECT_EQ(screen.GetSelected(), 4);  // Deutsch at the bottom
  EXPECT_TRUE(Press(screen, PLAT_VK_UP));
  EXPECT_EQ(screen.GetSelected(), 3);
  EXPECT_TRUE(Press(screen, PLAT_VK_RETURN));
  int steps = 0;
  while (Step(screen) && steps < 20)
    ++steps;
  EXPECT_LT(steps, 20);
  EXPECT_EQ(CGameData::GetInstance()->GetLanguageIndex(), 3);
  EXPECT_STREQ(CGameData::GetInstance()->GetLanguageSuffix(), "_IT");
}

TEST_F(LanguageScreenTest, HoveringSelectsAndAClickConfirms) {
  CLanguageScreen screen;
  for (int i = 0; i < 6; ++i)
    Step(screen);
  // The mouse over the name of language 2 (right of its flag, inside the wide rectangle).
  const CScreenRect hover = CLanguageScreen::HoverRect(2);
  const float x = hover.GetLeft2D() + hover.GetWidth2D() * 0.8f;
  const float y = hover.GetTop2D() + hover.GetHeight2D() * 0.5f;
  g_MousePos = PLAT_POINT{VirtualToPixelX(x), VirtualToPixelY(y)};
  Step(screen);
  EXPECT_EQ(screen.GetSelected(), 2);  // without a click
  g_MousePos = PLAT_POINT{0, 0};       // a click anywhere confirms the selection
  Press(screen, PLAT_VK_LBUTTON);
  int steps = 0;
  while (Step(screen) && steps < 20)
    ++steps;
  EXPECT_EQ(CGameData::GetInstance()->GetLanguageIndex(), 2);
}

// A pointer resting on a language (the window's centre, where it starts) leaves the
// keys theirs: Up and Down move, and Select takes what they chose. Moved onto a
// language, it selects that one again.
TEST_F(LanguageScreenTest, ARestingPointerLeavesTheSelectionToTheKeys) {
  const CScreenRect rest = CLanguageScreen::HoverRect(1);
  g_MousePos = PLAT_POINT{VirtualToPixelX(rest.GetLeft2D() + rest.GetWidth2D() * 0.5f),
                          VirtualToPixelY(rest.GetTop2D() + rest.GetHeight2D() * 0.5f)};
  CLanguageScreen screen;
  for (int i = 0; i < 6; ++i)
    Step(screen);
  ASSERT_EQ(screen.GetFader().GetState(), CFader::STATE_SHOWN);
  EXPECT_EQ(screen.GetSelected(), 0);
  for (int i = 0; i < 3; ++i)
    Press(screen, PLAT_VK_DOWN);
  EXPECT_EQ(screen.GetSelected(), 3);
  Press(screen, PLAT_VK_UP);
  EXPECT_EQ(screen.GetSelected(), 2);
  const CScreenRect moved = CLanguageScreen::HoverRect(4);
  g_MousePos = PLAT_POINT{VirtualToPixelX(moved.GetLeft2D() + moved.GetWidth2D() * 0.5f),
                          VirtualToPixelY(moved.GetTop2D() + moved.GetHeight2D() * 0.5f)};
  Step(screen);
  EXPECT_EQ(screen.GetSelected(), 4);
  Press(screen, PLAT_VK_UP);
  EXPECT_EQ(screen.GetSelected(), 3);
  Press(screen, PLAT_VK_RETURN);
  int steps = 0;
  while (Step(screen) && steps < 20)
    ++steps;
  EXPECT_EQ(CGameData::GetInstance()->GetLanguageIndex(), 3);
}

TEST_F(LanguageScreenTest, ClosingTheWindowLeavesTheIndex) {
  CGameData::GetInstance()->SetLanguageIndex(0);
  CLanguageScreen screen;
  for (int i = 0; i < 6; ++i)
    Step(screen);
  Press(screen, PLAT_VK_DOWN);
  Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
  screen.Run();  // ends when the quit message arrives
  EXPECT_EQ(screen.GetSelected(), 1);
  EXPECT_EQ(CGameData::GetInstance()->GetLanguageIndex(), 0);
}

}  // namespace
