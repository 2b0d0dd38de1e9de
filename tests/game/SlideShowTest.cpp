// The tutorial slide show driven pass by pass with scripted keys and a fixed frame
// time over generated folders: how Select and Escape step and end the show, a
// folder without its first picture, the titles, the texture manager it borrows or
// makes, and the pictures read back from the screen (4:3 with side bars at 16:9).
#include "game/CSlideShow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/GameServices.h"
#include "platform/win/PlatKeyboard.h"
#include "support/GameShaders.h"
#include "support/KeyScript.h"
#include "support/ResourceWorld.h"
#include "support/SolidFont.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/MenuFileWriter.h"
#include "tools/formats/MenuPageFiles.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kSlideShowBlue = 0xFF0000FFu, kSlideShowGreen = 0xFF00FF00u;

SArgbImage Solid(uint32_t colour, unsigned size = 8) {
  return SArgbImage{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, colour)};
}

int ChannelSlideShow(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

class SlideShowTest : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    Data("Fonts/hel.fnt", SolidFont());
    for (const char* key : {"Enter", "Esc", "Up", "Left", "Right", "Down", "Delete", "Space", "Ctrl", "q", "A", "E",
                            "D", "Mouse_1", "Mouse_2", "Mouse_3"})
      Data(std::string("General/Textures/") + key + ".bmp", WriteBmp(Solid(0xFFFFFFFFu), BMP_RGB24, false));
    Data("Textures/loading.bmp", WriteBmp(Solid(kSlideShowGreen), BMP_RGB24, false));
    Data("MainMenu/Textures/TutHeader.bmp", WriteBmp(Solid(0xFF808080u), BMP_RGB24, false));
    // The header: 256 x 32 layout pixels at the top centre of the screen.
    SMenuPage misc;
    misc.id = "Misc";
    SMenuElement header;
    header.tag = "Header";
    header.id = "TutorialHeader";
    header.mainTex = "MainMenu\\Textures\\TutHeader.bmp";
    header.layout.wd = 256;
    header.layout.ht = 32;
    misc.children.push_back(header);
    Data("MainMenu/Config/menuitems.xml", WriteMenuFile({misc}));
    Data("Dialogs/Phrases/phrases.xml",
         "<Phrases>\r\n  <Phrase Name=\"viewnext\" Text=\"Next [Enter]\" />\r\n"
         "  <Phrase Name=\"skip\" Text=\"Skip [Esc]\" />\r\n</Phrases>\r\n");
    Folder("TWO.PSS", {kRed, kSlideShowBlue});
    Folder("EMPTY.PSS", {});
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    DestroyKeySets();
    CreateKeySets();
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    g_bGamePaused = 0;
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    SetWidescreen(false);
    g_bGamePaused = 0;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }

  // "SlideShow\<name>\" with the pictures 00, 01, .. in the given colours.
  void Folder(const std::string& name, const std::vector<uint32_t>& colours) {
    m_dir.Write("QW_BigFile/SlideShow/" + name + "/readme.txt", "no pictures");
    for (size_t i = 0; i < colours.size(); ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "%02zu.bmp", i);
      Data("SlideShow/" + name + "/" + file, WriteBmp(Solid(colours[i]), BMP_RGB24, false));
    }
  }

  // One pass with a frame time of 0.1 s and the key held (0: none).
  static bool Step(CSlideShow& show, int key = 0) {
    Plat_ClearKeyboardState();
    if (key)
      Plat_SetKeyState(key, true);
    g_fFrameTime = 0.1f;
    const bool more = show.Step();
    g_fFrameTime = 0.1f;
    return more;
  }
  static bool Steps(CSlideShow& show, int count) {
    bool more = true;
    for (int i = 0; i < count && more; ++i)
      more = Step(show);
    return more;
  }
  // A pass with the key down (seen at that pass's poll), then the pass that acts on it.
  static bool Press(CSlideShow& show, int key) {
    Step(show, key);
    return Step(show);
  }
  // Passes until the show is over, at most `limit`; the number of passes taken.
  static int PassesToEnd(CSlideShow& show, int limit = 100) {
    int passes = 1;
    while (Step(show) && passes < limit)
      ++passes;
    return passes;
  }

  // The show as it stands, drawn into a fresh frame and read back.
  std::vector<uint32_t> Screen(CSlideShow& show) {
    std::vector<uint32_t> pixels;
    unsigned height = 0;
    if (!Ostrel_FrameStart())
      return pixels;
    ResetRenderStates();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF2C0044u, 0.0f, 0);
    show.Draw();
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &m_uWidth, &height), PLAT_OK);
    Ostrel_FrameFinish();
    return pixels;
  }
  // The pixel under a 2D point of the back buffer as read (a 16:9 setting widens
  // the window, but the back buffer keeps its size until the device is reset).
  uint32_t At(const std::vector<uint32_t>& pixels, float x2d, float y2d) const {
    const auto x = static_cast<size_t>((x2d - 1792.0f) / 512.0f * static_cast<float>(m_uWidth));
    return pixels[static_cast<size_t>(VirtualToPixelY(y2d)) * m_uWidth + x];
  }
  static void ExpectColour(uint32_t pixel, uint32_t colour, const char* where) {
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(ChannelSlideShow(pixel, shift), ChannelSlideShow(colour, shift), 3) << where;
  }

  unsigned m_uWidth = 800;
};

// Pictures 0 and 1: each fades in over a second; Select fades it to the background;
// after the second the show finds no third picture and ends after one more fade.
TEST_F(SlideShowTest, TwoPicturesSelectTwiceEndAfterOneMoreFade) {
  CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
  show.Begin();
  EXPECT_EQ(show.GetCounter(), 0);  // the opening fade from the background
  EXPECT_TRUE(Steps(show, 10));
  EXPECT_EQ(show.GetCurrentPicture(), nullptr);
  EXPECT_TRUE(Step(show));
  ASSERT_EQ(show.GetCounter(), 1);
  CTexture* first = show.GetCurrentPicture();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Press(show, PLAT_VK_RETURN));  // still fading in: nothing happens
  EXPECT_EQ(show.GetCounter(), 1);
  EXPECT_TRUE(Steps(show, 7));
  EXPECT_FLOAT_EQ(show.GetFade(), 1.0f);
  EXPECT_TRUE(Steps(show, 5));  // shown until the player asks for the next one
  EXPECT_EQ(show.GetCounter(), 1);
  EXPECT_TRUE(Press(show, PLAT_VK_RETURN));
  EXPECT_EQ(show.GetCounter(), 2);
  EXPECT_EQ(show.GetPreviousPicture(), first);
  EXPECT_EQ(show.GetCurrentPicture(), nullptr);
  EXPECT_TRUE(Steps(show, 9));
  EXPECT_TRUE(Step(show));
  ASSERT_EQ(show.GetCounter(), 3);
  ASSERT_NE(show.GetCurrentPicture(), nullptr);
  EXPECT_TRUE(Steps(show, 9));
  Step(show, PLAT_VK_RETURN);
  // The fade to the background and one more: twenty passes from the one that acts.
  EXPECT_EQ(PassesToEnd(show), 20);
  EXPECT_EQ(show.GetCounter(), CSlideShow::END_COUNTER);
  show.End();
  EXPECT_EQ(show.GetCurrentPicture(), nullptr);
  EXPECT_EQ(show.GetPreviousPicture(), nullptr);
}

// Enter as a player sends it: a tap (its down and up messages both before the
// show's next poll) or a press held one pass, by pass of 0.1 s from the show's
// start. The first picture is fully in at pass 19, whose poll the next pass acts
// on; a key while a picture fades in is not kept for later, so an Enter 1.2 s
// after the one that left a picture lands on the next picture's fade and is lost,
// while one 2.1 s after it shows the next picture.
struct SEnterCase {
  const char* what;
  bool tap;
  int first;      // the pass of the first Enter
  int second;     // passes after the first to a second Enter; 0 for none
  // The show's counter after 50 passes: 1 the first picture, 3 the second one
  // (shown after the fade that follows an Enter on the first), 4 the fade after it.
  int counter;
};

class SlideShowEnterTest : public SlideShowTest, public testing::WithParamInterface<SEnterCase> {};

TEST_P(SlideShowEnterTest, EnterCountsOncePictureIsFullyIn) {
  const SEnterCase& c = GetParam();
  CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
  show.Begin();
  for (int pass = 0; pass < 50; ++pass) {
    Plat_ClearKeyboardState();
    const bool enter = pass == c.first || (c.second && pass == c.first + c.second);
    if (enter && c.tap)
      DeliverKeyTap(PLAT_VK_RETURN);
    else if (enter)
      Plat_SetKeyState(PLAT_VK_RETURN, true);
    g_fFrameTime = 0.1f;
    ASSERT_TRUE(show.Step()) << "pass " << pass;
  }
  EXPECT_EQ(show.GetCounter(), c.counter);
  show.End();
}

const SEnterCase kEnterCases[] = {
    {"TapOncePictureIsIn", true, 19, 0, 3},
    {"OneFramePressOncePictureIsIn", false, 19, 0, 3},
    {"TapWhilePictureFadesIn", true, 15, 0, 1},
    {"SecondTapAfterOnePointTwoSeconds", true, 19, 12, 3},
    {"SecondTapAfterTwoPointOneSeconds", true, 19, 21, 4},
};

INSTANTIATE_TEST_SUITE_P(Keys, SlideShowEnterTest, testing::ValuesIn(kEnterCases),
                         [](const testing::TestParamInfo<SEnterCase>& info) { return std::string(info.param.what); });

TEST_F(SlideShowTest, EscapeOnTheFirstPictureEndsAfterOneFade) {
  CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
  g_bGamePaused = 1;
  show.Begin();
  EXPECT_EQ(g_bGamePaused, 0);  // the show's own time runs
  Steps(show, 20);
  ASSERT_EQ(show.GetCounter(), 1);
  Step(show, PLAT_VK_ESCAPE);
  EXPECT_EQ(PassesToEnd(show), 10);
  EXPECT_EQ(show.GetCounter(), CSlideShow::END_COUNTER);
  show.End();
  EXPECT_EQ(g_bGamePaused, 1);  // as it was before the show
}

// No "00.bmp": the background with the loading picture for one fade, then the
// background for another, and the end.
TEST_F(SlideShowTest, FolderWithoutFirstPictureShowsBackgroundAndLoadingPicture) {
  CSlideShow show("SlideShow\\EMPTY.PSS\\", "SlideShow\\titles.xml", "EMPTY.PSS");
  show.Begin();
  Steps(show, 5);
  const std::vector<uint32_t> pixels = Screen(show);
  ASSERT_FALSE(pixels.empty());
  ExpectColour(At(pixels, 2048, 2048), 0xFF2C0044u, "centre");
  ExpectColour(At(pixels, 2230, 2160), kSlideShowGreen, "loading picture, bottom right");
  ExpectColour(At(pixels, 2120, 2160), 0xFF2C0044u, "left of the loading picture");
  EXPECT_EQ(PassesToEnd(show) + 5, 20);
  show.End();
}

// At 16:9 the picture keeps its 4:3 shape, centred, with the background at the sides.
TEST_F(SlideShowTest, WidescreenPicturesKeepFourByThreeWithSideBars) {
  SetWidescreen(true);
  CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
  show.Begin();
  Steps(show, 20);
  ASSERT_FLOAT_EQ(show.GetFade(), 1.0f);
  const std::vector<uint32_t> pixels = Screen(show);
  ASSERT_FALSE(pixels.empty());
  // 4:3 inside 16:9 spans 2048 +- 192 of the 512 units across.
  for (float x : {1800.0f, 1850.0f, 2246.0f, 2300.0f})
    ExpectColour(At(pixels, x, 2048), 0xFF2C0044u, "side bar");
  for (float x : {1862.0f, 2048.0f, 2234.0f})
    ExpectColour(At(pixels, x, 2048), kRed, "picture");
  ExpectColour(At(pixels, 2048, 2170), kRed, "picture bottom");
  // Halfway through the fade to the background the picture is half strength.
  Press(show, PLAT_VK_RETURN);
  Steps(show, 4);
  ASSERT_NEAR(show.GetFade(), 0.5f, 1e-5);
  const std::vector<uint32_t> half = Screen(show);
  EXPECT_NEAR(ChannelSlideShow(At(half, 2048, 2048), 16), (255 + 44) / 2, 6);
  show.End();
}

// Titles of the show's own key (any letter case), key hints and line breaks
// converted, at most ten kept, each at most 255 characters.
TEST_F(SlideShowTest, TitlesByKeyConvertedBoundedAndTenAtMost) {
  std::vector<std::string> titles = {"Press [Enter][br]to go on", std::string(300, 'x')};
  for (int i = 2; i < 11; ++i)
    titles.push_back("title " + std::to_string(i));
  Data("SlideShow/titles.xml", WriteSlideShowTitles({{"OTHER.PSS", {"not this"}}, {"two.pss", titles}}));
  CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
  EXPECT_STREQ(show.GetTitle(0), "Press \x04\xFF\nto go on");
  EXPECT_EQ(std::string(show.GetTitle(1)), std::string(255, 'x'));
  EXPECT_STREQ(show.GetTitle(9), "title 9");
  EXPECT_EQ(show.GetCurrentTitle(), nullptr);  // no picture yet
  show.Begin();
  Steps(show, 11);
  EXPECT_STREQ(show.GetCurrentTitle(), show.GetTitle(0));
  show.End();

  CSlideShow without("SlideShow\\TWO.PSS\\", "SlideShow\\missing.xml", "TWO.PSS");
  for (int i = 0; i < CSlideShow::TITLE_COUNT; ++i)
    EXPECT_STREQ(without.GetTitle(i), "") << i;
}

// A show started while a mode's texture manager is alive looks its pictures up in
// its folder and gives the manager its folder back; without one it brings its own.
TEST_F(SlideShowTest, BorrowedTextureManagerGetsItsFolderBack) {
  g_pTextureManager->SetPathPrefix("World\\");
  {
    CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
    EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "SlideShow\\TWO.PSS\\");
  }
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\");
  CTextureManager* borrowed = g_pTextureManager;
  g_pTextureManager = nullptr;
  {
    CSlideShow show("SlideShow\\TWO.PSS\\", "SlideShow\\titles.xml", "TWO.PSS");
    EXPECT_NE(g_pTextureManager, nullptr);
    show.Begin();
    Steps(show, 11);
    EXPECT_NE(show.GetCurrentPicture(), nullptr);
    show.End();
  }
  EXPECT_EQ(g_pTextureManager, nullptr);
  g_pTextureManager = borrowed;
}

// The game's entry point plays the mode's folder in its own loop until the show
// ends by itself (no pictures: two fades), and names of no show play nothing.
TEST_F(SlideShowTest, PlayTutorialSlideShowRunsTheModesFolder) {
  Folder("RIVER.PSS", {});
  g_pTextureManager->SetPathPrefix("World\\");
  const int frames = g_iFrameCounter;
  PlayTutorialSlideShow("World");
  EXPECT_EQ(g_iFrameCounter, frames);
  PlayTutorialSlideShow("River");
  EXPECT_GE(g_iFrameCounter - frames, 3);
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\");
}

// The outline is the text drawn four times offset by 5 % of the size, under it.
TEST_F(SlideShowTest, OutlinedTextHasTheOutlineAroundTheText) {
  CMyFont font("Fonts\\hel.fnt");
  font.m_iAlignH = 1;
  font.m_iAlignV = 1;
  const unsigned char green[4] = {0, 128, 0, 128}, red[4] = {128, 0, 0, 128};
  ASSERT_TRUE(Ostrel_FrameStart());
  ResetRenderStates();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  SetBlendAlpha();
  DrawOutlinedText(&font, "I", green, red, 2048.0f, 2048.0f, 64.0f);
  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height), PLAT_OK);
  Ostrel_FrameFinish();
  // Find the green glyph's row through the centre and look just past its ends.
  const int row = VirtualToPixelY(2048.0f);
  int left = -1, right = -1;
  for (int x = 0; x < 800; ++x)
    if (ChannelSlideShow(pixels[row * 800 + x], 8) > 200 && ChannelSlideShow(pixels[row * 800 + x], 16) < 50) {
      if (left < 0)
        left = x;
      right = x;
    }
  ASSERT_GT(left, 0);
  ASSERT_GT(right, left);
  EXPECT_GT(ChannelSlideShow(pixels[row * 800 + left - 2], 16), 200) << "outline left of the text";
  EXPECT_GT(ChannelSlideShow(pixels[row * 800 + right + 2], 16), 200) << "outline right of the text";
  EXPECT_LT(ChannelSlideShow(pixels[row * 800 + right + 30], 16), 20) << "nothing further out";
}

}  // namespace
