// The pause: the key-picture names, the bind rows read from ".\buttons.ini" and
// their layout with and without the scroll bar, a mode that owns a pause driven
// frame by frame through its keys, the backdrop, title and pictures on pixels, and
// the fatal errors of a pause file without its file, choices or choice set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CChatFile.h"
#include "game/CExitScreen.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/MainWindowProc.h"
#include "platform/sound/PlatMixer.h"
#include "platform/win/PlatKeyboard.h"
#include "support/RegexText.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/MenuFileWriter.h"
#include "tools/formats/PauseFiles.h"

namespace {

class PauseTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    std::vector<SButtonSection> sections = DefaultButtonSections();
    sections.push_back({"TestGame",
                        {{"Jump", {-1, 87, 38}},     // digits 1 and 2: 'W' then Up
                         {"Lone", {65}},             // only digit 0: nothing
                         {"Numbers", {-1, 96, 105}}, // the number pad
                         {"Gap", {-1, 65, 0, 66}},   // stops at the 0
                         {"Odd", {-1, 7}}}});        // a code without a picture name
    m_dir.Write("buttons.ini", WriteButtonsIni(sections));
    DestroyKeySets();
    CreateKeySets();
    SFntFile font;
    font.lineHeight = 64;
    for (SFntGlyph& g : font.glyphs) {
      g.width = g.height = 4;
      g.advance = 40;
    }
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    Data("Fonts\\hel.fnt", WriteFnt(font));
    Data("Dialogs\\Language\\finalchoices.xml",
         WriteFinalChoices({{"Pause3", {"Resume", "Restart", "Leave"}}, {"Pause2", {"Resume", "Leave"}}}));
    std::string phrases = "<Phrases>\r\n";
    for (const char* name : {"jump", "lone", "numbers", "gap", "odd", "text", "coded", "label"})
      phrases += std::string("<Phrase Name=\"") + name + "\" Text=\"" + name + "\" />\r\n";
    Data("Dialogs\\Phrases\\phrases.xml", phrases + "</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Game\\Textures\\white.tga", WriteTga(white, true));
    // A wide key picture: 64 x 32 texels, pure red.
    SArgbImage red{64, 32, std::vector<uint32_t>(64 * 32, 0xFFFF0000u)};
    Data("Game\\Textures\\red.tga", WriteTga(red, true));
    Wave("Game\\Sounds\\beep.wav", 1000);
    std::vector<SResEntry> entries;
    for (const char* name : {"paused", "pause_arrow", "Dot", "Bar", "Cursor", "Up", "Undefined", "Coded_Mouse",
                             "KeyNum0", "KeyNum9", "KeyA", "exitbox"})
      entries.push_back({"Texture", name, "Game\\Textures\\white.tga", {}});
    entries.push_back({"Texture", "KeyW", "Game\\Textures\\red.tga", {}});
    for (const char* name : {"move", "PauseOpen", "PauseClose", "PauseExitMinigame"})
      entries.push_back({"Sound", name, "Game\\Sounds\\beep.wav", {}});
    List("Game\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Game\\Config\\res.xml"));
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
    g_bGamePaused = 0;
    g_MousePos = {0, 0};
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
    g_bGamePaused = 0;
    g_MousePos = {0, 0};
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    CEffectDrawWorld::TearDown();
  }
  // A pause file with `rows` text-only rows after the given ones.
  const char* PauseFile(std::vector<SPauseBind> binds, int extraRows = 0, const std::string& id = "Pause3") {
    SPauseFile file;
    file.texts.push_back({"text", "1 2 3"});
    file.lines.push_back({"0 0 0", "1 1 1"});
    file.hints.push_back({"label", "text"});
    file.choicesId = id;
    file.gameSection = "TestGame";
    file.binds = std::move(binds);
    for (int i = 0; i < extraRows; ++i)
      file.binds.push_back({"TextOnly", "text"});
    Data("Test\\Config\\pause.xml", WritePauseFile(file));
    return "Test\\Config\\pause.xml";
  }
  static CTexture* Texture(const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    return res ? res->m_pTexture : nullptr;
  }
  // Whether the mixer gives anything but silence over a few frames.
  static bool MixerSounds() {
    std::vector<float> out(2 * 32);
    Plat_GetMixer().Render(out.data(), 32);
    for (float v : out)
      if (v != 0.0f)
        return true;
    return false;
  }
  static bool Played(const char* sound) {
    CSoundRes* res = FindResource<CSoundRes>(CResManager::GROUP_SOUND, sound);
    const bool played = res && res->m_iBuffer != -1;
    if (res)
      res->Stop();
    return played;
  }
  // One frame of input: these keys down, every other up.
  static void Frame(std::initializer_list<int> down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }
};
using PauseDeathTest = PauseTest;

TEST_F(PauseTest, KeyPictureNamesByCode) {
  const std::vector<std::pair<int, std::string>> cases = {
      {87, "KeyW"},     {38, "Up"},      {48, "Key0"},    {55, "Key7"},       {65, "KeyA"}, {90, "KeyZ"},
      {96, "KeyNum0"},  {105, "KeyNum9"}, {1, "Mouse_2"}, {2, "Mouse_3"},     {8, "BackSpace"},
      {27, "Esc"},      {32, "Space"},   {34, "PgDwn"},   {47, "Slash_Back"}, {92, "Slash"},
      {46, "Delete"},   {7, ""},         {64, ""},        {91, ""},           {106, ""}};
  for (const auto& [code, name] : cases)
    EXPECT_EQ(CPauseScreen::GetKeyPictureName(code), name) << code;
  EXPECT_EQ(CPauseScreen::FindKeyPicture(87), Texture("KeyW"));
  EXPECT_EQ(CPauseScreen::FindKeyPicture(7), Texture("Undefined"));   // no name
  EXPECT_EQ(CPauseScreen::FindKeyPicture(66), Texture("Undefined"));  // no texture "KeyB"
}

TEST_F(PauseTest, BindRowsReadTheirKeysFromDigitOneOn) {
  CPauseScreen screen(PauseFile({{"Jump", "jump"},
                                 {"Lone", "lone"},
                                 {"Numbers", "numbers"},
                                 {"Gap", "gap"},
                                 {"Odd", "odd"},
                                 {"Coded_Mouse", "coded"},
                                 {"TextOnly", "text"},
                                 {"textonly", "text"}}));
  ASSERT_EQ(screen.GetRowCount(), 8);
  struct SRow {
    int kind;
    std::string description;
    std::vector<CTexture*> pictures;
  };
  const std::vector<SRow> rows = {
      {2, "jump", {Texture("KeyW"), Texture("Up")}},
      {0, "lone", {}},
      {2, "numbers", {Texture("KeyNum0"), Texture("KeyNum9")}},
      {1, "gap", {Texture("KeyA")}},
      {1, "odd", {Texture("Undefined")}},
      {1, "coded", {Texture("Coded_Mouse")}},
      {0, "text", {}},
      {0, "text", {}},  // "textonly" is an action (case matters) that has no keys
  };
  for (int i = 0; i < 8; ++i) {
    const CPauseScreen::SBindRow& row = screen.GetRow(i);
    EXPECT_EQ(row.kind, rows[i].kind) << i;
    EXPECT_EQ(row.description, rows[i].description) << i;
    for (size_t p = 0; p < rows[i].pictures.size(); ++p)
      EXPECT_EQ(row.pictures[p], rows[i].pictures[p]) << i << " " << p;
  }
  // The undrawn parts are kept; the choice set by its ID.
  ASSERT_EQ(screen.GetTexts().size(), 1u);
  EXPECT_EQ(screen.GetTexts()[0].pos[2], 3.0f);
  EXPECT_EQ(screen.GetHints()[0].text1, "label");
  EXPECT_STREQ(screen.GetChoicesId(), "Pause3");
  EXPECT_EQ(screen.GetChoiceList()->CountEnabled(), 3);
}

// Seven rows fill the list from its top to its bottom, as a scrolled list shows
// seven; fewer are centred on its middle; eight scroll.
TEST_F(PauseTest, SevenRowsFillTheListFewerCentreEightScrollBetweenTopAndBottom) {
  CPauseScreen seven(PauseFile({}, 7));
  const float h = seven.GetRowHeight();
  EXPECT_FALSE(seven.IsScrollable());
  EXPECT_FLOAT_EQ(seven.GetFirstRowY(), 1980.0f);
  EXPECT_FLOAT_EQ(seven.GetFirstRowY() + 6 * h, 2120.0f);
  CPauseScreen three(PauseFile({}, 3));
  EXPECT_FLOAT_EQ(three.GetFirstRowY() + h, 2050.0f);
  CPauseScreen eight(PauseFile({}, 8));
  EXPECT_TRUE(eight.IsScrollable());
  EXPECT_FLOAT_EQ(eight.GetScroll(), 1980.0f);
  EXPECT_FLOAT_EQ(eight.GetFirstRowY(), 1980.0f);
  eight.SetScroll(2120.0f);
  EXPECT_FLOAT_EQ(eight.GetFirstRowY() + 7 * h, 2120.0f);
}

TEST_F(PauseTest, DraggingTheListFollowsThePointerClamped) {
  CPauseScreen screen(PauseFile({}, 10));
  g_MousePos = {400, VirtualToPixelY(2050.0f)};
  Frame({PLAT_VK_LBUTTON});
  screen.UpdateDragging();
  EXPECT_TRUE(screen.IsDragging());
  EXPECT_NEAR(screen.GetScroll(), 2050.0f, 1.0f);
  g_MousePos = {400, 599};  // below the list: clamped while still held
  Frame({PLAT_VK_LBUTTON});
  screen.UpdateDragging();
  EXPECT_FLOAT_EQ(screen.GetScroll(), 2120.0f);
  Frame({});
  screen.UpdateDragging();
  EXPECT_FALSE(screen.IsDragging());
}

// A mode owning a pause, as the playable modes do.
class CPausingMode : public CMiniGame {
 public:
  explicit CPausingMode(std::string file) : m_file(std::move(file)) {}
  bool Load() override {
    m_Pause.Load(m_file.c_str(), "exitbox");
    return m_bLoaded = true;
  }
  void Unload() override {
    m_Pause.Unload();
    m_bLoaded = false;
  }
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override { m_iResult = m_Pause.Update(); }
  void Render() override { m_Pause.Render(); }

  CMiniGamePause m_Pause;
  int m_iResult = 0;
  std::string m_file;
};

TEST_F(PauseTest, ModeOpensChoosesAndLeavesThroughTheExitScreen) {
  CPausingMode mode(PauseFile({{"Jump", "jump"}}));
  ASSERT_TRUE(mode.Load());
  CMiniGamePause& pause = mode.m_Pause;
  EXPECT_EQ(pause.GetChoiceCount(), 3);
  CHintMessage::GetInstance()->Show("hint", false);
  EXPECT_FALSE(MixerSounds());
  // Pause (Escape in the common set) opens: time stands still, the hint goes.
  Frame({PLAT_VK_ESCAPE});
  mode.Update();
  EXPECT_TRUE(MixerSounds());  // "PauseOpen"
  EXPECT_TRUE(pause.IsActive());
  EXPECT_EQ(g_bGamePaused, 1);
  Ostrel_UpdateTimer();
  EXPECT_EQ(g_fFrameTime, 0.0f);
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible());
  EXPECT_TRUE(Played("PauseOpen"));
  mode.Render();
  // Up from the first of three wraps to the last.
  Frame({PLAT_VK_UP});
  mode.Update();
  EXPECT_EQ(pause.GetSelection(), 2);
  EXPECT_TRUE(Played("move"));
  Frame({PLAT_VK_DOWN});
  mode.Update();
  EXPECT_EQ(pause.GetSelection(), 0);
  Frame({});
  mode.Update();
  Frame({PLAT_VK_DOWN});
  mode.Update();
  EXPECT_EQ(pause.GetSelection(), 1);
  // Select on the middle choice: closed, 2.
  Frame({PLAT_VK_RETURN});
  mode.Update();
  EXPECT_EQ(mode.m_iResult, 2);
  EXPECT_FALSE(pause.IsActive());
  EXPECT_EQ(g_bGamePaused, 0);
  EXPECT_TRUE(Played("PauseClose"));
  // Open again (selection back at 0), the last choice asks first; Yes leaves.
  Frame({PLAT_VK_ESCAPE});
  mode.Update();
  EXPECT_EQ(pause.GetSelection(), 0);
  Frame({PLAT_VK_UP});
  mode.Update();
  Frame({PLAT_VK_RETURN});
  mode.Update();
  EXPECT_EQ(mode.m_iResult, 0);
  EXPECT_TRUE(pause.IsConfirmingExit());
  EXPECT_TRUE(pause.GetExitScreen()->IsActive());
  Frame({});
  mode.Update();  // the Select press was locked: no answer yet
  EXPECT_EQ(mode.m_iResult, 0);
  Frame({PLAT_VK_LEFT});  // from No to Yes
  mode.Update();
  Frame({PLAT_VK_RETURN});
  mode.Update();
  EXPECT_EQ(mode.m_iResult, 1);
  EXPECT_FALSE(pause.IsActive());
  EXPECT_FALSE(pause.IsConfirmingExit());
  EXPECT_TRUE(Played("PauseExitMinigame"));
  // Pause twice: open, then closed with its sound, and time runs.
  Frame({PLAT_VK_ESCAPE});
  mode.Update();
  EXPECT_TRUE(pause.IsActive());
  Frame({});
  mode.Update();
  Frame({PLAT_VK_ESCAPE});
  mode.Update();
  EXPECT_FALSE(pause.IsActive());
  EXPECT_EQ(g_bGamePaused, 0);
  EXPECT_TRUE(Played("PauseClose"));
  mode.Unload();
  EXPECT_FALSE(pause.IsLoaded());
}

// The leave question's arrows pick the answer standing on their side, wherever the
// menu file puts Yes and No: Left the left one, Right the right one, and a second
// press of the same arrow keeps it (the move sound plays on a change only). The
// chosen answer is drawn lit even where its pulse sinks to the resting alpha (a
// whole second's step brings it back there), the other at rest.
TEST_F(PauseTest, LeaveQuestionArrowsPickTheAnswerOnTheirSide) {
  constexpr int kYes = CExitScreen::ANSWER_YES, kNo = CExitScreen::ANSWER_NO;
  const struct {
    const char* name;
    float yesX, noX;
    int left, right;  // what Left and Right pick
  } kLayouts[] = {{"Yes on the left", -210, 110, kYes, kNo}, {"No on the left", 110, -210, kNo, kYes}};
  for (const auto& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    SMenuPage misc;
    misc.id = "Misc";
    for (const auto& [id, x] : {std::pair<const char*, float>{"ButtonYes", layout.yesX}, {"ButtonNo", layout.noX}}) {
      SMenuElement button;
      button.tag = "Button";
      button.id = id;
      button.mainTex = "white";
      button.layout.wd = 100;
      button.layout.ht = 64;
      button.layout.alignX = "start";
      button.layout.offsetX = x;
      button.layout.offsetY = 300;
      misc.children.push_back(button);
    }
    Data("MainMenu\\Config\\menuitems.xml", WriteMenuFile({misc}));
    CExitScreen box("exitbox");
    ASSERT_LT(box.GetButton(layout.left).rect.GetLeft2D(), box.GetButton(layout.right).rect.GetLeft2D());
    box.SetMoveSound(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move"));
    box.SetActive(true);
    auto expectLit = [&](int chosen) {
      EXPECT_EQ(box.GetChoice(), chosen);
      EXPECT_GE(CExitScreen::DrawnAlpha(box.GetButton(chosen)), CExitScreen::LIT_ALPHA);
      EXPECT_EQ(CExitScreen::DrawnAlpha(box.GetButton(1 - chosen)), CExitScreen::REST_ALPHA);
    };
    expectLit(kNo);  // lit from the first frame, before any update
    Played("move");
    const struct {
      int key;
      int chosen;
    } kPresses[] = {{PLAT_VK_LEFT, layout.left},
                    {PLAT_VK_LEFT, layout.left},
                    {PLAT_VK_RIGHT, layout.right},
                    {PLAT_VK_RIGHT, layout.right},
                    {PLAT_VK_LEFT, layout.left}};
    int before = box.GetChoice();
    for (const auto& press : kPresses) {
      Frame({press.key});
      box.Update(1.0f);
      expectLit(press.chosen);
      EXPECT_EQ(Played("move"), press.chosen != before) << press.key;
      before = press.chosen;
      Frame({});
      box.Update(1.0f);
      EXPECT_EQ(box.GetAnswer(), CExitScreen::ANSWER_NONE);
    }
    // Enter gives the lit answer.
    Frame({PLAT_VK_RETURN});
    box.Update(0.0f);
    EXPECT_EQ(box.GetAnswer(), layout.left);
  }
}

TEST_F(PauseTest, BackdropTitleAndKeyPictureOnPixels) {
  CPausingMode mode(PauseFile({{"Jump", "jump"}}));
  ASSERT_TRUE(mode.Load());
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFFFFFFFFu, 0.0f, 0);
  mode.Render();  // closed: nothing
  EXPECT_EQ(Pixels()[300 * 800 + 700], 0xFFFFFFFFu);
  g_MousePos = {799, 599};  // the pointer away in the corner
  mode.m_Pause.SetActive(true);
  mode.Render();
  const std::vector<uint32_t> pixels = Pixels();
  auto channel = [&](int x, int y, int shift) { return static_cast<int>((pixels[y * 800 + x] >> shift) & 0xFF); };
  // The band's colour (1, 6, 20) over white at alpha 109 near the top and bottom
  // edges, 89 in the middle (y 2076 of the 2D screen is row 243).
  auto blend = [](int colour, int alpha) { return 255 + (2 * colour - 255) * alpha / 128; };
  const int rows[2] = {VirtualToPixelY(1925.0f), VirtualToPixelY(2170.0f)};
  for (int y : rows) {
    EXPECT_NEAR(channel(760, y, 0), blend(20, 109), 3) << y;
    EXPECT_NEAR(channel(760, y, 16), blend(1, 109), 3) << y;
  }
  const int middle = VirtualToPixelY(2100.0f);
  EXPECT_NEAR(channel(780, middle, 0), blend(20, 89), 3);
  EXPECT_NEAR(channel(780, middle, 8), blend(6, 89), 3);
  // The white title over x 0.0177..0.982 of the width, y 0.043..0.150 of the height.
  EXPECT_GE(channel(400, 50, 8), 250);
  // The one row, on the list's middle (2050); its 'KeyW' picture (red) ends at x 1968.
  const int rowY = VirtualToPixelY(2050.0f);
  const int pictureX = VirtualToPixelX(1960.0f);

  EXPECT_GE(channel(pictureX, rowY, 16), 250);
  EXPECT_LE(channel(pictureX, rowY, 8), 5);
  // Right of 1968 the band again; left of the red one, 3 units apart, the white "Up".
  EXPECT_NEAR(channel(VirtualToPixelX(1972.0f), rowY, 8), blend(6, 89), 3);
  EXPECT_GE(channel(VirtualToPixelX(1932.5f), rowY, 8), 250);
  EXPECT_NEAR(channel(VirtualToPixelX(1935.8f), rowY, 8), blend(6, 89), 3);
  mode.Unload();
}

TEST_F(PauseDeathTest, MissingFileChoicesOrChoiceSetAreFatal) {
  EXPECT_DEATH(CPauseScreen("Test\\Config\\none.xml"),
               ConsoleTextPattern("Could not find pause file Test\\Config\\none.xml"));
  SPauseFile file;
  file.gameSection = "TestGame";
  Data("Test\\Config\\nochoices.xml", WritePauseFile(file));
  EXPECT_DEATH(CPauseScreen("Test\\Config\\nochoices.xml"),
               ConsoleTextPattern("Could not find choice description in pause file Test\\Config\\nochoices.xml"));
  const char* unknown = PauseFile({}, 0, "NoSuchSet");
  EXPECT_DEATH(CPauseScreen screen(unknown),
               ConsoleTextPattern("Could not find choice set NoSuchSet of pause file Test\\Config\\pause.xml"));
}

}  // namespace
