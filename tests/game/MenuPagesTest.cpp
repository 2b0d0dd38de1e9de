// The load page, the save page in its wrapper and the options page, driven frame
// by frame with keys and mouse over a generated menu file and save files; the
// volume bar read back from the screen.
#include <gtest/gtest.h>

#include "tests/game/CountingMenuSound.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "game/CSubMenuOptions.h"
#include "game/CSubMenuSaveLoad.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/MenuFileWriter.h"
#include "tools/formats/SaveFileWriter.h"

namespace {

namespace fs = std::filesystem;

// Layout of a 1024 x 768 screen: an element of wd x ht pixels whose left edge
// sits at x pixels from the centre and whose top edge at y pixels from the top.
SMenuLayout At(float wd, float ht, float x, float y) {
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

// In 2D units on 4:3 the label runs from 1898 to 2348 and the bar from 2048 to 2240. The mouse can
// therefore be left or right of the bar and still be on the entry, which the click test needs for
// levels 0 and 10.
SMenuElement Entry(const std::string& id, float y) {
  SMenuElement e;
  e.id = id;
  e.mainTex = "Label";
  e.selTex = "Cells";
  e.layout = At(900, 32, -300, y);  // reaches past both ends of the bar
  return e;
}

SMenuElement Bar(float y) {
  SMenuElement bar;
  bar.tag = "Volume";
  bar.layout = At(384, 32, 0, y);  // one unit wide: ten cells of 38.4 pixels
  return bar;
}

// Builds the full page by default. An ID in without leaves that entry out, and an ID in childless
// keeps the entry but takes away its bar or switch. An empty string matches none of the IDs.
SMenuPage OptionsPage(const std::string& without = "", const std::string& childless = "") {
  SMenuPage page;
  page.id = "Options";
  page.texture = "Label";
  page.header = At(512, 128, -256, 0);
  SMenuElement sound = Entry("sound", 300), music = Entry("music", 400), aspect = Entry("aspect", 500),
               apply = Entry("apply", 600);
  sound.children.push_back(Bar(300));
  music.children.push_back(Bar(400));
  SMenuElement sw;
  sw.tag = "Switch";
  sw.uvTag = "UVOff";
  sw.layout = At(256, 128, 0, 500);
  // The "on" picture has the same place and size as the "off" one and starts 256 further right in
  // the texture, which is one picture width.
  SMenuLayout on = sw.layout;
  on.startU = 256;
  sw.moreUVs.push_back({"UVOn", on});
  aspect.children.push_back(sw);
  // Children are removed before the entry is added, because push_back copies the element and later
  // changes would not reach the page.
  for (SMenuElement* e : {&sound, &music, &aspect, &apply}) {
    if (e->id == childless)
      e->children.clear();
    if (e->id != without)
      page.children.push_back(*e);
  }
  return page;
}

// The load and save pages get no children in the file; the page itself makes its five slots.
SMenuPage HeaderPage(const std::string& id) {
  SMenuPage page;
  page.id = id;
  page.texture = "Label";
  page.header = At(512, 128, -256, 0);
  return page;
}

// The five buttons from which the message boxes take their answers. They stand in a page of their
// own, apart from the pages that open the boxes.
SMenuPage MiscPage() {
  SMenuPage misc = HeaderPage("Misc");
  const char* const ids[5] = {"ButtonOk", "ButtonRetry", "ButtonCancel", "ButtonYes", "ButtonNo"};
  for (int i = 0; i < 5; ++i) {
    SMenuElement b;
    b.tag = "Button";
    b.id = ids[i];
    b.mainTex = "Label";
    // The left edges are -250, -150, -50, 50 and 150, a row 500 pixels wide around the centre.
    b.layout = At(100, 64, -250 + 100.0f * i, 700);
    misc.children.push_back(b);
  }
  return misc;
}

// Without the "save" page the file still loads, which is the case where the save menu closes by
// itself.
std::string MenuFile(bool withSave, const std::string& without = "", const std::string& childless = "") {
  std::vector<SMenuPage> pages = {OptionsPage(without, childless), HeaderPage("Load")};
  if (withSave)
    pages.push_back(HeaderPage("save"));
  pages.push_back(MiscPage());
  return WriteMenuFile(pages);
}


// The pages' data folder: menu file, phrases, key bindings and the textures they
// name (all white), with the engine running so that they can be drawn.
class MenuPagesTest : public CResourceWorld {
 protected:
  // Files first, then the base fixture, then the resource list, phrases and key sets. Pages and
  // slots read these when they are made, so a test that changes a file must do so, and load it
  // again if needed, before it makes the page.
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    Data("Dialogs/Phrases/phrases.xml", Phrases(m_strEmpty));
    Data("MainMenu/Config/menuitems.xml", MenuFile(true));
    std::vector<SResEntry> list;
    const char* const textures[] = {"Label",  "Cells",  "Cloud1", "Cloud2",         "Cloud3",
                                    "Cloud4", "Cloud5", "loadback", "Box_SaveFailed", "Box_Overwritesave",
                                    "Box_SaveSuccesful", "Box_LoadFailed", "Cursor"};
    // Each texture gets a file and a list entry under one name. White is enough here, since the
    // tests compare box textures by identity and not by their look.
    for (const char* name : textures) {
      SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
      Data(std::string("MainMenu/Textures/") + name + ".bmp", WriteBmp(white, BMP_RGB24, false));
      list.push_back({"Texture", name, std::string("MainMenu\\Textures\\") + name + ".bmp", {}});
    }
    List("MainMenu/Config/res.xml", list);
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    Data("Fonts/MyriadPro.fnt", WriteFnt(font));
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(g_pResManager->LoadList("MainMenu\\Config\\res.xml"));
    // Phrases are shared by the whole program; those of an earlier test go first.
    CPhraseManager::GetInstance()->Clear();
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
    DestroyKeySets();
    CreateKeySets();
    ResetSaveData();
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    g_MousePos = PLAT_POINT{0, 0};
    // The global frame time matches the 0.05 s that Step puts into CFrameTime, so code that reads
    // either of them sees the same clock.
    g_fFrameTime = 0.05f;
  }
  // Undoes what the tests change outside the fixture. Objects made in SetUp are deleted before the
  // base fixture goes, and deleting a game logic that was never started does nothing.
  void TearDown() override {
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    ResetSaveData();
    // Window shape, volumes and the open-message flag are program-wide; left changed, they would
    // alter where and how a later test starts. The window is put back while it still exists.
    SetWidescreen(false);
    g_fSoundVolume = g_fMusicVolume = 0.9f;
    g_bSaveMessageOpen = false;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }

  // Each phrase but "empty" has its own name as its text, so a slot's description shows directly
  // which phrases went into it and where.
  static std::string Phrases(const std::string& empty) {
    return "<Phrases>\r\n"
           "  <Phrase Name=\"timeplayed\" Text=\"timeplayed\" />\r\n"
           "  <Phrase Name=\"moons\" Text=\"moons\" />\r\n"
           "  <Phrase Name=\"komilevel\" Text=\"komilevel\" />\r\n"
           "  <Phrase Name=\"empty\" Text=\"" +
           empty + "\" />\r\n</Phrases>\r\n";
  }
  static void ResetSaveData() {
    CGameData* data = CGameData::GetInstance();
    data->ResetSaveFile();
    data->GetLiveSlot().Reset();
  }

  // A game logic of its own managers in place of the fixture's (a load switches modes).
  void StartGameLogic() {
    // The fixture's managers are removed before the game logic and a new set are made. The new
    // resource manager needs the texture list again, so pages must be made after this call.
    delete g_pResManager;
    g_pResManager = nullptr;
    DeleteModeManagers();
    g_pGameLogic = new CGameLogic;
    g_pGameLogic->GetMiniGameManager()->GetFader().Step(10.0f);  // no fade under way
    MakeModeManagers();
    ASSERT_TRUE(g_pResManager->LoadList("MainMenu\\Config\\res.xml"));
  }

  // Save file with slot 1 used (2:05 played, 40 moons) in `mode`, read into the save data.
  void WriteSaves(const std::string& mode = "World") {
    // Slot 1 has 40 moons and 125 minutes, slot 3 has 70 moons and 10 minutes, and the others stay
    // empty. The different amounts let a test tell from the live slot's money which slot was
    // loaded.
    CSaveFileBuilder builder;
    builder.UsedSlot(1, 40, 125, 0, false).Text(CSaveFileBuilder::SlotOffset(1, CSaveFileBuilder::SLOT_MODE_NAME), 32,
                                                mode);
    builder.UsedSlot(3, 70, 10, 0, false).Text(CSaveFileBuilder::SlotOffset(3, CSaveFileBuilder::SLOT_MODE_NAME), 32,
                                               "LunaHome");
    // The exact bytes are kept, so that a test can show later that a refused or failed save left
    // the file alone.
    m_strSaved = builder.Bytes();
    m_dir.Write("Halvereen.sav", m_strSaved);
    // Load returns 0 on success. A page made before this would not show these slots.
    ASSERT_EQ(CGameData::GetInstance()->Load(false), 0);
  }
  std::string SavedFile() const {
    // Opened in binary mode, so that no line ending is translated and the bytes compare exactly.
    std::ifstream in(m_dir.File("Halvereen.sav"), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }
  std::string SlotBytes(int slot) const {
    // A copy and not a pointer, so a test can take it before an action and compare it afterwards.
    return std::string(reinterpret_cast<const char*>(CGameData::GetInstance()->GetSlotBytes(slot)), CSaveSlot::SIZE);
  }

  // The page element of the menu file by ID.
  const CXMLTag* Element(const char* id) {
    // The document stays in m_doc while the page is made from the returned tag, and the next call
    // replaces it.
    m_doc = std::make_unique<CXMLDocument>();
    EXPECT_TRUE(m_doc->LoadFile("MainMenu\\Config\\menuitems.xml", true));
    SetMenuFileName("MainMenu\\Config\\menuitems.xml");
    return FindMenuElementById(m_doc->GetTag("Menus"), id);
  }

  // One frame with the key held (0: none): keys polled, the page updated and drawn.
  template <class Page>
  int Step(Page& page, int key = 0) {
    // At most one key is down in a frame and the others count as released, so holding a key means
    // passing it again in the next Step.
    Plat_ClearKeyboardState();
    if (key)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
    CFrameTime frame;
    frame.dt = 0.05f;
    // The load page gives -1 to stay, -2 when a game is being loaded and 2 on Escape; the options
    // page gives 0 when it closes.
    const int result = page.Update(&frame);
    Draw(page);
    return result;
  }
  template <class Page>
  void Draw(Page& page) {
    if (!Ostrel_FrameStart())
      return;
    ResetRenderStates();
    page.Render(nullptr);
    Ostrel_FrameFinish();
  }
  // A frame with the key, then one without.
  template <class Page>
  int Press(Page& page, int key) {
    // Returns the result of the frame with the key; the frame after it just releases the key so
    // that it can be pressed again.
    const int result = Step(page, key);
    Step(page);
    return result;
  }
  static int SelectedSlot(CSubMenuSaveLoad& page) { return page.GetSelectedSlot()->GetSlot(); }

  std::string m_strEmpty = "Empty";
  std::string m_strSaved;
  std::unique_ptr<CXMLDocument> m_doc;
  CCountingMenuSound m_sounds;
};

// The menu file alone, without a display, for the fatal paths.
class OptionsFileDeathTest : public CResourceWorld {
 protected:
  // Passing false starts the base fixture without a display, since the fatal checks happen while
  // the page is being made.
  OptionsFileDeathTest() : CResourceWorld(false) {}
};

// ---- Load page

TEST_F(MenuPagesTest, LoadPageShowsSlotTextsAndWrapsUpAndDown) {
  WriteSaves();
  CSubMenuLoad page(&m_sounds, Element("Load"));
  EXPECT_EQ(SelectedSlot(page), 0);
  std::vector<int> order;
  for (auto* n = page.GetItems().GetNext(nullptr); n; n = n->next)
    order.push_back(static_cast<CLoadItem*>(n->item)->GetSlot());
  // The list holds the slots from the last to the first, so slot 1 is the fourth node and needs
  // three steps along next.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
  auto* slot1 = static_cast<CLoadItem*>(page.GetItems().GetNext(nullptr)->next->next->next->item);
  // 125 minutes are shown as 2:05, and the text ends in two spaces.
  EXPECT_STREQ(slot1->GetText(), "timeplayed 2:05 moons 40  ");
  EXPECT_STREQ(page.GetSelectedSlot()->GetText(), "Empty");
  // The path is 0 to 1, back to 0, then round to 4, and one Down wraps to 0 again.
  Press(page, PLAT_VK_DOWN);
  EXPECT_EQ(SelectedSlot(page), 1);
  Press(page, PLAT_VK_UP);
  Press(page, PLAT_VK_UP);
  EXPECT_EQ(SelectedSlot(page), 4);
  Press(page, PLAT_VK_DOWN);
  EXPECT_EQ(SelectedSlot(page), 0);
  EXPECT_EQ(page.GetHintType(), 5);
  EXPECT_EQ(Step(page, PLAT_VK_ESCAPE), 2);
}

// The pointer resting on a cloud (where it was left, or put back at the window's
// centre) does not take the selection from the keys: Enter loads the slot the keys
// chose. Moved onto a cloud, it selects that one.
TEST_F(MenuPagesTest, LoadPageARestingPointerLeavesTheSelectionToTheKeys) {
  WriteSaves();
  StartGameLogic();
  // Finds the middle of a slot's cloud in window pixels. Without a match it gives (5, 5), which
  // lies over no slot.
  auto cloud = [](CSubMenuSaveLoad& page, int slot) {
    for (auto* n = page.GetItems().GetNext(nullptr); n; n = n->next)
      if (static_cast<CLoadItem*>(n->item)->GetSlot() == slot) {
        const CScreenRect& r = n->item->m_Layout.rect;
        return PLAT_POINT{VirtualToPixelX(r.GetLeft2D() + r.GetWidth2D() / 2),
                          VirtualToPixelY(r.GetTop2D() + r.GetHeight2D() / 2)};
      }
    return PLAT_POINT{5, 5};
  };
  {
    // This page just supplies the layout. It is gone before the tested page is made, so the mouse
    // already rests on slot 3 when that page sees its first frame.
    CSubMenuLoad probe(&m_sounds, Element("Load"));
    g_MousePos = cloud(probe, 3);
  }
  CSubMenuLoad page(&m_sounds, Element("Load"));
  Step(page);
  EXPECT_EQ(SelectedSlot(page), 0);
  Press(page, PLAT_VK_DOWN);
  ASSERT_EQ(SelectedSlot(page), 1);
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -2);
  // 40 moons belong to slot 1, which the keys chose; the slot under the pointer would have given
  // 70.
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MONEY), 40);
  // A move onto another cloud selects it.
  CSubMenuLoad again(&m_sounds, Element("Load"));
  // The page first sees the mouse at its old place, so the change in the next line counts as a
  // move.
  Step(again);
  g_MousePos = cloud(again, 4);
  Step(again);
  EXPECT_EQ(SelectedSlot(again), 4);
}

TEST_F(MenuPagesTest, LoadPageEmptySlotDoesNothingAndAClickAnywhereLoadsTheSelectedSlot) {
  WriteSaves();
  StartGameLogic();
  CSubMenuLoad page(&m_sounds, Element("Load"));
  // An empty slot is not an error: no box opens and no mode is asked for.
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1);  // slot 0 is empty
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  Press(page, PLAT_VK_DOWN);
  g_MousePos = PLAT_POINT{5, 5};  // over no slot
  // The click is away from the clouds, so it loads the slot chosen by the keys.
  EXPECT_EQ(Step(page, PLAT_VK_LBUTTON), -2);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MONEY), 40);
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MINUTES_PLAYED), 125);
}

// A slot naming a mode a save cannot be made in, or a name filling its whole field,
// is not entered: the load-failed box opens and the live game is untouched.
TEST_F(MenuPagesTest, LoadPageRefusesModesASaveCannotHold) {
  StartGameLogic();
  // The three cases are a mode that a save cannot name, 32 letters that leave no room for a
  // terminator in the 32-byte field, and a valid name in the wrong case.
  for (const std::string& mode : {std::string("Labyrinth"), std::string(32, 'W'), std::string("world")}) {
    SCOPED_TRACE(mode);
    // Each pass starts from a clean live slot, so that a change made by an earlier pass cannot
    // hide in the comparison below.
    ResetSaveData();
    WriteSaves(mode);
    CSubMenuLoad page(&m_sounds, Element("Load"));
    Press(page, PLAT_VK_DOWN);
    EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1);
    ASSERT_TRUE(page.IsMessageOpen());
    EXPECT_EQ(page.GetLoadFailedMessage()->GetKind(), 2);
    EXPECT_EQ(page.GetLoadFailedMessage()->GetBoxTexture(), FindMenuTexture("Box_LoadFailed"));
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
    // The money must still be that of a newly made slot, not the 40 of the refused save.
    EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MONEY),
              CSaveSlot().GetInt(CSaveSlot::OFS_MONEY));
    Press(page, PLAT_VK_DOWN);  // ignored while the box is open
    EXPECT_EQ(SelectedSlot(page), 1);
    // Cancel is not the answer chosen at first, so Right moves to it before Enter closes the box.
    Press(page, PLAT_VK_RIGHT);
    EXPECT_EQ(Press(page, PLAT_VK_RETURN), -1);  // Cancel
    EXPECT_FALSE(page.IsMessageOpen());
  }
  // Luna's home is a mode a save holds.
  CSubMenuLoad page(&m_sounds, Element("Load"));
  // Two steps up from slot 0 wrap to 4 and then reach 3. Its mode is written by WriteSaves in each
  // pass, so the file of the last refused case serves here.
  Press(page, PLAT_VK_UP);
  Press(page, PLAT_VK_UP);
  ASSERT_EQ(SelectedSlot(page), 3);
  EXPECT_EQ(Press(page, PLAT_VK_RETURN), -2);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "LunaHome");
}

TEST_F(MenuPagesTest, LoadItemEmptyTextIsCutTo63Characters) {
  m_strEmpty = std::string(100, 'e');
  Data("Dialogs/Phrases/phrases.xml", Phrases(m_strEmpty));
  // The fixture has already loaded "Empty", so the new file takes effect only after the old
  // phrases are cleared, and before the item is made.
  CPhraseManager::GetInstance()->Clear();
  CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  CLoadItem item(2);
  // The 100 letters are cut to 63.
  EXPECT_EQ(std::string(item.GetEmptyText()), std::string(63, 'e'));
  EXPECT_STREQ(item.GetId(), "load");
}

TEST_F(MenuPagesTest, LoadItemWobblesOnlyWhileSelected) {
  CLoadItem item(0);
  CFrameTime frame;
  frame.dt = 0.25f;
  // An item that is not selected has strength 0 and half alpha, and is drawn exactly at its own
  // place.
  item.Update(&frame);
  EXPECT_FLOAT_EQ(item.GetStrength(), 0.0f);
  EXPECT_FLOAT_EQ(item.GetAlphaFraction(), 0.5f);
  EXPECT_FLOAT_EQ(item.GetDrawnRect().m_fOffsetX, item.m_Layout.rect.m_fOffsetX);
  item.Select();
  item.Update(&frame);  // s 0.25, w 0.5: a sixth of the circle
  EXPECT_FLOAT_EQ(item.GetAlphaFraction(), 1.0f);
  // The strength has grown by the 0.25 s of the frame. A sixth of the circle is 60 degrees, with
  // cosine 0.5 and sine 0.866, and the radius is strength * 3 / 240. That gives about 0.00156
  // across and 0.00271 down.
  EXPECT_NEAR(item.GetDrawnRect().m_fOffsetX - item.m_Layout.rect.m_fOffsetX, 0.5f * 0.25f * 3 / 240, 1e-6);
  EXPECT_NEAR(item.GetDrawnRect().m_fOffsetY - item.m_Layout.rect.m_fOffsetY, 0.8660254f * 0.25f * 3 / 240, 1e-6);
}

// ---- Save page

class SaveMenuTest : public MenuPagesTest {
 protected:
  // Loads the wrapper and shows it. Save data must be in place before this, as the page takes its
  // slots from it.
  void Open() {
    ASSERT_TRUE(m_wrapper.Load());
    ASSERT_NE(m_wrapper.GetPage(), nullptr);
    m_wrapper.SetActive(true);
  }
  // Frames of the wrapper, as Luna's home runs it.
  void Frame(int key = 0) {
    // Runs the wrapper in place of the page. The wrapper's Update gives no result here, so the
    // tests look at IsActive and at the open message.
    Plat_ClearKeyboardState();
    if (key)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
    CFrameTime frame;
    frame.dt = 0.05f;
    m_wrapper.Update(&frame);
    // Drawing is part of the frame's meaning: a message accepts an answer only after it has been
    // drawn once.
    if (Ostrel_FrameStart()) {
      ResetRenderStates();
      m_wrapper.Render();
      Ostrel_FrameFinish();
    }
  }
  void Press(int key) {
    Frame(key);
    Frame();
  }
  int MessageKind() const {
    // The kinds used here are 0 for saved, 1 for a failed save and 3 for the question before
    // overwriting; -1 stands for no open message.
    CSaveLoadMessage* message = m_wrapper.GetPage()->GetMessage();
    return message ? message->GetKind() : -1;
  }
  void TearDown() override {
    // The wrapper is a member and would outlive TearDown, so its page is released here while the
    // managers still exist.
    m_wrapper.Unload();
    MenuPagesTest::TearDown();
  }
  CSaveMenuWrapper m_wrapper;
};

TEST_F(SaveMenuTest, AUsedSlotAsksFirstAndNoKeepsIt) {
  WriteSaves();
  Open();
  Press(PLAT_VK_DOWN);  // slot 1, used
  // Taken after the move but before Enter, so the comparison covers the question and its answer.
  const std::string before = SlotBytes(1);
  Press(PLAT_VK_RETURN);
  ASSERT_EQ(MessageKind(), 3);
  // The question starts on No, so a second Enter keeps the old save.
  EXPECT_EQ(m_wrapper.GetPage()->GetMessage()->GetCurrent(), CSaveLoadMessage::BUTTON_NO);
  EXPECT_TRUE(g_bSaveMessageOpen);
  Press(PLAT_VK_DOWN);  // the slots ignore keys while a message is open
  EXPECT_EQ(SelectedSlot(*m_wrapper.GetPage()), 1);
  Press(PLAT_VK_RETURN);  // No
  EXPECT_EQ(MessageKind(), -1);
  // No closes just the question; the menu stays open for another choice.
  EXPECT_TRUE(m_wrapper.IsActive());
  // Checked twice, in memory and on disk, because a save changes both.
  EXPECT_EQ(SlotBytes(1), before);
  EXPECT_EQ(SavedFile(), m_strSaved);
}

TEST_F(SaveMenuTest, TheSavedMessageAnswersOnceDrawnAndOkClosesTheMenu) {
  WriteSaves();
  // A value that no slot of the file holds, so finding 777 later proves that the live game was
  // written.
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_MINUTES_PLAYED, 777);
  Open();
  // Frame and not Press: the state is examined after exactly one frame, when the message is open
  // but has not been drawn.
  Frame(PLAT_VK_RETURN);  // slot 0 is empty: saved at once
  ASSERT_EQ(MessageKind(), 0);
  EXPECT_FALSE(m_wrapper.GetPage()->GetMessage()->IsDrawn());
  EXPECT_TRUE(m_wrapper.IsActive());  // the press that saved does not answer the message
  // This frame draws the message and releases Enter, so that the next Enter is a new press and is
  // accepted as the answer.
  Frame();
  Press(PLAT_VK_RETURN);  // OK
  EXPECT_FALSE(m_wrapper.IsActive());
  // A second CGameData reads the file from disk, so the check does not depend on what the running
  // game holds in memory. Slot 1 must come back as it was.
  auto reader = std::make_unique<CGameData>();
  ASSERT_EQ(reader->Load(false), 0);
  EXPECT_EQ(ReadSaveInt(reader->GetSlotBytes(0) + CSaveSlot::OFS_MINUTES_PLAYED), 777);
  EXPECT_STREQ(reader->GetSlotDescription(1), "timeplayed 2:05 moons 40  ");
}

// The temporary file cannot be made: the failure box offers Retry (the question
// and the save again) and Cancel (the menu closes), and the slot keeps its old
// contents in memory and on disk.
TEST_F(SaveMenuTest, AFailedSaveKeepsTheSlotRetriesAndCancels) {
  WriteSaves();
  // A directory already has the temporary file's name, so the file cannot be created and each save
  // attempt fails.
  fs::create_directory(m_dir.File("Halvereen.sav.tmp"));
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_MINUTES_PLAYED, 999);
  Open();
  Press(PLAT_VK_DOWN);
  const std::string before = SlotBytes(1);
  // The first pass opens the question with Enter on the slot; the second gets it from Retry at the
  // end of the first. The second pass leaves the failure box open for the Cancel step below.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    if (attempt == 0)
      Press(PLAT_VK_RETURN);  // the question
    ASSERT_EQ(MessageKind(), 3);
    // Left moves from No, where the question starts, to Yes.
    Press(PLAT_VK_LEFT);
    EXPECT_EQ(m_wrapper.GetPage()->GetMessage()->GetCurrent(), CSaveLoadMessage::BUTTON_YES);
    Press(PLAT_VK_RETURN);  // Yes: the save fails
    ASSERT_EQ(MessageKind(), 1);
    EXPECT_EQ(m_wrapper.GetPage()->GetMessage()->GetBoxTexture(), FindMenuTexture("Box_SaveFailed"));
    EXPECT_EQ(m_wrapper.GetPage()->GetMessage()->GetCurrent(), CSaveLoadMessage::BUTTON_RETRY);
    // 999 minutes must not show up anywhere: the slot's bytes, its description and the file are
    // all as before the attempt.
    EXPECT_EQ(SlotBytes(1), before);
    EXPECT_STREQ(CGameData::GetInstance()->GetSlotDescription(1), "timeplayed 2:05 moons 40  ");
    EXPECT_EQ(SavedFile(), m_strSaved);
    if (attempt == 0)
      Press(PLAT_VK_RETURN);  // Retry
  }
  Press(PLAT_VK_RIGHT);
  EXPECT_EQ(m_wrapper.GetPage()->GetMessage()->GetCurrent(), CSaveLoadMessage::BUTTON_CANCEL);
  Press(PLAT_VK_RETURN);
  EXPECT_FALSE(m_wrapper.IsActive());
  EXPECT_EQ(SlotBytes(1), before);
  EXPECT_EQ(SavedFile(), m_strSaved);
}

TEST_F(SaveMenuTest, EscapeClosesTheMenuAndWithoutASaveEntryItClosesAtOnce) {
  Open();
  Press(PLAT_VK_ESCAPE);
  EXPECT_FALSE(m_wrapper.IsActive());
  // The menu file is read again by Load, so the old page is released before the file without a
  // "save" page is written.
  m_wrapper.Unload();
  Data("MainMenu/Config/menuitems.xml", MenuFile(false));
  ASSERT_TRUE(m_wrapper.Load());
  // Load still reports success without the entry; the missing page shows up as null, and the first
  // frame then closes the menu.
  EXPECT_EQ(m_wrapper.GetPage(), nullptr);
  m_wrapper.SetActive(true);
  Frame();
  EXPECT_FALSE(m_wrapper.IsActive());
}

// ---- Options page

class OptionsTest : public MenuPagesTest {
 protected:
  void SetUp() override {
    MenuPagesTest::SetUp();
    // Sound 4, music 8 and no widescreen, set before Make because the page takes its first values
    // from the save data.
    CGameData::GetInstance()->SetSettings(4, 8, false);
  }
  std::unique_ptr<CSubMenuOptions> Make() {
    auto page = std::make_unique<CSubMenuOptions>(&m_sounds, Element("Options"));
    // The snapshot holds the values that Escape goes back to.
    page->TakeSnapshot();
    return page;
  }
  // Mouse x in pixels of the 800-pixel-wide screen at a 2D x.
  static int MouseX(float x) { return static_cast<int>((x - 1792.0f) * 800.0f / 512.0f + 0.5f); }
  static float MusicLevel() { return g_pSoundManager->GetMusicLevelLeft(); }
};

TEST_F(OptionsTest, StartsFromTheSavedSettingsAndGivesThemToTheEngine) {
  auto page = Make();
  EXPECT_EQ(page->GetSound()->GetLevel(), 4);
  EXPECT_EQ(page->GetMusic()->GetLevel(), 8);
  // The switch being on stands for 4:3, the opposite of the widescreen flag.
  EXPECT_TRUE(page->GetAspect()->GetState());
  // Levels run from 0 to 10 and the engine's volumes from 0 to 1, so level 4 becomes 0.4 and level
  // 8 becomes 0.8.
  EXPECT_FLOAT_EQ(g_fSoundVolume, 0.4f);
  EXPECT_FLOAT_EQ(MusicLevel(), 0.8f);
  EXPECT_STREQ(page->GetSelectedId(), "sound");
  std::vector<std::string> ids;
  for (auto* n = page->GetItems().GetNext(nullptr); n; n = n->next)
    ids.push_back(n->item->GetId());
  // This page keeps the order of the file, unlike the chapter page, which reverses it.
  EXPECT_EQ(ids, (std::vector<std::string>{"sound", "music", "aspect", "apply"}));
  EXPECT_EQ(page->GetHintType(), 4);
  Press(*page, PLAT_VK_UP);  // the list wraps
  EXPECT_STREQ(page->GetSelectedId(), "apply");
}

TEST_F(OptionsTest, LeftAtZeroStaysZeroAndStillPlaysTheTestSound) {
  auto page = Make();
  // Four steps bring the sound from 4 to 0.
  for (int i = 0; i < 4; ++i)
    Press(*page, PLAT_VK_LEFT);
  ASSERT_EQ(page->GetSound()->GetLevel(), 0);
  // The count is taken now so that just the press at the lower end is judged.
  const int tests = m_sounds.tests;
  Press(*page, PLAT_VK_LEFT);
  EXPECT_EQ(page->GetSound()->GetLevel(), 0);
  EXPECT_EQ(m_sounds.tests, tests + 1);
  EXPECT_FLOAT_EQ(g_fSoundVolume, 0.0f);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.0f);
  Press(*page, PLAT_VK_RIGHT);
  EXPECT_EQ(page->GetSound()->GetLevel(), 1);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelRight(), 0.1f);
}

// The bar is one unit wide from the screen's centre: 2048 .. 2240 in 2D units on
// 4:3, cells of 19.2; its entry's label reaches past both of its ends.
TEST_F(OptionsTest, AClickOnTheBarSetsTheLevelOfItsCell) {
  auto page = Make();
  // The sixth cell's middle is 2048 + 19.2 * 5.5 = 2153.6 and gives level 6. A click left of the
  // bar gives 0 and one right of it 10, so positions outside are held to the nearest end.
  const struct {
    const char* where;
    float x;
    int level;
  } cases[] = {{"first cell", 2048.0f + 9.6f, 1}, {"left of the bar", 2000.0f, 0}, {"far right", 2300.0f, 10},
               {"sixth cell", 2048.0f + 19.2f * 5.5f, 6}};
  for (const auto& c : cases) {
    // 320 of 768 is inside the entry, which reaches from 300 to 332. On the 600-pixel-high screen
    // that is row 250.
    g_MousePos = PLAT_POINT{MouseX(c.x), 320 * 600 / 768};
    Draw(*page);  // the mouse over the bar selects the entry
    ASSERT_STREQ(page->GetSelectedId(), "sound") << c.where;
    Press(*page, PLAT_VK_LBUTTON);
    EXPECT_EQ(page->GetSound()->GetLevel(), c.level) << c.where;
    EXPECT_FLOAT_EQ(g_fSoundVolume, c.level / 10.0f) << c.where;
  }
  // A bar of no width gives 0.
  page->GetMusic()->m_Bar.m_fWidth = 0;
  page->GetMusic()->SetLevelFromMouse();
  EXPECT_EQ(page->GetMusic()->GetLevel(), 0);
}

TEST_F(OptionsTest, EscapeRestoresTheLevelAndTheMixerVolume) {
  auto page = Make();
  Press(*page, PLAT_VK_DOWN);
  ASSERT_STREQ(page->GetSelectedId(), "music");
  // A change is heard at once: the mixer follows to 0.9 before anything is applied, which is why
  // Escape has to restore the mixer as well as the number.
  Press(*page, PLAT_VK_RIGHT);
  EXPECT_EQ(page->GetMusic()->GetLevel(), 9);
  EXPECT_FLOAT_EQ(MusicLevel(), 0.9f);
  EXPECT_EQ(Step(*page, PLAT_VK_ESCAPE), 0);
  EXPECT_EQ(page->GetMusic()->GetLevel(), 8);
  EXPECT_FLOAT_EQ(MusicLevel(), 0.8f);
  EXPECT_EQ(m_sounds.backs, 1);
  EXPECT_STREQ(page->GetSelectedId(), "sound");
}

TEST_F(OptionsTest, TheAspectSwitchResizesTheWindowAtOnce) {
  auto page = Make();
  PLAT_RECT client;
  ASSERT_TRUE(Plat_GetClientRect(g_Engine.hWnd, &client));
  // The height stays fixed through both changes and the width is worked out from it.
  const int height = client.bottom;
  Press(*page, PLAT_VK_DOWN);
  Press(*page, PLAT_VK_DOWN);
  ASSERT_STREQ(page->GetSelectedId(), "aspect");
  Press(*page, PLAT_VK_LEFT);  // Left flips it like Select
  EXPECT_FALSE(page->GetAspect()->GetState());
  EXPECT_TRUE(IsWidescreen());
  ASSERT_TRUE(Plat_GetClientRect(g_Engine.hWnd, &client));
  // With a height of 600 the width becomes 600 * 16 / 9 = 1066 in whole numbers, and Escape brings
  // it back to 800.
  EXPECT_EQ(client.right, height * 16 / 9);
  EXPECT_EQ(client.bottom, height);
  EXPECT_EQ(Step(*page, PLAT_VK_ESCAPE), 0);
  EXPECT_FALSE(IsWidescreen());
  ASSERT_TRUE(Plat_GetClientRect(g_Engine.hWnd, &client));
  EXPECT_EQ(client.right, height * 4 / 3);
}

TEST_F(OptionsTest, ApplyWritesTheSettingsFileAndTheSaveFile) {
  auto page = Make();
  // Each of the three settings is moved away from its saved value, so an entry that was not
  // written would show in the files.
  Press(*page, PLAT_VK_RIGHT);  // sound 5
  Press(*page, PLAT_VK_DOWN);
  Press(*page, PLAT_VK_LEFT);  // music 7
  Press(*page, PLAT_VK_DOWN);
  Press(*page, PLAT_VK_RETURN);  // 16:9
  Press(*page, PLAT_VK_DOWN);
  ASSERT_STREQ(page->GetSelectedId(), "apply");
  EXPECT_EQ(Step(*page, PLAT_VK_RETURN), 0);
  std::ifstream ini(m_dir.File("GameConfig.ini"));
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("Sound=5"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Music=7"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Widescreen=1"), std::string::npos) << text.str();
  const std::string saved = SavedFile();
  // The size is checked before the fields are read by their offsets.
  ASSERT_EQ(saved.size(), CSaveFileBuilder::FILE_SIZE);
  EXPECT_EQ(ReadSaveInt(reinterpret_cast<const uint8_t*>(saved.data()) + CSaveFileBuilder::SOUND), 5);
  EXPECT_EQ(ReadSaveInt(reinterpret_cast<const uint8_t*>(saved.data()) + CSaveFileBuilder::MUSIC), 7);
  EXPECT_EQ(saved[CSaveFileBuilder::WIDESCREEN], 1);
  // The applied values are the new snapshot: Escape keeps them.
  Press(*page, PLAT_VK_LEFT);
  Step(*page, PLAT_VK_ESCAPE);
  EXPECT_EQ(page->GetSound()->GetLevel(), 5);
  EXPECT_TRUE(IsWidescreen());
}

TEST_F(OptionsFileDeathTest, OptionsWithoutAnEntryOrItsChildNameTheFileAndTheEntry) {
  // Each case removes either an entry or an entry's child, and the message must name what is
  // missing. The file name in it comes from SetMenuFileName.
  const struct {
    const char* without;
    const char* childless;
    const char* message;
  } cases[] = {{"apply", "", "menuitems.xml: options page lacks the entry apply"},
               {"aspect", "", "lacks the entry aspect"},
               {"music", "", "lacks the entry music"},
               {"sound", "", "lacks the entry sound"},
               {"", "aspect", "menuitems.xml: entry aspect lacks Switch"},
               {"", "music", "menuitems.xml: entry music lacks Volume"}};
  for (const auto& c : cases) {
    // The file is written and parsed again for each case, because the missing part differs.
    Data("MainMenu/Config/menuitems.xml", MenuFile(true, c.without, c.childless));
    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadFile("MainMenu\\Config\\menuitems.xml", true));
    SetMenuFileName("MainMenu\\Config\\menuitems.xml");
    const CXMLTag* options = FindMenuElementById(doc.GetTag("Menus"), "Options");
    // The page is made in a child process, so its fatal exit leaves this loop running. A part of
    // the message is enough for a match.
    EXPECT_DEATH(CSubMenuOptions(nullptr, options), c.message) << c.without << c.childless;
  }
}

// Level 4 of ten: four cells in the dark filled colours, six in the light empty ones.
TEST_F(OptionsTest, AVolumeBarAtLevelFourShowsFourFilledCells) {
  CGameData::GetInstance()->SetSettings(4, 8, false);
  auto page = Make();
  CVolumeItem* bar = page->GetSound();
  CFrameTime frame;
  // A single long frame completes the fade-in; at partial strength the colours would miss the
  // limits below.
  frame.dt = 0.4f;
  bar->Update(&frame);  // faded in: full strength
  ASSERT_TRUE(Ostrel_FrameStart());
  ResetRenderStates();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  bar->Render(nullptr);
  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height), PLAT_OK);
  Ostrel_FrameFinish();
  ASSERT_EQ(width, 800u);
  // One pixel is taken in the middle of each of the ten cells, at half the bar's height, away from
  // the edges between cells.
  const float top = bar->m_Bar.GetTop2D(), cellWidth = bar->m_Bar.GetWidth2D() / 10;
  const int y = VirtualToPixelY(top + bar->m_Bar.GetHeight2D() / 2);
  std::string cells;
  for (int i = 0; i < 10; ++i) {
    const int x = VirtualToPixelX(bar->m_Bar.GetLeft2D() + cellWidth * (i + 0.5f));
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    const int red = (p >> 16) & 0xFF, blue = p & 0xFF;
    // F is a dark bluish pixel of a filled cell and E a light pixel of an empty one. Anything else
    // becomes a question mark, so a failed comparison shows which cell is wrong.
    cells += red < 100 && blue > 60 ? 'F' : red > 170 ? 'E' : '?';
  }
  EXPECT_EQ(cells, "FFFFEEEEEE");
}

}  // namespace
