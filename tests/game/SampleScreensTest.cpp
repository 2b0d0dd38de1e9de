// The sample game's key pictures and the layout of the screens that show them, on
// pixels: every picture a pause screen or the hint line's markup asks for exists
// and shows its key; the pause menu's bind rows stand clear of its choices, each
// row of every pause menu is shown whole under a title in letters; the
// character page writes each description line on a line of its own; the
// gallery's view button shows its whole caption; every mini-game's sparkle picture
// is a soft dot, not a square; the loading pictures' and title cards' names stay
// inside them.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CSubMenuCharacters.h"
#include "game/CSubMenuGallery.h"
#include "platform/d3d/PlatImage.h"
#include "resources/qwresource.h"
#include "support/SampleGameFixture.h"

namespace {

class SampleScreens : public CSampleGameTest {
 protected:
  void SetUp() override {
    CSampleGameTest::SetUp();
    Plat_SetRasterizing(true);  // the tests read back the frames their runs draw
  }
  static std::vector<uint32_t> Pixels(unsigned* width, unsigned* height) {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, width, height), PLAT_OK);
    return pixels;
  }
  // Writes the frame as a binary PPM when QW_DUMP_FRAMES names a folder.
  static void Dump(const std::vector<uint32_t>& pixels, unsigned w, unsigned h, const char* name) {
    const char* folder = std::getenv("QW_DUMP_FRAMES");
    if (!folder)
      return;
    FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f)
      return;
    std::fprintf(f, "P6\n%u %u\n255\n", w, h);
    for (uint32_t p : pixels) {
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
  static CTexture* Texture(const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    return res ? res->m_pTexture : nullptr;
  }
  // The pause screen drawn alone over black and read back. Two frames: the second
  // is drawn with the font as the first left it.
  static std::vector<uint32_t> DrawnPause(CPauseScreen& screen, unsigned* width, unsigned* height) {
    std::vector<uint32_t> pixels;
    for (int frame = 0; frame < 2; ++frame) {
      if (!Ostrel_FrameStart())
        return {};
      ResetRenderStates();
      screen.Render(0);
      pixels = Pixels(width, height);
      Ostrel_FrameFinish();
    }
    return pixels;
  }
};

// Every bind row of every pause screen of the sample game has a picture for each of
// its keys, none of them the fallback; an action bound to two keys shows both.
TEST_F(SampleScreens, EveryPauseRowHasAPictureForEachKey) {
  g_pGameLogic->Start();
  ASSERT_TRUE(g_pResManager->LoadList("Pause\\Config\\res.xml"));
  CTexture* undefined = Texture("Undefined");
  ASSERT_NE(undefined, nullptr);
  const struct {
    const char* file;
    int rows, textOnly;
  } files[] = {{"World\\Config\\pause.xml", 12, 1},      {"World\\Config\\boringpause.xml", 7, 0},
               {"World\\Config\\riverpause.xml", 6, 1},  {"LunaHome\\Config\\pause.xml", 12, 1},
               {"Combat\\Common\\Config\\pause.xml", 7, 1}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    CPauseScreen screen(f.file);
    ASSERT_EQ(screen.GetRowCount(), f.rows);
    int textOnly = 0;
    for (int i = 0; i < screen.GetRowCount(); ++i) {
      const CPauseScreen::SBindRow& row = screen.GetRow(i);
      textOnly += row.kind == 0;
      for (int p = 0; p < row.kind; ++p) {
        EXPECT_NE(row.pictures[p], nullptr) << row.description;
        EXPECT_NE(row.pictures[p], undefined) << row.description;
      }
    }
    EXPECT_EQ(textOnly, f.textOnly);
  }
  CPauseScreen world("World\\Config\\pause.xml");
  EXPECT_EQ(world.GetRow(0).description, "Walk forward");
  EXPECT_EQ(world.GetRow(0).kind, 2) << "Up and W";
  g_pResManager->UnloadList("Pause\\Config\\res.xml");
}

// The hint line of a battle's start, "Press [Enter] to start the battle", shows
// the Enter key's picture (a yellow cap) inside its band at the bottom.
TEST_F(SampleScreens, TheHintLineShowsTheKeyPictureOfItsMarkup) {
  g_pGameLogic->Start();
  CHintMessage* hint = CHintMessage::GetInstance();
  ASSERT_TRUE(hint->CreateFont());
  hint->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart2"), false);
  hint->Update(1.0f);
  ASSERT_TRUE(Ostrel_FrameStart());
  ResetRenderStates();
  hint->Draw();
  unsigned w = 0, h = 0;
  const std::vector<uint32_t> pixels = Pixels(&w, &h);
  Ostrel_FrameFinish();
  Dump(pixels, w, h, "hint");
  int yellow = 0, top = static_cast<int>(h), bottom = -1;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      const uint32_t p = pixels[y * w + x];
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // The yellow Enter cap, at the hint's half strength.
      if (r > 90 && r > b + 40 && g > b + 25) {
        ++yellow;
        top = std::min(top, static_cast<int>(y));
        bottom = std::max(bottom, static_cast<int>(y));
      }
    }
  EXPECT_GT(yellow, 30);
  EXPECT_GT(top, static_cast<int>(h) * 3 / 4) << "in the bottom band";
  hint->Hide();
  hint->ReleaseFont();
}

// The character page writes the seven description lines of its first character
// one under the other, beside her drawn portrait; the gallery's view button shows its whole caption, centred
// on the button.
TEST_F(SampleScreens, CharacterLinesAndTheGalleryButtonAreDrawnWhole) {
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  for (int page : {8, 7}) {
    SCOPED_TRACE(page);
    menu->SelectSubMenu(page);
    g_fFrameTime = 0.25f;
    ASSERT_TRUE(Ostrel_FrameStart());
    ResetRenderStates();
    menu->Update();
    menu->Render();
    unsigned w = 0, h = 0;
    const std::vector<uint32_t> pixels = Pixels(&w, &h);
    Ostrel_FrameFinish();
    ASSERT_EQ(w, 800u);
    Dump(pixels, w, h, page == 8 ? "characters" : "gallery");
    auto at = [&](unsigned x, unsigned y) {
      const uint32_t p = pixels[y * w + x];
      return std::array<int, 3>{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                static_cast<int>(p & 255)};
    };
    // The "go back" hint at the bottom, "Press [Esc] to go back": the Esc cap
    // between the two words stands out from the background beside it.
    int cap = 0;
    for (unsigned y = 555; y < 582; ++y)
      for (unsigned x = 350; x < 396; ++x) {
        const auto c = at(x, y), back = at(20, y);
        cap += std::abs(c[0] - back[0]) + std::abs(c[1] - back[1]) + std::abs(c[2] - back[2]) > 60;
      }
    EXPECT_GT(cap, 300) << "no Esc picture in the go-back hint";
    if (page == 8) {
      // The text's box: 272..590 x 191..343 of the 640 x 480 layout, right of the
      // portrait. Runs of rows holding white text are the lines.
      int lines = 0;
      bool inLine = false;
      for (unsigned y = 230; y < 450; ++y) {
        bool text = false;
        for (unsigned x = 360; x < 740 && !text; ++x) {
          const auto c = at(x, y);
          text = c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
        lines += text && !inLine;
        inLine = text;
      }
      EXPECT_EQ(lines, 7);
      // Left of the text, Luna's portrait: a drawn face, her skin's colour over a
      // good part of it (a placeholder pattern has none).
      int skin = 0, all = 0;
      for (unsigned y = 110; y < 520; y += 2)
        for (unsigned x = 70; x < 350; x += 2) {
          const auto c = at(x, y);
          skin += std::abs(c[0] - 240) + std::abs(c[1] - 200) + std::abs(c[2] - 160) < 40;
          ++all;
        }
      EXPECT_GT(skin, all / 30) << "no face in the portrait";
    } else {
      // The button at the bottom, below the picture's frame (the pictures have blue
      // skies and water of their own): a blue plate with a light caption.
      int bx0 = 800, bx1 = -1, by0 = 600, by1 = -1, tx0 = 800, tx1 = -1;
      for (unsigned y = h * 5 / 6; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
          const auto c = at(x, y);
          if (c[2] > c[0] + 40 && c[2] > c[1]) {
            bx0 = std::min(bx0, static_cast<int>(x));
            bx1 = std::max(bx1, static_cast<int>(x));
            by0 = std::min(by0, static_cast<int>(y));
            by1 = std::max(by1, static_cast<int>(y));
          }
        }
      ASSERT_GT(bx1 - bx0, 40) << "no button";
      for (unsigned y = static_cast<unsigned>(by0); y <= static_cast<unsigned>(by1); ++y)
        for (int x = bx0; x <= bx1; ++x) {
          const auto c = at(static_cast<unsigned>(x), y);
          if (c[0] > 120 && c[1] > 150 && c[2] > 140) {
            tx0 = std::min(tx0, x);
            tx1 = std::max(tx1, x);
          }
        }
      ASSERT_GT(tx1, tx0) << "no caption";
      const int plate = bx1 - bx0;
      EXPECT_NEAR((tx0 + tx1) / 2.0, (bx0 + bx1) / 2.0, 0.06 * plate) << "the caption is centred";
      EXPECT_LT(tx1 - tx0, plate / 2) << "the caption is whole and inside the plate";
    }
  }
}

// The world's pause menu: its seven visible bind rows end above the choices.
TEST_F(SampleScreens, PauseRowsStandClearOfTheChoices) {
  g_pGameLogic->Start();
  ASSERT_TRUE(g_pResManager->LoadList("Pause\\Config\\res.xml"));
  {
    CPauseScreen screen("World\\Config\\pause.xml");
    unsigned w = 0, h = 0;
    const std::vector<uint32_t> pixels = DrawnPause(screen, &w, &h);
    ASSERT_EQ(w, 800u);
    Dump(pixels, w, h, "pause");
    // Rows of light text right of the key pictures. The last bind row sits on the
    // list's bottom (2120); the first answer is laid out from its top at 2128.
    auto text = [&](unsigned y) {
      for (unsigned x = 290; x < 700; ++x) {
        const uint32_t p = pixels[y * w + x];
        if (((p >> 16) & 255) > 150 && ((p >> 8) & 255) > 150 && (p & 255) > 150)
          return true;
      }
      return false;
    };
    auto row = [&](float y2d) { return static_cast<unsigned>((y2d - 1920.0f) * static_cast<float>(h) / 256.0f); };
    unsigned y = row(CPauseScreen::LIST_BOTTOM);
    ASSERT_TRUE(text(y)) << "the last bind row";
    while (y < h && text(y))
      ++y;
    const unsigned rowEnd = y;
    while (y < h && !text(y))
      ++y;
    EXPECT_LE(rowEnd, row(2128.0f) + 1) << "the bind row ends above the answers";
    EXPECT_GE(y + 1, row(2128.0f)) << "the first answer starts at its place";
    EXPECT_LT(y, h) << "no answer drawn";
  }
  g_pResManager->UnloadList("Pause\\Config\\res.xml");
}

// The pause menus of the sample game (every "...pause.xml" of the data folder),
// each drawn alone at 800 x 600, a scrolling list once at each end of its scroll.
// The title above the list is a word: its letters have strokes across them (a
// column meets the ink two or three times), where upright bars meet it once. Every
// bind row shows its text on its line, and the text ends before the screen's right
// edge.
TEST_F(SampleScreens, EveryPauseMenuShowsItsTitleAndEachRowWhole) {
  g_pGameLogic->Start();
  ASSERT_TRUE(g_pResManager->LoadList("Pause\\Config\\res.xml"));
  std::vector<std::string> files;
  const std::filesystem::path data = std::filesystem::path(s_pDir->Path()) / "QW_BigFile";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= 9 && name.compare(name.size() - 9, 9, "pause.xml") == 0 && name.find("res_") != 0) {
      std::string file = std::filesystem::relative(entry.path(), data).string();
      std::replace(file.begin(), file.end(), '/', '\\');
      files.push_back(file);
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 13u);
  auto light = [](uint32_t p) { return ((p >> 16) & 255) > 150 && ((p >> 8) & 255) > 150 && (p & 255) > 150; };
  // The title's warm ink over the dark band, above the list and clear of the
  // pointer in the top left corner.
  auto expectTitleWord = [](const std::vector<uint32_t>& pixels) {
    auto ink = [&](int x, int y) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
      return ((p >> 16) & 255) > 150 && ((p >> 8) & 255) > 150;
    };
    const int bottom = VirtualToPixelY(CPauseScreen::LIST_TOP - 12.0f);
    int inked = 0, crossed = 0, left = 800, right = -1;
    for (int x = 40; x < 800; ++x) {
      int runs = 0;
      for (int y = 0; y < bottom; ++y)
        runs += ink(x, y) && (y == 0 || !ink(x, y - 1));
      inked += runs > 0;
      crossed += runs >= 2;
      if (runs > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    EXPECT_GT(inked, 60) << "a title is drawn";
    EXPECT_GT(crossed, 20) << "the title shows letters, not bars";
    EXPECT_NEAR((left + right) / 2, 400, 30) << "the title is centred";
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    CPauseScreen screen(file.c_str());
    const float h = screen.GetRowHeight();
    std::vector<bool> seen(static_cast<size_t>(screen.GetRowCount()), false);
    for (float scroll : {CPauseScreen::LIST_TOP, CPauseScreen::LIST_BOTTOM}) {
      screen.SetScroll(scroll);
      unsigned w = 0, height = 0;
      const std::vector<uint32_t> pixels = DrawnPause(screen, &w, &height);
      ASSERT_EQ(w, 800u);
      if (scroll == CPauseScreen::LIST_TOP)
        expectTitleWord(pixels);
      for (int i = 0; i < screen.GetRowCount(); ++i) {
        const float y = screen.GetFirstRowY() + static_cast<float>(i) * h;
        if (y < CPauseScreen::LIST_TOP || y > CPauseScreen::LIST_BOTTOM)
          continue;
        seen[static_cast<size_t>(i)] = true;
        const std::string& text = screen.GetRow(i).description;
        // Its line from half a row above to half a row below, right of the key
        // pictures; the scroll bar's knob is not text.
        int shown = 0, atEdge = 0;
        for (int py = VirtualToPixelY(y - h / 2) + 1; py < VirtualToPixelY(y + h / 2); ++py)
          for (int x = VirtualToPixelX(1978.0f); x < 800; ++x)
            if (light(pixels[static_cast<size_t>(py) * w + static_cast<size_t>(x)])) {
              shown += x < VirtualToPixelX(2264.0f);
              atEdge += x >= 790;
            }
        EXPECT_GT(shown, 20) << "row " << i << " \"" << text << "\" is not shown";
        EXPECT_EQ(atEdge, 0) << "row " << i << " \"" << text << "\" runs to the right edge";
      }
      if (!screen.IsScrollable())
        break;
    }
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_TRUE(seen[i]) << "row " << i << " never inside the list";
  }
  g_pResManager->UnloadList("Pause\\Config\\res.xml");
}

// A mini-game played from the world and from the chapter list reads one pause file
// either way: its leave row goes back to the world in a story visit and to the main
// menu in a chapter run, so in no language may it name the main menu.
TEST_F(SampleScreens, TheMiniGamesLeaveRowsNameNoDestination) {
  g_pGameLogic->Start();
  ASSERT_TRUE(g_pResManager->LoadList("Pause\\Config\\res.xml"));
  const std::filesystem::path data = std::filesystem::path(s_pDir->Path()) / "QW_BigFile";
  for (const char* file : {"LostRabbits\\Config\\pause.xml", "HitIt\\Config\\pause.xml",
                           "ArrowWorld\\Config\\pause.xml", "Boat\\Config\\pause.xml", "Invent\\Config\\pause.xml",
                           "Kitten\\Config\\pause.xml", "LabClean\\Config\\pause.xml",
                           "DressingLuna\\Config\\pause.xml"}) {
    SCOPED_TRACE(file);
    const std::string id = CPauseScreen(file).GetChoicesId();
    ASSERT_FALSE(id.empty());
    for (const char* language : {"Language", "Language_DE", "Language_ES", "Language_FR", "Language_IT"}) {
      std::FILE* f = std::fopen((data / "Dialogs" / language / "finalchoices.xml").string().c_str(), "rb");
      ASSERT_NE(f, nullptr) << language;
      std::string text;
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
      std::fclose(f);
      const size_t open = text.find("<" + id + ">"), close = text.find("</" + id + ">");
      ASSERT_TRUE(open != std::string::npos && close > open) << language << " has no set " << id;
      EXPECT_EQ(text.substr(open, close - open).find("main menu"), std::string::npos) << language << ": " << id;
    }
  }
  g_pResManager->UnloadList("Pause\\Config\\res.xml");
}

// The mini-games draw "magic2" as additive quads that may come close before the
// camera: a solid picture there shows as a big white square. Each mini-game's own
// copy is a round dot, clear and black at its rim, brightest in the middle.
TEST_F(SampleScreens, EveryMiniGamesSparkleIsASoftDot) {
  const char* const folders[] = {"HitIt",  "ArrowWorld", "Invent",      "LabClean",
                                 "Kitten", "Boat",       "LostRabbits", "DressingLuna"};
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    SPlatImage image;
    std::string error;
    ASSERT_TRUE(Plat_LoadImageFile(s_pDir->Path() + "/QW_BigFile/" + folder + "/Textures/magic2.tga", &image, &error))
        << error;
    const unsigned w = image.Width(), h = image.Height();
    ASSERT_GE(w, 8u);
    ASSERT_GE(h, 8u);
    const std::vector<uint32_t> argb = Plat_ImageLevelToARGB(image, 0);
    ASSERT_EQ(argb.size(), static_cast<size_t>(w) * h);
    auto at = [&](unsigned x, unsigned y) { return argb[static_cast<size_t>(y) * w + x]; };
    // The rim: corners and edge middles add nothing.
    for (const auto& [x, y] : std::vector<std::pair<unsigned, unsigned>>{
             {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}})
      EXPECT_EQ(at(x, y), 0u) << x << "," << y;
    // The middle glows.
    const uint32_t mid = at(w / 2, h / 2);
    EXPECT_GT(mid >> 24, 200u);
    EXPECT_GT((mid >> 16) & 0xFF, 200u);
    // Little of the square is covered: a dot, not a square with soft corners.
    double cover = 0;
    for (uint32_t p : argb)
      cover += (p >> 24) / 255.0;
    EXPECT_LT(cover / static_cast<double>(argb.size()), 0.25);
  }
}

// A loading picture fills the screen and its title card is drawn whole: a name
// stamped past the picture's right edge is cut off on screen. The names' ink (white
// on the main menu's picture, the one shown without a card; pale yellow on the
// cards) ends short of the right edge.
TEST_F(SampleScreens, LoadingNamesStayInsideTheirPictures) {
  const std::vector<const char*> names = {"Loadboat",  "SaveTheKitten", "Dressing",       "main",       "Luna'sHouse",
                                          "Battle",    "Lab-Clean",     "WorldOfArrows_loading", "HitMe", "LostRabbits",
                                          "Olis_Invention", "loaddefault"};
  const struct {
    const char* folder;
    const char* suffix;
    uint32_t ink;
    std::vector<const char*> names;
  } kinds[] = {{"Textures/", ".bmp", 0xFFFFFFu, {"main"}}, {"Textures/LoadingNames/", "_hint.bmp", 0xFFE0A0u, names}};
  for (const auto& kind : kinds)
    for (const char* name : kind.names) {
      const std::string file = s_pDir->Path() + "/QW_BigFile/" + kind.folder + name + kind.suffix;
      SCOPED_TRACE(file);
      SPlatImage image;
      std::string error;
      ASSERT_TRUE(Plat_LoadImageFile(file, &image, &error)) << error;
      const unsigned w = image.Width(), h = image.Height();
      const std::vector<uint32_t> argb = Plat_ImageLevelToARGB(image, 0);
      ASSERT_EQ(argb.size(), static_cast<size_t>(w) * h);
      int inked = 0, nearEdge = 0;
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
          if ((argb[static_cast<size_t>(y) * w + x] & 0xFFFFFFu) == kind.ink) {
            ++inked;
            nearEdge += x + 3 >= w ? 1 : 0;
          }
      EXPECT_GT(inked, 20);
      EXPECT_EQ(nearEdge, 0);
    }
}

}  // namespace
