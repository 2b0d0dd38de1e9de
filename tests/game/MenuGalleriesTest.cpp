// The chapter, tutorial, character, gallery and credits pages of the main menu,
// driven frame by frame with keys and the mouse over a generated menu file, its
// gallery and credits files and the save data; what they draw read back from the
// screen where it matters (half strength, the locked pictures, the gradient).
#include <gtest/gtest.h>

#include "tests/game/CountingMenuSound.h"

#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/CSubMenuCharacters.h"
#include "game/CSubMenuCredits.h"
#include "game/CSubMenuGallery.h"
#include "game/CSubMenuGames.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/MenuFileWriter.h"
#include "tools/formats/MenuPageFiles.h"

namespace {

// Pixel values hold alpha in the top byte, then red, green and blue. Red therefore sits at bit 16,
// green at bit 8 and blue at bit 0, which are the shifts the tests hand to Channel.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// Channel(kRed, 16) gives 255 and Channel(kRed, 8) gives 0. The result is a signed int so that
// tests can take differences between channels without wrapping below zero.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Sizes and offsets are in pixels of a 1024 x 768 screen, with x counted from the centre to the
// left edge. Place(128, 64, -64, 680) thus spans -64 to 64 around the middle, and its centre lies
// 680 + 32 = 712 pixels down.
SMenuLayout Place(float wd, float ht, float x, float y) {
  SMenuLayout l;
  l.wd = wd;
  l.ht = ht;
  l.bindX = "center";
  l.alignX = "start";
  l.offsetX = x;
  l.bindY = "start";
  l.alignY = "start";
  l.offsetY = y;
  return l;
}

// Builds a page with a centred header and one entry for each ID. The entries share a single
// layout, so a pixel sampled inside the first entry's rectangle shows whichever entry is selected.
// An empty list leaves a page with just its header.
SMenuPage ListPage(const std::string& id, const std::vector<std::string>& items) {
  SMenuPage page;
  page.id = id;
  page.texture = "Header";
  page.header = Place(512, 128, -256, 0);
  for (const std::string& item : items) {
    SMenuElement e;
    e.id = item;
    // The same texture serves both states, so a change in brightness between two entries comes
    // from how they are drawn and not from the picture.
    e.mainTex = e.selTex = "White";
    e.layout = Place(512, 128, -300, 650);  // 1.33 x 0.33 units low on the screen, clear of the table
    page.children.push_back(e);
  }
  return page;
}

// The view button is the green element of this page. Its middle is at x 0 from the centre and y
// 712, the spot where the locked-picture test looks for it.
SMenuPage GalleryPage() {
  SMenuPage page = ListPage("Gallery", {});
  SMenuElement view;
  view.tag = "Button";
  view.id = "ViewPicture";
  view.mainTex = "Green";
  view.layout = Place(128, 64, -64, 680);
  page.children.push_back(view);
  return page;
}


// A page is made from the tag that Element returns and then run through Step or Press. What it did
// is judged by the return value, the getters, the counted sounds or the pixels from Screen. Tests
// that start a mode call StartGameLogic before they make the page.
class MenuGalleriesTest : public CResourceWorld {
 protected:
  // The files are written first, then the base fixture starts, then the textures, font, phrases
  // and key sets are loaded. Pages look their textures and phrases up when they are made, so this
  // must be complete before a test makes one.
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    std::string phrases = "<Phrases>\r\n";
    // Nine lines, two more than the seven a character keeps, so the test can see that the eighth
    // and ninth are dropped.
    for (int i = 0; i < 9; ++i)
      phrases += "  <Phrase Name=\"line" + std::to_string(i) + "\" Text=\"text " + std::to_string(i) + "\" />\r\n";
    // 300 letters are longer than the 255 that a description line keeps.
    phrases += "  <Phrase Name=\"longline\" Text=\"" + std::string(300, 'l') + "\" />\r\n";
    // The gallery's pictures name the phrase "hint"; a locked picture must show its text, not its
    // name.
    phrases += "  <Phrase Name=\"hint\" Text=\"Win a race\" />\r\n</Phrases>\r\n";
    Data("Dialogs/Phrases/phrases.xml", phrases);
    // The order in the file matters: the chapter page lists its entries from the last to the
    // first. "Meditation" is one of the in-world games that the page must leave out.
    Data("MainMenu/Config/menuitems.xml",
         WriteMenuFile({ListPage("Chapters", {"Dressing2", "Dance", "Kitten", "Meditation", "HitIt", "Boat", "Invent"}),
                        ListPage("Tutorials", {"Kitten", "Boat", "HitIt"}), GalleryPage(), ListPage("Credits", {}),
                        ListPage("Characters", {})}));
    // Textures: "Locked" red, "Cloudy_Borders" a blue rim around a clear middle,
    // the rest white unless named after their colour.
    std::vector<SResEntry> list;
    // Writes the bitmap and adds its entry to the list in one step, so that the files and the
    // resource list cannot drift apart.
    auto texture = [&](const std::string& name, const SArgbImage& image) {
      Data("MainMenu/Textures/" + name + ".bmp", WriteBmp(image, BMP_XRGB32, false));
      list.push_back({"Texture", name, "MainMenu\\Textures\\" + name + ".bmp", {}});
    };
    SArgbImage borders{16, 16, std::vector<uint32_t>(256, 0x00000000u)};
    // The rim is two pixels wide: columns and rows 0, 1, 14 and 15 turn blue, and the 12 x 12
    // middle keeps the value 0.
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 0; x < 16; ++x)
        if (x < 2 || y < 2 || x > 13 || y > 13)
          borders.pixels[y * 16 + x] = kBlue;
    texture("Cloudy_Borders", borders);
    // The placard's red differs from the white pictures and the green button, so a single pixel
    // tells which of them was drawn.
    texture("Locked", Solid(kRed));
    texture("Green", Solid(kGreen));
    texture("HiScores_TextBox", Solid(0x00000000u));  // clear, so that the entries show
    // With a white texture the pixel read back shows the tint and strength it was drawn with,
    // which is what the half-strength test measures.
    for (const char* name : {"White", "Header", "arrow1", "arrow2", "Tutorial_Kitten",
                             "Tutorial_Boat", "Tutorial_HitIt", "Portrait", "Items", "Pic", "Pic1", "Pic2"})
      texture(name, Solid(kWhite));
    // Written after the last texture call, since each call adds an entry to the list.
    List("MainMenu/Config/res.xml", list);
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    // Four values for an atlas of 2 x 2 texels.
    font.alpha.assign(4, 15);
    for (const char* name : {"Fonts/Arial.fnt", "Fonts/hel2.fnt", "Fonts/MyriadPro.fnt"})
      Data(name, WriteFnt(font));
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    // A failure here ends SetUp, and the test framework then skips the test's body but still runs
    // TearDown.
    ASSERT_TRUE(g_pResManager->LoadList("MainMenu\\Config\\res.xml"));
    m_pFont = std::make_unique<CMyFont>("Fonts\\MyriadPro.fnt");
    // The phrase manager is one object for the whole test program, so phrases from an earlier test
    // are dropped before this test's file is read.
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    DestroyKeySets();
    CreateKeySets();
    ResetSaveData();
    // Clearing the platform's key state is not enough: UpdateKeyboard has to poll it as well, or a
    // key held at the end of the last test could still count as held.
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    g_MousePos = PLAT_POINT{0, 0};
  }
  // The font goes before the managers, and the objects SetUp made after the base fixture are
  // deleted before the base is torn down. Deleting g_pGameLogic does nothing in tests that never
  // started one, because the pointer is then null.
  void TearDown() override {
    m_pFont.reset();
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    // The save data is shared by the whole program, so locks and seen tutorials set by a test are
    // wiped here as well as in SetUp.
    ResetSaveData();
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }

  // 8 x 8 pixels, hence the 64 values.
  static SArgbImage Solid(uint32_t colour) { return SArgbImage{8, 8, std::vector<uint32_t>(64, colour)}; }
  // Resets the save file's data and the live slot, then sets the lock of the listed games to 0,
  // which is free. A test that needs a locked game sets 1 afterwards and before it makes the page.
  static void ResetSaveData() {
    CGameData* data = CGameData::GetInstance();
    data->ResetSaveFile();
    data->GetLiveSlot().Reset();
    for (const char* game : {"Invent", "LabClean", "Rabbits", "HitIt", "ArrowWorld", "Kitten"})
      data->SetGameLock(game, 0);
  }
  // A game logic of its own managers in place of the fixture's (the pages switch modes).
  void StartGameLogic() {
    // The font is released before the resource manager under which it was loaded, and it is loaded
    // again at the end under the new one. Pages must be made after this call, not before it.
    m_pFont.reset();
    delete g_pResManager;
    g_pResManager = nullptr;
    DeleteModeManagers();
    g_pGameLogic = new CGameLogic;
    // A chapter can start only a mode that the registry knows, so the registry is filled before
    // any page asks for one.
    g_pGameLogic->GetMiniGameManager()->RegisterModes();
    // Ten seconds in one step carry the fader to its end, so that no fade is under way when a page
    // asks for a mode.
    g_pGameLogic->GetMiniGameManager()->GetFader().Step(10.0f);
    MakeModeManagers();
    // The new resource manager has not read the list yet, so the textures are loaded a second
    // time.
    ASSERT_TRUE(g_pResManager->LoadList("MainMenu\\Config\\res.xml"));
    m_pFont = std::make_unique<CMyFont>("Fonts\\MyriadPro.fnt");
  }

  // Parses the menu file again on each call and keeps the document in m_doc, so that the returned
  // tag stays readable while the page is made. The next call replaces the document; do not hold a
  // tag across calls.
  const CXMLTag* Element(const char* id) {
    m_doc = std::make_unique<CXMLDocument>();
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(m_doc->LoadFile("MainMenu\\Config\\menuitems.xml", true));
    SetMenuFileName("MainMenu\\Config\\menuitems.xml");
    return FindMenuElementById(m_doc->GetTag("Menus"), id);
  }

  // One frame with the keys held: keys polled, the page updated and drawn.
  template <class Page>
  int Step(Page& page, std::vector<int> keys = {}, float dt = 0.05f) {
    // Keys missing from the list count as released. A key passed in two Steps running is therefore
    // held, and a new press needs a Step without it in between.
    Plat_ClearKeyboardState();
    for (int key : keys)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
    CFrameTime frame;
    frame.dt = dt;
    // In these tests -1 means the page stays, -2 that it has asked for a game mode, and 0 or 2
    // that it goes back to another menu page.
    const int result = page.Update(&frame);
    Draw(page);
    return result;
  }
  template <class Page>
  int Press(Page& page, int key) {
    // The result is that of the frame with the key down. The second frame releases the key, so the
    // next Press of the same key counts again.
    const int result = Step(page, {key});
    Step(page);
    return result;
  }
  template <class Page>
  void Draw(Page& page) {
    // When no frame can be started there is nothing to finish, so both calls are skipped together.
    if (!Ostrel_FrameStart())
      return;
    ResetRenderStates();
    page.Render(m_pFont.get());
    Ostrel_FrameFinish();
  }
  // The page drawn over a black screen and read back.
  template <class Page>
  std::vector<uint32_t> Screen(Page& page) {
    std::vector<uint32_t> pixels;
    unsigned width = 0, height = 0;
    if (!Ostrel_FrameStart())
      return pixels;
    ResetRenderStates();
    // The colour is cleared to opaque black, so brightness read later comes from the page, and a
    // half-transparent white is easy to work out.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    // The menu's background is drawn first at depth 1.
    CScreenRect full;
    // Size anchors of 1 in both directions stretch the rectangle over the whole screen.
    full.m_fSizeAnchorX = full.m_fSizeAnchorY = 1;
    DrawScreenRect(nullptr, full, 0, 0, 0, 128, 0, 0, 1, 1, true, false);
    page.Render(m_pFont.get());
    // Read between the start and the finish of the frame, while the drawn picture is still in the
    // back buffer.
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height), PLAT_OK);
    Ostrel_FrameFinish();
    return pixels;
  }
  // The 2D screen starts at (1792, 1920) and is 512 x 256 units; the back buffer is 800 pixels
  // wide. The centre (2048, 2048) maps to column 400 and row 300, so its index is 300 * 800 + 400
  // = 240400.
  static uint32_t At(const std::vector<uint32_t>& pixels, float x2d, float y2d) {
    return pixels[static_cast<size_t>(VirtualToPixelY(y2d)) * 800 + VirtualToPixelX(x2d)];
  }
  // Compares red, green and blue with a tolerance of 3 for rounding in the blend; alpha is
  // ignored.
  static void ExpectColour(uint32_t pixel, uint32_t colour, const char* where) {
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(Channel(pixel, shift), Channel(colour, shift), 3) << where;
  }
  // Puts the mouse on the middle of a rectangle. A page notices this in its next frame, so a test
  // runs a Step before it clicks.
  static void PointAt(const CScreenRect& rect) {
    g_MousePos = PLAT_POINT{VirtualToPixelX(rect.GetLeft2D() + rect.GetWidth2D() / 2),
                            VirtualToPixelY(rect.GetTop2D() + rect.GetHeight2D() / 2)};
  }
  // Follows the page's own linked list, so the result also shows the order in which Right walks
  // through the entries.
  static std::vector<std::string> Ids(CSubMenu& page) {
    std::vector<std::string> ids;
    for (auto* n = page.GetItems().GetNext(nullptr); n; n = n->next)
      ids.push_back(n->item->GetId());
    return ids;
  }

  // Owns the tag that Element last returned.
  std::unique_ptr<CXMLDocument> m_doc;
  std::unique_ptr<CMyFont> m_pFont;
  CCountingMenuSound m_sounds;
};

// ---- chapters

TEST_F(MenuGalleriesTest, ChaptersDropTheInWorldGamesAndOpenOnBoat) {
  // A locked game stays in the list but becomes inactive; the loop below expects exactly this one
  // entry to be so.
  CGameData::GetInstance()->SetGameLock("Kitten", 1);
  CSubMenuChapters page(&m_sounds, Element("Chapters"));
  // The file's order reversed and without "Meditation". The page opens on "Boat" although "Invent"
  // stands first.
  EXPECT_EQ(Ids(page), (std::vector<std::string>{"Invent", "Boat", "HitIt", "Kitten", "Dance", "Dressing2"}));
  EXPECT_STREQ(page.GetSelectedId(), "Boat");
  for (auto* n = page.GetItems().GetNext(nullptr); n; n = n->next)
    EXPECT_EQ(n->item->IsActive(), std::string(n->item->GetId()) != "Kitten") << n->item->GetId();
  // The selected game's table shows beside it.
  CGameData* data = CGameData::GetInstance();
  EXPECT_EQ(page.GetHiScoreScreen()->GetTable().GetScore(0), 1700);  // "Boat", table 4
  Press(page, PLAT_VK_RIGHT);
  EXPECT_STREQ(page.GetSelectedId(), "HitIt");
  EXPECT_EQ(page.GetHiScoreScreen()->GetTable().GetScore(0), 1500);
  // The shown name must equal the text at the very start of table 5 in the save data, which is
  // where the top entry's name lies.
  EXPECT_STREQ(page.GetHiScoreScreen()->GetTable().GetEntry(0)->name,
               reinterpret_cast<const char*>(data->GetHiScoreTable(5)));
  // An index of -1 means the game has no score table, and a null mode means the ID is no chapter.
  // "Dressing1" shows that a mode may be named differently from its ID, and "invent" that upper
  // and lower case count.
  const struct {
    const char* id;
    const char* mode;
    int index;
  } ids[] = {{"Dressing1", "DressingLuna", -1}, {"Dressing2", "Dressing2", -1}, {"Boat", "Boat", 4},
             {"ArrowWorld", "ArrowWorld", 6},  {"Meditation", nullptr, -1},   {"invent", nullptr, -1}};
  for (const auto& c : ids) {
    EXPECT_EQ(GetHiScoreGameIndex(c.id), c.index) << c.id;
    if (c.mode)
      EXPECT_STREQ(GetChapterMode(c.id), c.mode);
    else
      EXPECT_EQ(GetChapterMode(c.id), nullptr) << c.id;
  }
}

// A locked chapter is drawn at half strength, keeps the footer hint and cannot be started.
TEST_F(MenuGalleriesTest, LockedKittenIsHalfStrengthAndCannotStart) {
  StartGameLogic();
  CGameData::GetInstance()->SetGameLock("Kitten", 1);
  CSubMenuChapters page(&m_sounds, Element("Chapters"));
  // The first entry's rectangle serves for "Boat" and "Kitten" alike, because ListPage gives its
  // entries one common place.
  const CScreenRect rect = page.GetItems().GetNext(nullptr)->item->m_Layout.rect;
  const float x = rect.GetLeft2D() + rect.GetWidth2D() / 2, y = rect.GetTop2D() + rect.GetHeight2D() / 2;
  std::vector<uint32_t> pixels = Screen(page);
  const int full = Channel(At(pixels, x, y), 8);  // "Boat", free
  EXPECT_EQ(page.GetHintType(), 3);
  // Two presses: "Boat" to "HitIt", then "HitIt" to "Kitten".
  Press(page, PLAT_VK_RIGHT);
  Press(page, PLAT_VK_RIGHT);
  ASSERT_STREQ(page.GetSelectedId(), "Kitten");
  pixels = Screen(page);
  EXPECT_GT(full, 240);
  // With full at 255 the expected value is 63: 255 halved by the colour and halved again by the
  // alpha. The tolerance of 8 accepts 55 to 71.
  EXPECT_NEAR(Channel(At(pixels, x, y), 8), full / 4, 8);  // half colour at half alpha over black
  EXPECT_EQ(page.GetHintType(), 2);  // the "goback" hint still shows
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
}

// "Dressing2" and "Dance" name no game of the registry: refused, not fatal. A free
// chapter starts its mode from the menu.
TEST_F(MenuGalleriesTest, ChaptersWithoutAModeAreRefusedAndOthersStart) {
  StartGameLogic();
  CSubMenuChapters page(&m_sounds, Element("Chapters"));
  for (const char* id : {"Dressing2", "Dance"}) {
    page.SelectById(id);
    // One frame without keys lets the page settle on the new entry before Enter is pressed.
    Step(page);
    ASSERT_STREQ(page.GetSelectedId(), id);
    EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1) << id;
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  }
  // A refusal is silent; the select sound belongs to a chapter that really starts.
  EXPECT_EQ(m_sounds.selects, 0);
  page.SelectById("HitIt");
  Step(page);
  // Three things belong to a start: the result -2, the pending mode, and "MainMenu" as the mode to
  // come back to when the game ends.
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -2);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "HitIt");
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "MainMenu");
  EXPECT_EQ(m_sounds.selects, 1);
}

// A click on the right arrow counts like Right, but not while Right is held.
TEST_F(MenuGalleriesTest, RightArrowClickMovesOnceWhileRightIsHeld) {
  CSubMenuChapters page(&m_sounds, Element("Chapters"));
  PointAt(page.GetRightArrow()->m_Layout.rect);
  Step(page);  // the arrow learns that the mouse rests on it
  ASSERT_TRUE(page.GetRightArrow()->IsHovered());
  // Two inputs in one frame count as one move: from "Boat" to "HitIt", not on to "Kitten".
  Step(page, {PLAT_VK_RIGHT, PLAT_VK_LBUTTON});  // key and click in one frame
  EXPECT_STREQ(page.GetSelectedId(), "HitIt");
  EXPECT_TRUE(page.GetRightArrow()->IsSelected());
  // The mouse button is released while Right stays down, so the click in the next frame is a new
  // press and is ignored just because Right is held.
  Step(page, {PLAT_VK_RIGHT});
  Step(page, {PLAT_VK_RIGHT, PLAT_VK_LBUTTON});  // a click while Right is held
  EXPECT_STREQ(page.GetSelectedId(), "HitIt");
  Step(page);
  Step(page, {PLAT_VK_LBUTTON});  // a click alone
  EXPECT_STREQ(page.GetSelectedId(), "Kitten");
  // One move by the key and mouse together and one by the last click; the ignored click made no
  // sound.
  EXPECT_EQ(m_sounds.moves, 2);
  g_MousePos = PLAT_POINT{0, 0};
  // The page gets two frames with the mouse away before the arrow must be dark again.
  Step(page);
  Step(page);
  EXPECT_FALSE(page.GetRightArrow()->IsSelected());
}

TEST_F(MenuGalleriesTest, EscapeReturnsToTheGamePageAndReopensOnTheFirstEntry) {
  CSubMenuChapters page(&m_sounds, Element("Chapters"));
  Press(page, PLAT_VK_RIGHT);
  // Escape also resets the selection. It goes to the first entry of the page's list, not to
  // "Boat", on which a new page opens.
  EXPECT_EQ(Step(page, {PLAT_VK_ESCAPE}), 2);
  EXPECT_EQ(m_sounds.backs, 1);
  EXPECT_STREQ(page.GetSelectedId(), "Invent");  // the last entry of the file
}

// ---- tutorials

TEST_F(MenuGalleriesTest, UnseenTutorialShowsLockedFramedAndSeenOneRequestsItsShow) {
  StartGameLogic();
  // Just "HitIt" is marked as seen, so "Boat", on which the page opens, is the unseen case.
  CGameData::GetInstance()->MarkTutorialSeen("HitIt");
  CSubMenuTutorials page(&m_sounds, Element("Tutorials"));
  ASSERT_STREQ(page.GetSelectedId(), "Boat");
  EXPECT_EQ(page.GetHintType(), 2);
  std::vector<uint32_t> pixels = Screen(page);
  // R1 is the centred square of one screen height: the placard inside, the rim on its edge.
  ExpectColour(At(pixels, 2048, 2048), kRed, "Locked");
  ExpectColour(At(pixels, 2048, 1988), kBlue, "Cloudy_Borders");
  // Enter on an unseen tutorial does nothing.
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1);
  Press(page, PLAT_VK_LEFT);
  ASSERT_STREQ(page.GetSelectedId(), "HitIt");
  pixels = Screen(page);
  ExpectColour(At(pixels, 2048, 2048), kWhite, "Tutorial_HitIt");
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -2);
  // The page asks for the main menu again and leaves the tutorial's name with the mini-game
  // manager, so both the pending mode and the stored request have to be right.
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
  CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
  EXPECT_TRUE(manager->IsTutorialRequested());
  EXPECT_STREQ(manager->GetRequestedTutorial(), "HitIt");
}

// ---- characters

class CharactersTest : public MenuGalleriesTest {
 protected:
  void Characters(int count, int lines, const std::string& extraPhrase = "") {
    std::vector<SCharacterRecord> records;
    for (int i = 0; i < count; ++i) {
      SCharacterRecord r;
      // The first name has 40 letters, to show that the page keeps 31.
      r.name = i == 0 ? std::string(40, 'n') : "C" + std::to_string(i);
      r.texture = "Portrait";
      r.itemTex = "Items";
      r.item = Place(128, 128, 100, 500);
      for (int l = 0; l < lines; ++l)
        r.description.push_back("line" + std::to_string(l));
      if (!extraPhrase.empty())
        r.description.insert(r.description.begin(), extraPhrase);
      records.push_back(r);
    }
    Data("MainMenu/Config/characters.xml", WriteCharactersFile(records));
  }
};

TEST_F(CharactersTest, LeftOnTheFirstShowsTheThirteenthWithSevenLinesAtMost) {
  Characters(13, 9);
  CSubMenuCharacters page(&m_sounds, Element("Characters"));
  const auto* first = page.GetCharacter(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, std::string(31, 'n'));
  EXPECT_EQ(first->lines[0], "text 0");
  EXPECT_EQ(first->lines[6], "text 6");  // the eighth and ninth are not read
  EXPECT_EQ(page.GetIndex(), 0);
  // The step back from position 0 wraps to 12, the last of thirteen positions.
  Press(page, PLAT_VK_LEFT);
  EXPECT_EQ(page.GetIndex(), 12);
  Press(page, PLAT_VK_RIGHT);
  EXPECT_EQ(page.GetIndex(), 0);
  EXPECT_EQ(m_sounds.moves, 2);
  // Holding Right keeps the arrow lit but moves once.
  for (int i = 0; i < 10; ++i)
    Step(page, {PLAT_VK_RIGHT});
  EXPECT_EQ(page.GetIndex(), 1);
  EXPECT_TRUE(page.GetRightArrow()->IsSelected());
  // Unlike the chapter page, this one keeps its position when Escape leaves it.
  EXPECT_EQ(Step(page, {PLAT_VK_ESCAPE}), 2);
  EXPECT_EQ(page.GetIndex(), 1);  // kept for the next visit
  EXPECT_EQ(page.GetHintType(), 2);
}

TEST_F(CharactersTest, LinesAreBoundedAndEmptyPositionsShowNothing) {
  Characters(2, 1, "longline");
  CSubMenuCharacters page(&m_sounds, Element("Characters"));
  EXPECT_EQ(page.GetCharacter(0)->lines[0], std::string(255, 'l'));
  EXPECT_EQ(page.GetCharacter(2), nullptr);
  PointAt(page.GetLeftArrow()->m_Layout.rect);
  // The arrow must have seen the mouse for a frame before a click on it counts.
  Step(page);
  Step(page, {PLAT_VK_LBUTTON});  // to the thirteenth position, which has no record
  EXPECT_EQ(page.GetIndex(), 12);
  const std::vector<uint32_t> pixels = Screen(page);
  // The portrait's place (54, 85, 230, 378 of 640 x 480) stays dark.
  EXPECT_LT(Channel(At(pixels, 1792 + 512 * 169.0f / 640, 1920 + 256 * 274.0f / 480), 8), 20);
}

// The page's files alone, without a display, for the fatal path.
class CharactersFileDeathTest : public CResourceWorld {
 protected:
  // Passing false keeps the base fixture from opening a display, which reading the files does not
  // need.
  CharactersFileDeathTest() : CResourceWorld(false) {}
};

TEST_F(CharactersFileDeathTest, UnknownDescriptionPhraseIsFatal) {
  SCharacterRecord record;
  record.name = "Luna";
  record.item = Place(128, 128, 100, 500);
  record.description = {"nosuchphrase"};
  Data("MainMenu/Config/characters.xml", WriteCharactersFile({record}));
  Data("MainMenu/Config/menuitems.xml", WriteMenuFile({ListPage("Characters", {})}));
  // With no phrases loaded, whatever name the record gives is unknown.
  CPhraseManager::GetInstance()->Clear();
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadFile("MainMenu\\Config\\menuitems.xml", true));
  const CXMLTag* element = FindMenuElementById(doc.GetTag("Menus"), "Characters");
  ASSERT_NE(element, nullptr);
  // The page is made in a child process, so its fatal exit does not end the test program. The text
  // is matched against what the child writes to its error output.
  EXPECT_DEATH({ CSubMenuCharacters page(nullptr, element); }, "Phrase nosuchphrase not found");
}

TEST_F(CharactersTest, MissingFileLeavesEveryPositionEmpty) {
  // No characters file was written here, and making the page must still succeed.
  CSubMenuCharacters page(&m_sounds, Element("Characters"));
  for (int i = 0; i < CSubMenuCharacters::CHARACTER_COUNT; ++i)
    EXPECT_EQ(page.GetCharacter(i), nullptr);
  Press(page, PLAT_VK_LEFT);
  EXPECT_EQ(page.GetIndex(), 12);  // the page still cycles over thirteen
}

// ---- gallery

class GalleryTest : public MenuGalleriesTest {
 protected:
  // Writes up to count pictures with one shared hint and texture; the first has a name of 40
  // letters to show the cut to 31. The page reads the file when it is made.
  void Images(int count) {
    std::vector<SBonusImage> images;
    for (int i = 0; i < count; ++i)
      images.push_back({i == 0 ? std::string(40, 'p') : "P" + std::to_string(i), "hint", "Pic"});
    Data("MainMenu/Config/bonus.xml", WriteBonusFile(images));
  }
};

TEST_F(GalleryTest, EscapeClosesTheFullViewFirstThenReturns) {
  Images(5);
  // Pictures are locked after a reset, so the one to be opened is freed first.
  CGameData::GetInstance()->ClearBonusLock(0);
  CSubMenuGallery page(&m_sounds, Element("Gallery"));
  EXPECT_EQ(page.GetPicture(0)->GetName(), std::string(31, 'p'));
  EXPECT_EQ(page.GetHintType(), 3);
  Press(page, PLAT_VK_RETURN);
  ASSERT_TRUE(page.GetPicture(0)->IsViewing());
  // The hint type drops to 0 while a picture is shown in full, which the test of empty positions
  // also relies on.
  EXPECT_EQ(page.GetHintType(), 0);
  Press(page, PLAT_VK_RIGHT);  // no paging while the picture is shown
  EXPECT_EQ(page.GetIndex(), 0);
  const std::vector<uint32_t> pixels = Screen(page);
  // One point near the top left corner and one near the bottom right: both white means the picture
  // covers the screen in both halves.
  ExpectColour(At(pixels, 1800, 1925), kWhite, "left half");
  ExpectColour(At(pixels, 2300, 2170), kWhite, "right half");
  // The first Escape closes the picture: the page stays and no back sound is played. The frame
  // after it releases the key, so that the second Escape is a new press and leaves the page.
  EXPECT_EQ(Step(page, {PLAT_VK_ESCAPE}), -1);
  Step(page);
  EXPECT_FALSE(page.GetPicture(0)->IsViewing());
  EXPECT_EQ(m_sounds.backs, 0);
  EXPECT_EQ(Step(page, {PLAT_VK_ESCAPE}), 0);
  EXPECT_EQ(m_sounds.backs, 1);
}

// A locked picture: the placard and its hint instead of the thumbnail, no view
// button, and it cannot be opened.
TEST_F(GalleryTest, LockedPictureShowsPlacardAndHintWithoutTheButton) {
  Images(5);
  // Freeing picture 1 leaves picture 0 locked, so one press of Right moves from the locked case to
  // the free one.
  CGameData::GetInstance()->ClearBonusLock(1);
  CSubMenuGallery page(&m_sounds, Element("Gallery"));
  ASSERT_TRUE(page.GetPicture(0)->IsLocked());
  EXPECT_EQ(page.GetPicture(0)->GetHint(), "Win a race");
  Press(page, PLAT_VK_RETURN);
  EXPECT_FALSE(page.GetPicture(0)->IsViewing());
  // The middle of the view button: 64 pixels right of its left edge at -64, and 1920 + 256 * 712 /
  // 768, about 2157.
  const float buttonX = 2048, buttonY = 1920 + 256 * (680 + 32) / 768.0f;
  std::vector<uint32_t> pixels = Screen(page);
  ExpectColour(At(pixels, 2048, 1920 + 256 * 240.0f / 480), kRed, "placard");
  EXPECT_LT(Channel(At(pixels, buttonX, buttonY), 8), 20) << "no view button";
  // The band is recognised by the difference between two heights, with blue at least 31 brighter
  // at 2136 than at 2160, so no exact colour is needed.
  EXPECT_GT(Channel(At(pixels, 2048, 2136), 0), Channel(At(pixels, 2048, 2160), 0) + 30) << "the hint's band";
  Press(page, PLAT_VK_RIGHT);
  ASSERT_FALSE(page.GetPicture(1)->IsLocked());
  pixels = Screen(page);
  // The bound is low because the button pulses and its strength depends on the moment of the
  // reading.
  EXPECT_GT(Channel(At(pixels, buttonX, buttonY), 8), 60) << "view button of a free picture";
}

TEST_F(GalleryTest, LeftOnTheFirstShowsTheFifthSilentlyAndEmptyPositionsShowNothing) {
  Images(3);
  CSubMenuGallery page(&m_sounds, Element("Gallery"));
  EXPECT_NE(page.GetPicture(2), nullptr);
  EXPECT_EQ(page.GetPicture(3), nullptr);
  // The page has five positions however many pictures there are, so Left goes from 0 to 4. Paging
  // here makes no sound, unlike on the character page.
  Press(page, PLAT_VK_LEFT);
  EXPECT_EQ(page.GetIndex(), 4);
  EXPECT_EQ(m_sounds.moves, 0);
  Press(page, PLAT_VK_RETURN);  // nothing to open
  // A picture in full view would give the hint type 0.
  EXPECT_EQ(page.GetHintType(), 3);
  const std::vector<uint32_t> pixels = Screen(page);
  // Red would be bright for a white thumbnail and for the red placard, so this one check rules out
  // both.
  EXPECT_LT(Channel(At(pixels, 2048, 2048), 16), 20);
  Press(page, PLAT_VK_RIGHT);
  EXPECT_EQ(page.GetIndex(), 0);
}

// The strength climbs from 64 to 128 in the first half of the phase and falls back in the second.
TEST_F(GalleryTest, ViewButtonPulsesBetween64And128OnceASecond) {
  const struct {
    float phase;
    int alpha;
  } cases[] = {{0.0f, 64}, {0.25f, 96}, {0.5f, 128}, {0.75f, 96}};
  for (const auto& c : cases)
    EXPECT_NEAR(CSubMenuGallery::GetButtonAlpha(c.phase), c.alpha, 1) << c.phase;
  Images(1);
  CSubMenuGallery page(&m_sounds, Element("Gallery"));
  // 25 frames of 0.1 s are 2.5 s. The phase drops whole seconds, which leaves 0.5.
  for (int i = 0; i < 25; ++i)
    Step(page, {}, 0.1f);
  EXPECT_NEAR(page.GetPhase(), 0.5f, 1e-3);
}

// ---- credits

class CreditsTest : public MenuGalleriesTest {
 protected:
  // Seconds of 0.05 s frames until the page returns; -1 when it has not after a minute.
  float SecondsToReturn(CSubMenuCredits& page) {
    // 1200 frames of 0.05 s are one minute. Counting from 1 makes a return in the first frame last
    // 0.05 s, and the limit keeps a roll that never ends from hanging the test.
    for (int frame = 1; frame <= 1200; ++frame)
      if (Step(page) == 0)
        return static_cast<float>(frame) * 0.05f;
    return -1;
  }
};

TEST_F(CreditsTest, RollReturnsAfterItsOffsetsPlus224UnitsAtTwentyASecond) {
  // Half top offsets 7 (default of size 7), 0 and 20: S = 27.
  SCreditLine a, b, c;
  a.text = "A";
  a.fontSize = 7;
  b.text = "B";
  b.topOffset = 0;
  c.text = "C";
  // The scroller works with half the top offset, so 40 adds 20 to the sum.
  c.topOffset = 40;
  Data("MainMenu/Config/Credits.xml", WriteCreditsFile({a, b, c}));
  CSubMenuCredits page(&m_sounds, Element("Credits"));
  ASSERT_EQ(page.GetScroller()->GetLines().size(), 3u);
  // (27 + 224) / 20 = 12.55 s. The 224 units are the height of the span the text scrolls through,
  // from 1920 to 2144. The tolerance allows for about two frames.
  EXPECT_NEAR(SecondsToReturn(page), (27.0f + 224.0f) / 20.0f, 0.11f);
  EXPECT_EQ(m_sounds.backs, 1);
  EXPECT_FLOAT_EQ(page.GetScroller()->GetPosition(), CCreditsScroller::START_POSITION);  // restarted
}

TEST_F(CreditsTest, EmptyRollShowsTheGradientAndReturnsAfterElevenSeconds) {
  Data("MainMenu/Config/Credits.xml", "<Credits>\r\n</Credits>\r\n");
  CSubMenuCredits page(&m_sounds, Element("Credits"));
  const std::vector<uint32_t> pixels = Screen(page);
  // Over the background at depth 1: (45, 9, 68) at the edges, (109, 81, 116) in the middle, doubled.
  const uint32_t edge = At(pixels, 1794, 2048), middle = At(pixels, 2048, 2048);
  // The doubled values are 2 * 45 = 90 and 2 * 68 = 136 at the edge, and 2 * 109 = 218 and 2 * 81
  // = 162 in the middle.
  EXPECT_NEAR(Channel(edge, 16), 90, 4);
  EXPECT_NEAR(Channel(edge, 0), 136, 4);
  EXPECT_NEAR(Channel(middle, 16), 218, 4);
  EXPECT_NEAR(Channel(middle, 8), 162, 4);
  // Without lines just the span is left: 224 / 20 = 11.2 s.
  EXPECT_NEAR(SecondsToReturn(page), 11.2f, 0.11f);
  EXPECT_EQ(page.GetHintType(), 2);
}

TEST_F(CreditsTest, EscapeReturnsWithTheBackSoundAndTheRightButtonDoesNothing) {
  SCreditLine line;
  // The values go past their limits on purpose: the text is cut to 127 letters, and the colours
  // 300 and -5 are held to 255 and 0.
  line.text = std::string(200, 't');
  line.hasColor = true;
  line.color[0] = 300;
  line.color[1] = -5;
  line.color[2] = 128;
  line.hasStroke = true;
  line.alpha = 0.5f;
  Data("MainMenu/Config/Credits.xml", WriteCreditsFile({line, SCreditLine()}));
  CSubMenuCredits page(&m_sounds, Element("Credits"));
  const auto& lines = page.GetScroller()->GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, std::string(127, 't'));
  EXPECT_EQ(lines[0].color[0], 255);
  EXPECT_EQ(lines[0].color[1], 0);
  EXPECT_EQ(lines[0].color[2], 128);
  EXPECT_TRUE(lines[0].outline);
  EXPECT_FLOAT_EQ(lines[0].alphaFactor, 0.5f);
  // The second line was written with nothing set and shows the defaults. Its half top offset
  // equals its font size of 14, just as size 7 gave 7 in the roll test.
  EXPECT_EQ(lines[1].text, "Unknown");
  EXPECT_FLOAT_EQ(lines[1].fontSize, 14.0f);
  EXPECT_FLOAT_EQ(lines[1].halfTopOffset, 14.0f);
  EXPECT_EQ(lines[1].color[2], 35);
  EXPECT_FALSE(lines[1].outline);
  EXPECT_EQ(Press(page, PLAT_VK_RBUTTON), -1);
  EXPECT_EQ(Step(page, {PLAT_VK_ESCAPE}), 0);
  EXPECT_EQ(m_sounds.backs, 1);
  // Fading in over the bottom 32 units of the span and out over the top 32.
  const struct {
    float y;
    int fade;
  } fades[] = {{1919, 0}, {1936, 64}, {2000, 128}, {2128, 64}, {2145, 0}};
  for (const auto& f : fades)
    EXPECT_EQ(CCreditsScroller::FadeAt(f.y), f.fade) << f.y;
}

}  // namespace
