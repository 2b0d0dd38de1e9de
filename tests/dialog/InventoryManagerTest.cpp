// The trade and inventory screen and the pet card: prices, scripted trades under
// keys and the mouse (sell, buy, decline, accept, the question that Escape cannot
// cancel), using, feeding and equipping alone with the pet, and the card's turning,
// experience ring and texts; on real pixels the card's front and its mirrored back
// half-way through a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CChatFile.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CPetCard.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "game/MainWindowProc.h"
#include "minigames/common/CFlyingText.h"
#include "platform/win/PlatKeyboard.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ItemFiles.h"
#include "tools/formats/XmlWriter.h"

namespace {

// Plays the trade and inventory screen frame by frame: a test fills Luna's inventory, the trader's
// stock or the pet's record, opens a CInventoryManager, and sends keys or a mouse position through
// Frame, which draws, polls and updates. Results are read from the screen's grids, hint and state,
// and after closing from the global inventories that it writes back. Sounds are recognised by the
// level they add to the mixed output. The fixture saves the global game state before a test and
// restores it afterwards. The last tests draw a CPetCard and compare pixels of the back buffer.
constexpr int kReturn = 0x0D, kTab = 0x09, kDown = 0x28, kKeyP = 'P', kMouseLeft = 1;

// The position in this table is the link between a sound's name, its level and its bit, so names,
// files and expectations all follow this order. It needs one entry per sound, since a gap at the
// end would leave a null name for SoundBit to compare.
const char* const kSoundNames[CInventoryManager::SOUND_COUNT] = {
    "move",     "select",        "tradebuy",       "tradesell",     "useenergy",     "usefood",
    "SkillsUp", "OpenInventory", "CloseInventory", "TradeNextPage", "TradeConfirmed"};
// Each sound is a constant level of its own bit, so what sounds together can be told apart.
int16_t SoundLevel(int i) { return static_cast<int16_t>(16 << i); }
// Gives the bit under which Heard reports this sound. "tradebuy" is entry 2: it plays at level 16
// << 2 = 64, and 64 / 16 = 4 = 1 << 2. All eleven levels add up to 32752, which still fits a
// 16-bit sample. An unknown name gives 0.
int SoundBit(const char* name) {
  for (int i = 0; i < CInventoryManager::SOUND_COUNT; ++i)
    if (std::strcmp(kSoundNames[i], name) == 0)
      return 1 << i;
  return 0;
}

// The trade phrases are the pieces of one sentence, as in "Press to sell Stone for 5 moons":
// trade1, then trade2a for buying or trade2b for selling, the item's caption, trade3, the price
// and trade4.
const char kPhrases[] =
    "<Phrases>"
    "<Phrase Name=\"trade1\" Text=\"Press\" /><Phrase Name=\"trade2a\" Text=\"to buy\" />"
    "<Phrase Name=\"trade2b\" Text=\"to sell\" /><Phrase Name=\"trade3\" Text=\"for\" />"
    "<Phrase Name=\"trade4\" Text=\"moons\" /><Phrase Name=\"equip\" Text=\"Put it on\" />"
    "<Phrase Name=\"unequip\" Text=\"Take it off\" /><Phrase Name=\"finish\" Text=\"Escape to finish\" />"
    "<Phrase Name=\"strength\" Text=\"Strength\" /><Phrase Name=\"endurance\" Text=\"Endurance\" />"
    "<Phrase Name=\"agility\" Text=\"Agility\" /><Phrase Name=\"cap_stone\" Text=\"Stone\" />"
    "<Phrase Name=\"cap_gem\" Text=\"Gem\" /><Phrase Name=\"cap\" Text=\"Thing\" />"
    "<Phrase Name=\"desc\" Text=\"A thing\" /><Phrase Name=\"feed\" Text=\"to feed\" />"
    "</Phrases>";

// Prices 10 everywhere; Joe buys valuables at 50 %, fun at 10 %, crystals at 30 %
// and sells crystals at 100 %; food has no values at Joe.
std::vector<SItemDef> TradeItems() {
  // The foods share the hint phrase "feed", and just the stone and the gem have captions of their
  // own; the others read "Thing". Of the jewelry, ring1 adds 2 to strength, which the card's texts
  // count in.
  return {
      {false, "stone", 1, 10, "valuable", "cap_stone", "desc", false, "", "", 0, 0, 0},
      {false, "shell", 2, 10, "fun", "cap", "desc", false, "", "", 0, 0, 0},
      {false, "gem", 3, 10, "crystal", "cap_gem", "desc", false, "", "", 0, 0, 0},
      {false, "berry", 4, 10, "food", "cap", "desc", false, "", "", 0, 0, 0},
      {false, "food", 5, 10, "food", "cap", "desc", true, "feed", "", 0, 0, 0},
      {false, "attackfood", 6, 10, "food", "cap", "desc", true, "feed", "", 0, 0, 0},
      {false, "speedfood", 7, 10, "food", "cap", "desc", true, "feed", "", 0, 0, 0},
      {true, "ring1", 8, 10, "jewelry", "cap", "desc", false, "", "ring", 0, 2, 0},
      {true, "chain", 9, 10, "jewelry", "cap", "desc", false, "", "necklace", 1, 0, 3},
  };
}

class InventoryManagerTest : public CResourceWorld {
 protected:
  // The order matters in several places: data files are written before the code that loads them,
  // phrases come before the item database, whose captions are taken from them, and the global
  // state is copied before it is cleared. The screen itself is left to Manager(), so a test can
  // still change files and records.
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    ReleaseAll();
    // This corner is where the tests park the pointer when it should touch neither grid nor
    // answer.
    g_MousePos = {0, 0};
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    for (SFntGlyph& glyph : font.glyphs)
      glyph.advance = 16;
    Data("Fonts\\hel.fnt", WriteFnt(font));
    Data("Fonts\\hel2.fnt", WriteFnt(font));
    // The key pictures every hint font binds.
    const SArgbImage grey{4, 4, std::vector<uint32_t>(16, 0xFF808080u)};
    for (int i = 0; i < KEY_HINT_COUNT; ++i)
      Data(GetKeyHints()[i].texture, WriteBmp(grey, BMP_RGB24, false));
    Data("Dialogs\\Phrases\\phrases.xml", kPhrases);
    // The phrase and item tables are process-wide, so they are emptied before loading or the
    // entries of an earlier test would remain.
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    Data("World\\Config\\items.xml", WriteItemsXml(TradeItems()));
    Data("World\\Config\\itemvalues.xml",
         WriteItemValuesXml({{"Joe", {{"valuable", 50, 100}, {"fun", 10, 100}, {"crystal", 30, 100}}}}));
    CItemDatabase::GetInstance()->Clear();
    ASSERT_TRUE(CItemDatabase::GetInstance()->Load());
    std::vector<SResEntry> list;
    for (int i = 0; i < CInventoryManager::SOUND_COUNT; ++i) {
      // 64 samples of one constant level per sound: long enough to be caught by the single sample
      // that Heard reads, short enough to be over after its draining.
      const std::string file = std::string("Sounds\\") + kSoundNames[i] + ".wav";
      Wave(file, SoundLevel(i), 64);
      list.push_back({"Sound", kSoundNames[i], file, {}});
    }
    // Has to come before the list is written, since textures added later would not be loaded. The
    // call reaches a derived fixture's version because it happens in SetUp and not in a
    // constructor.
    AddTextures(&list);
    List("res.xml", list);
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
    CXmlElement choices = MakeChoices("Luna");
    // The order of the answers counts: the first accepts the deal and the second declines it, so
    // the tests press Down before Return to decline.
    choices.Add(MakeChoice("Deal", "", true));
    choices.Add(MakeChoice("No deal", "", true));
    Data("Dialogs\\Language\\TradeChoice.xml", choices.Write());

    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    // A plain copy of the slot's bytes, taken before the lines below change the pet flag and
    // before trades add to the moons spent.
    m_savedSlot.assign(slot.Region(0), slot.Region(0) + CSaveSlot::SIZE);
    m_savedLuna = *GetLunaInventory();
    m_savedStock = *CNPCInventoryTable::GetInstance()->Find("Joe");
    m_savedPet = CPetStats::GetInstance()->Record();
    GetLunaInventory()->Clear();
    // Joe starts with two gems and nothing else, so his cell 0 is the gem in the tests below.
    CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
    joe->Clear();
    joe->AddItem("gem", 2);
    CPetStats::GetInstance()->Record() = SPetRecord{};
    SetPet(false);
    // Empties the mixer, so the first reading in a test holds just what that test caused.
    Heard();
  }
  void TearDown() override {
    // The screen goes first, while the tables, sprite view and resources it was built on still
    // exist.
    m_pManager.reset();
    *GetLunaInventory() = m_savedLuna;
    *CNPCInventoryTable::GetInstance()->Find("Joe") = m_savedStock;
    CPetStats::GetInstance()->Record() = m_savedPet;
    // Empty when SetUp stopped at an assertion before the copy was made; TearDown runs even then
    // and has nothing to put back.
    if (!m_savedSlot.empty())
      std::memcpy(CGameData::GetInstance()->GetLiveSlot().Region(0), m_savedSlot.data(), m_savedSlot.size());
    CPhraseManager::GetInstance()->Clear();
    CItemDatabase::GetInstance()->Clear();
    ReleaseAll();
    DestroyKeySets();
    g_MousePos = {0, 0};
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  // Overridden by the pixel tests, which need pictures of known colours.
  virtual void AddTextures(std::vector<SResEntry>*) {}

  static void ReleaseAll() {
    Plat_ClearKeyboardState();
    // Polls twice, so that not just the latest poll but also the one before it saw the keys up.
    CKeyboard::Update();
    CKeyboard::Update();
  }
  static void SetPet(bool withLuna) {
    // Writes the flag in the live save slot. Open looks at it, so set it before opening the
    // screen; a screen opened without a trader then has a pet card or not.
    CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_PET_OWNED, withLuna ? 1 : 0);
  }
  CInventoryManager& Manager() {
    // Created on first use and kept for the test. LoadResources reads the trade question's file,
    // so changes to that file have to be made before the first call.
    if (!m_pManager) {
      m_pManager = std::make_unique<CInventoryManager>();
      m_pManager->LoadResources();
    }
    return *m_pManager;
  }
  // One frame with these keys (or the left mouse button) going down, drawn first so
  // that the grids see the mouse, then one poll with everything up.
  void Frame(std::initializer_list<int> keys = {}, float dt = 0.01f) {
    // One call is one complete press: the keys are down for a single poll and up again in the
    // next, so two calls with the same key count as two presses. Drawing comes first because the
    // grids and answers take the mouse position while they are drawn.
    Manager().Render();
    for (int key : keys)
      Plat_SetKeyState(key, true);
    CKeyboard::Update();
    Manager().Update(dt);
    for (int key : keys)
      Plat_SetKeyState(key, false);
    CKeyboard::Update();
  }
  // The mouse over the centre of a rectangle of the 2D screen.
  static void MouseOn(const CScreenRect& rect) {
    // Rectangles are in units of the 2D screen and the mouse is in pixels, hence the conversion.
    // The new place has no effect until the next drawing.
    g_MousePos = {VirtualToPixelX(rect.GetLeft2D() + rect.GetWidth2D() / 2),
                  VirtualToPixelY(rect.GetTop2D() + rect.GetHeight2D() / 2)};
  }
  // The bits of the sounds playing now; the mixer is drained afterwards.
  static int Heard() {
    // Reads one mixed sample and turns it back into bits: "tradesell" at level 128 gives 128 / 16
    // = 8, its bit. Draining 400 samples outlasts the 64 of a sound, so a call whose result is
    // ignored serves to discard what played so far.
    const float v = Render(1)[0];
    Render(400);
    return static_cast<int>(std::lround(v * 32768.0f / 16.0f));
  }
  // Selects the cell of Luna's grid holding the item with the mouse.
  void SelectLunaItem(const char* item) {
    CLunaInventory* luna = Manager().GetLunaGrid();
    for (int i = 0; i < luna->GetCellCount(); ++i)
      if (luna->GetCell(i).m_name == item && luna->GetCell(i).m_iCount > 0) {
        // Points at the cell for one frame, then parks the pointer and draws once more, so that
        // the selection stays while the keys are used. Cells that still carry a name with a count
        // of 0 are passed over.
        MouseOn(luna->GetCell(i).m_rect);
        Frame();
        g_MousePos = {0, 0};
        Manager().Render();
        return;
      }
    // Ends just this helper and not the calling test, which goes on with whatever was selected
    // before.
    FAIL() << "no cell holds " << item;
  }
  static int MoonsSpent() { return CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MOONS_SPENT); }

  std::unique_ptr<CInventoryManager> m_pManager;
  std::vector<uint8_t> m_savedSlot;
  CGirlData m_savedLuna;
  CNPCInventoryData m_savedStock;
  SPetRecord m_savedPet;
};
using InventoryManagerDeathTest = InventoryManagerTest;

// ---- prices ----

TEST_F(InventoryManagerTest, PricesFollowTheSinglePrecisionArithmetic) {
  struct SCase {
    const char* item;
    // Both prices are from Luna's side: what she gets for an item and what she pays. At 100 % an
    // item of price 10 costs 11, not 10.
    int selling, buying;
  } cases[] = {
      {"stone", 5, 11},  // 50 % of 10 sells for 5
      {"shell", 0, 11},  // 10 % of 10 gives 0, not 1
      {"gem", 2, 11},    // 30 % of 10 gives 2, not 3
      {"berry", 0, 1},   // no values for food: buys nothing, sells for 1
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(GetTradeSellingPrice("Joe", c.item), c.selling);
    // The trader's name is written in capitals here, so the lookup must ignore case.
    EXPECT_EQ(GetTradeBuyingPrice("JOE", c.item), c.buying);
  }
}

// ---- trading ----

TEST_F(InventoryManagerTest, DecliningRestoresEverythingButTheMoonsSpent) {
  GetLunaInventory()->SetMoney(100);
  GetLunaInventory()->AddItem("stone", 3);
  GetLunaInventory()->AddItem("shell", 1);
  // The total is kept in the save slot and need not start at 0, so the test compares differences.
  const int spent = MoonsSpent();
  CInventoryManager& manager = Manager();
  manager.Open("Joe");
  ASSERT_TRUE(manager.IsOpen());
  // Tests one bit instead of the whole value, because opening may sound together with something
  // else.
  EXPECT_NE(Heard() & SoundBit("OpenInventory"), 0);
  CLunaInventory* luna = manager.GetLunaGrid();
  CNPCInventory* joe = manager.GetTraderGrid();
  ASSERT_NE(joe, nullptr);
  EXPECT_EQ(manager.GetPetCard(), nullptr);
  // A shell sells for nothing here: no text, and Use does nothing.
  SelectLunaItem("shell");
  Frame({kReturn});
  EXPECT_STREQ(manager.GetHint(), "");
  EXPECT_EQ(luna->GetCell(luna->GetSelected()).m_iCount, 1);
  EXPECT_FALSE(manager.HasTraded());

  // Sell two stones.
  SelectLunaItem("stone");
  EXPECT_STREQ(manager.GetHint(), "Press to sell Stone for 5 moons\n");
  // Throws away what the mouse selection played, so that the next check can demand the sale's
  // sound and no other.
  Heard();
  Frame({kReturn});
  EXPECT_EQ(Heard(), SoundBit("tradesell"));
  Frame({kReturn});
  EXPECT_EQ(luna->GetSelectedCount(), 1);
  // Two sales at 5 raise 100 to 110; the gem bought next for 11 leaves 99.
  EXPECT_EQ(luna->GetMoney(), 110);
  EXPECT_TRUE(manager.HasTraded());

  // Tab to the trader and buy one gem for 11.
  Frame({kTab});
  EXPECT_TRUE(joe->IsActive());
  EXPECT_FALSE(luna->IsActive());
  EXPECT_STREQ(manager.GetHint(), "Press to buy Gem for 11 moons\n");
  Heard();
  Frame({kReturn});
  EXPECT_EQ(Heard(), SoundBit("tradebuy"));
  EXPECT_EQ(luna->GetMoney(), 99);
  EXPECT_EQ(joe->GetCell(0).m_iCount, 1);
  EXPECT_EQ(MoonsSpent(), spent + 11);

  // Closing asks; closing again (Escape) keeps the question.
  EXPECT_FALSE(manager.Close());
  EXPECT_EQ(manager.GetState(), CInventoryManager::STATE_CONFIRM);
  EXPECT_FALSE(manager.Close());
  Frame();
  EXPECT_EQ(manager.GetState(), CInventoryManager::STATE_CONFIRM);
  EXPECT_TRUE(manager.IsOpen());
  // The second answer declines.
  Frame({kDown});
  Heard();
  Frame({kReturn});
  EXPECT_FALSE(manager.IsOpen());
  EXPECT_EQ(Heard(), SoundBit("select"));
  // The grids work on copies, so declining leaves Luna with her 100 moons and three stones and Joe
  // with both gems. The moons spent are the exception: the 11 paid stay counted.
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 100);
  EXPECT_EQ(GetLunaInventory()->GetCount("stone"), 3);
  EXPECT_EQ(GetLunaInventory()->GetCount("gem"), 0);
  CNPCInventoryData* stock = CNPCInventoryTable::GetInstance()->Find("Joe");
  EXPECT_EQ(stock->GetCount("gem"), 2);
  EXPECT_EQ(stock->GetCount("stone"), 0);
  EXPECT_EQ(MoonsSpent(), spent + 11);
}

// A pointer resting where the screen found it (here on Joe's first cell) neither
// takes the keys from Luna's grid nor undoes Tab; one resting on an answer of the
// deal question leaves Up and Down theirs. Moved, it takes the answer it is on.
TEST_F(InventoryManagerTest, ARestingPointerLeavesTabAndTheQuestionToTheKeys) {
  GetLunaInventory()->SetMoney(100);
  GetLunaInventory()->AddItem("stone", 3);
  CInventoryManager& manager = Manager();
  {
    // A trader grid built just to learn where cell 0 will be, since the pointer must already rest
    // there when the screen opens.
    CNPCInventory probe("Joe", nullptr);
    MouseOn(probe.GetCell(0).m_rect);
  }
  manager.Open("Joe");
  CLunaInventory* luna = manager.GetLunaGrid();
  CNPCInventory* joe = manager.GetTraderGrid();
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_TRUE(luna->IsActive()) << "the resting pointer took Joe's grid";
  Frame({kTab});
  // One more frame with the pointer still over Joe's cells: if a resting pointer counted, this is
  // where it would change the active grid again.
  Frame();
  EXPECT_TRUE(joe->IsActive()) << "Tab was undone";
  Frame({kTab});
  Frame();
  ASSERT_TRUE(luna->IsActive());
  ASSERT_STREQ(luna->GetSelectedName(), "stone");
  // Sells a stone, because without a deal Close would not ask.
  Frame({kReturn});
  ASSERT_TRUE(manager.HasTraded());
  EXPECT_FALSE(manager.Close());
  ASSERT_EQ(manager.GetState(), CInventoryManager::STATE_CONFIRM);
  // The pointer moved about until it is on the second answer, which it takes.
  CChatChoiceList* question = manager.GetConfirmList();
  // Sweeps the screen in steps of 10 by 6 pixels, drawing at each place, until an answer takes the
  // pointer. Both loops test the selection, so the pointer stops exactly where the second answer
  // was taken.
  for (int y = 0; y < g_iScreenHeight && question->GetCurrent() != 1; y += 6)
    for (int x = 0; x < g_iScreenWidth && question->GetCurrent() != 1; x += 10) {
      g_MousePos = {x, y};
      manager.Render();
    }
  ASSERT_EQ(question->GetCurrent(), 1) << "no place of the pointer takes the second answer";
  // Resting there: Up goes to the first answer and stays; Select keeps the deal.
  Frame({0x26});
  Frame();
  Frame();
  EXPECT_EQ(question->GetCurrent(), 0);
  Frame({kReturn});
  EXPECT_FALSE(manager.IsOpen());
  EXPECT_EQ(GetLunaInventory()->GetCount("stone"), 2) << "the deal was not kept";
}

TEST_F(InventoryManagerTest, AcceptingWritesBothInventoriesAndTheStockNeverGrows) {
  GetLunaInventory()->SetMoney(50);
  GetLunaInventory()->AddItem("stone", 2);
  CInventoryManager& manager = Manager();
  // In lower case on purpose of the lookup, which finds the same trader as "Joe".
  manager.Open("joe");
  CLunaInventory* luna = manager.GetLunaGrid();
  CNPCInventory* joe = manager.GetTraderGrid();
  SelectLunaItem("stone");
  Frame({kMouseLeft});  // the mouse button confirms as well
  EXPECT_EQ(luna->GetMoney(), 55);
  // The mouse on the trader's grid makes it active; a click buys.
  Frame();
  MouseOn(joe->GetCell(0).m_rect);
  Heard();
  Frame();
  // Moving to the other grid with the mouse plays the page sound.
  EXPECT_NE(Heard() & SoundBit("TradeNextPage"), 0);
  EXPECT_TRUE(joe->IsActive());
  EXPECT_EQ(joe->GetSelected(), 0);
  Frame({kMouseLeft});
  // 50 and 5 for the stone make 55; less 11 for the gem leaves 44.
  EXPECT_EQ(luna->GetMoney(), 44);
  // Parks the pointer away from the coming question, so that Return confirms the first answer.
  g_MousePos = {0, 0};
  EXPECT_FALSE(manager.Close());
  Heard();
  Frame({kReturn});
  EXPECT_FALSE(manager.IsOpen());
  EXPECT_EQ(Heard(), SoundBit("TradeConfirmed"));
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 44);
  EXPECT_EQ(GetLunaInventory()->GetCount("stone"), 1);
  EXPECT_EQ(GetLunaInventory()->GetCount("gem"), 1);
  CNPCInventoryData* stock = CNPCInventoryTable::GetInstance()->Find("Joe");
  EXPECT_EQ(stock->GetCount("gem"), 1);
  // The stone that Luna sold does not turn up at Joe: his stock loses what she buys but gains
  // nothing from her sales.
  EXPECT_EQ(stock->GetCount("stone"), 0);
}

TEST_F(InventoryManagerTest, BuyingNeedsTheWholePrice) {
  // The gem costs 11, so 11 moons are just enough and 10 are one short.
  for (int money : {11, 10}) {
    SCOPED_TRACE(money);
    GetLunaInventory()->SetMoney(money);
    CInventoryManager& manager = Manager();
    manager.Open("Joe");
    Frame({kTab});
    Heard();
    Frame({kReturn});
    EXPECT_EQ(manager.GetLunaGrid()->GetMoney(), money == 11 ? 0 : 10);
    EXPECT_EQ(manager.GetTraderGrid()->GetCell(0).m_iCount, money == 11 ? 1 : 2);
    EXPECT_EQ(Heard(), money == 11 ? SoundBit("tradebuy") : 0);
    EXPECT_EQ(manager.HasTraded(), money == 11);
    // With 11 moons a deal was made, so the question is declined, which puts the gem back and
    // gives the second pass two gems again. With 10 moons Close succeeds at once.
    if (manager.Close() == false)
      Frame({kDown}), Frame({kReturn});
    EXPECT_FALSE(manager.IsOpen());
  }
}

TEST_F(InventoryManagerTest, WithoutADealClosingWritesBackWithoutAsking) {
  GetLunaInventory()->SetMoney(7);
  GetLunaInventory()->AddItem("stone", 1);
  CInventoryManager& manager = Manager();
  manager.Open("Joe");
  // Changes the grid's own money without counting as a deal: no question follows, yet the 7 + 3 =
  // 10 moons have to reach Luna's inventory.
  manager.GetLunaGrid()->AddMoney(3);  // a change the close must keep
  Heard();
  EXPECT_TRUE(manager.Close());
  EXPECT_FALSE(manager.IsOpen());
  EXPECT_EQ(Heard(), SoundBit("CloseInventory"));
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 10);
  EXPECT_EQ(GetLunaInventory()->GetCount("stone"), 1);
}

TEST_F(InventoryManagerTest, OpensOnlyForTradersOnceLoadedAndNotTwice) {
  // Without LoadResources, Open does nothing, even with no trader named.
  CInventoryManager unloaded;
  unloaded.Open(nullptr);
  EXPECT_FALSE(unloaded.IsOpen());
  CInventoryManager& manager = Manager();
  for (const char* name : {"Komi", "Spirit", ""}) {
    manager.Open(name);
    EXPECT_FALSE(manager.IsOpen()) << name;
  }
  manager.Open("Joe");
  CLunaInventory* first = manager.GetLunaGrid();
  // Opening an open screen is ignored: it keeps the same grid and stays with Joe, although this
  // call asks for the view without a trader.
  manager.Open(nullptr);
  EXPECT_EQ(manager.GetLunaGrid(), first);
  EXPECT_NE(manager.GetTraderGrid(), nullptr);
}

TEST_F(InventoryManagerTest, LunasGridIsCentredOnlyWhenAlone) {
  // Two grids built directly as references, one centred and one on the left; the screen's own grid
  // is compared with the one that fits.
  CLunaInventory centred(nullptr);
  CLunaInventory left(nullptr, true);
  for (bool pet : {false, true}) {
    SetPet(pet);
    CInventoryManager& manager = Manager();
    manager.Open(nullptr);
    EXPECT_EQ(manager.GetPetCard() != nullptr, pet);
    EXPECT_FLOAT_EQ(manager.GetLunaGrid()->GetBackgroundRect().m_fOffsetX,
                    (pet ? left : centred).GetBackgroundRect().m_fOffsetX);
    EXPECT_TRUE(manager.Close());
  }
}

TEST_F(InventoryManagerDeathTest, MissingTradeChoicesAreFatalAtLoad) {
  // Replaces the file from SetUp with one lacking the choices. The manager is a local one, because
  // Manager() would already load in this process, while EXPECT_EXIT runs the load in a child and
  // expects exit code 1.
  Data("Dialogs\\Language\\TradeChoice.xml", "<Other />");
  CInventoryManager manager;
  EXPECT_EXIT(manager.LoadResources(), testing::ExitedWithCode(1),
              "inventorymanager:[0-9]+> Trade choices missing in Dialogs.Language.TradeChoice.xml");
}

// ---- alone with the pet ----

TEST_F(InventoryManagerTest, FoodFeedsThroughTheEquipStateAndIsRefusedWhenFull) {
  SetPet(true);
  CPetStats::GetInstance()->Record().food = 0.5f;
  GetLunaInventory()->AddItem("food", 2);
  CInventoryManager& manager = Manager();
  manager.Open(nullptr);
  CPetCard* card = manager.GetPetCard();
  ASSERT_NE(card, nullptr);
  SelectLunaItem("food");
  EXPECT_STREQ(manager.GetHint(), "Press to feed Thing\n");
  Heard();
  Frame({kReturn});
  EXPECT_NE(Heard() & SoundBit("usefood"), 0);
  // Use takes the food from the grid and starts the feeding at once, then passes through the equip
  // state with the item pending. The next frame offers the item to the card as jewelry, which is
  // refused, and the screen returns to browsing without a further change of the count.
  EXPECT_EQ(manager.GetState(), CInventoryManager::STATE_EQUIP);
  EXPECT_STREQ(manager.GetPendingItem(), "food");
  EXPECT_TRUE(card->GetFront().IsFeeding());
  EXPECT_EQ(manager.GetLunaGrid()->GetSelectedCount(), 1);
  // The card offers the food to the pet, which refuses it: the count stays.
  Frame();
  EXPECT_EQ(manager.GetState(), CInventoryManager::STATE_BROWSE);
  EXPECT_EQ(manager.GetLunaGrid()->GetSelectedCount(), 1);
  EXPECT_FALSE(card->CanFeed());
  // 0.5 a second up to 1.
  for (int i = 0; i < 12; ++i)
    Frame({}, 0.1f);
  EXPECT_FLOAT_EQ(card->GetFront().GetCopy().Record().food, 1.0f);
  EXPECT_FALSE(card->GetFront().IsFeeding());
  // Full: refused.
  EXPECT_FALSE(manager.UseItem("food"));
  // The key takes the same way as the direct call before it: a full pet eats nothing and the last
  // food stays in the grid.
  Frame({kReturn});
  Frame();
  EXPECT_EQ(manager.GetLunaGrid()->GetSelectedCount(), 1);
  EXPECT_TRUE(manager.Close());
  // The feeding was watched on the card's copy; after closing, the pet's own record must hold the
  // result.
  EXPECT_FLOAT_EQ(CPetStats::GetInstance()->Record().food, 1.0f);
  EXPECT_EQ(GetLunaInventory()->GetCount("food"), 1);
}

TEST_F(InventoryManagerTest, StatFoodRaisesAStatisticAndShowsItOnTheCard) {
  SetPet(true);
  CPetStats* pet = CPetStats::GetInstance();
  pet->SetStrength(4);
  // Worn before the screen opens, so that the pet's own strength and the value shown differ: the
  // food raises 4 to 5, and the card writes 5 + 2 = 7.
  ASSERT_TRUE(pet->EquipJewelry("ring1"));  // +2 strength
  GetLunaInventory()->AddItem("attackfood", 1);
  CInventoryManager& manager = Manager();
  EXPECT_TRUE(manager.CanUseItem("attackfood"));
  manager.Open(nullptr);
  SelectLunaItem("attackfood");
  Heard();
  Frame({kReturn});
  EXPECT_EQ(Heard() & (SoundBit("usefood") | SoundBit("SkillsUp")), SoundBit("usefood") | SoundBit("SkillsUp"));
  EXPECT_EQ(pet->GetStrength(), 5);
  EXPECT_STREQ(manager.GetPetCard()->GetText(0).GetText(), "Strength +1 (7)");
  // Text 0 is in use now, so the next message will go to text 1.
  EXPECT_EQ(manager.GetPetCard()->GetNextText(), 1);
  EXPECT_EQ(manager.GetLunaGrid()->GetSelectedCount(), 0);
  // Without the pet the stat food cannot be used.
  EXPECT_TRUE(manager.Close());
  // Usability follows the pet flag at the time of the call, without a screen being open. The stone
  // is refused for another reason: it is neither food nor jewelry.
  SetPet(false);
  EXPECT_FALSE(manager.CanUseItem("attackfood"));
  EXPECT_FALSE(manager.UseItem("speedfood"));
  EXPECT_FALSE(manager.UseItem("stone"));
}

TEST_F(InventoryManagerTest, JewelryIsEquippedThroughTheTurnAndTakenOff) {
  SetPet(true);
  GetLunaInventory()->AddItem("ring1", 1);
  CInventoryManager& manager = Manager();
  manager.Open(nullptr);
  CPetCard* card = manager.GetPetCard();
  // Show the back first.
  Frame({kKeyP});
  // A half turn takes about 0.5 s, or 50 frames of 0.01 s; the limit of 60 ends the loop if the
  // card never gets there.
  for (int i = 0; i < 60 && card->GetSide() != CPetCard::SIDE_BACK; ++i)
    Frame();
  ASSERT_EQ(card->GetSide(), CPetCard::SIDE_BACK);
  SelectLunaItem("ring1");
  EXPECT_STREQ(manager.GetHint(), "Put it on");
  Frame({kReturn});
  EXPECT_EQ(manager.GetState(), CInventoryManager::STATE_EQUIP);
  // Jewelry goes on at the front, so using it while the back shows first starts a turn. The equip
  // state holds until the front is reached, and then the ring lands in slot 0.
  EXPECT_EQ(card->GetSide(), CPetCard::SIDE_TURNING_FRONT);
  for (int i = 0; i < 60 && manager.GetState() == CInventoryManager::STATE_EQUIP; ++i)
    Frame();
  EXPECT_EQ(card->GetSide(), CPetCard::SIDE_FRONT);
  EXPECT_STREQ(CPetStats::GetInstance()->GetJewelryName(0), "ring1");
  EXPECT_EQ(manager.GetLunaGrid()->GetSelectedCount(), 0);
  // To the card and take the ring off again.
  Frame({kTab});
  Frame();
  EXPECT_TRUE(card->IsActive());
  EXPECT_STREQ(card->GetSelectedJewelry(), "ring1");
  EXPECT_STREQ(manager.GetHint(), "Take it off");
  Frame({kReturn});
  EXPECT_EQ(CPetStats::GetInstance()->GetJewelryName(0), nullptr);
  // The ring returns to Luna's selected cell, which had dropped to a count of 0 when it was put
  // on.
  EXPECT_EQ(manager.GetLunaGrid()->GetCell(manager.GetLunaGrid()->GetSelected()).m_iCount, 1);
  EXPECT_TRUE(manager.Close());
  EXPECT_EQ(GetLunaInventory()->GetCount("ring1"), 1);
  EXPECT_EQ(CPetStats::GetInstance()->GetJewelryName(0), nullptr);
}

TEST_F(InventoryManagerTest, JewelryStaysOnThePetWithoutRoomInLunasGrid) {
  SetPet(true);
  ASSERT_TRUE(CPetStats::GetInstance()->EquipJewelry("ring1"));
  // Fills the slots from 2 up with differently named things, so the grid has neither an empty cell
  // nor a ring to add to.
  for (int i = 2; i < CGirlData::SLOT_COUNT; ++i)
    GetLunaInventory()->GetSlot(i) = {"thing" + std::to_string(i), 1};
  CInventoryManager& manager = Manager();
  manager.Open(nullptr);
  Frame({kTab});
  Frame();
  ASSERT_TRUE(manager.GetPetCard()->IsActive());
  EXPECT_STREQ(manager.GetPetCard()->GetSelectedJewelry(), "ring1");
  // No hint is offered, as the ring could not go anywhere; pressing Return all the same must leave
  // it on the pet rather than lose it.
  EXPECT_STREQ(manager.GetHint(), "");
  Frame({kReturn});
  EXPECT_TRUE(manager.Close());
  EXPECT_STREQ(CPetStats::GetInstance()->GetJewelryName(0), "ring1");
  EXPECT_EQ(GetLunaInventory()->GetCount("ring1"), 0);
}

TEST_F(InventoryManagerTest, LongTextsAreCutToTheirBuffers) {
  // The same phrases with long texts first, so that they are the ones found.
  const std::string lng(200, 'x');
  Data("Dialogs\\Phrases\\long.xml", "<Phrases><Phrase Name=\"trade1\" Text=\"" + lng +
                                          "\" /><Phrase Name=\"cap_stone\" Text=\"" + lng +
                                          "\" /><Phrase Name=\"strength\" Text=\"" + lng + "\" /></Phrases>");
  CPhraseManager::GetInstance()->Clear();
  ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\long.xml"));
  ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
  // Captions are taken from the phrases when the items are loaded, so the database is reloaded to
  // pick up the long one.
  CItemDatabase::GetInstance()->Clear();
  ASSERT_TRUE(CItemDatabase::GetInstance()->Load());
  GetLunaInventory()->AddItem("stone", 1);
  CInventoryManager& manager = Manager();
  manager.Open("Joe");
  SelectLunaItem("stone");
  // One less than the buffer, for the terminating zero. The start shows that the text was cut at
  // its end: the 200 letters of the first phrase and the space after it are intact.
  EXPECT_EQ(std::strlen(manager.GetHint()), CInventoryManager::HINT_SIZE - 1u);
  EXPECT_EQ(std::string(manager.GetHint()).substr(0, 201), lng + " ");
  EXPECT_TRUE(manager.Close());
  SetPet(true);
  manager.Open(nullptr);
  // UseItem goes by the item's name alone: Luna holds no such food here, and it still works and
  // writes its text.
  ASSERT_TRUE(manager.UseItem("attackfood"));
  EXPECT_EQ(std::string(manager.GetPetCard()->GetText(0).GetText()), std::string(CPetCard::TEXT_SIZE - 1, 'x'));
}

// ---- the card ----

TEST_F(InventoryManagerTest, TheRingPassingFullTwiceWinsTwoPointsAndRaisesStatsInTurn) {
  CPetStats* pet = CPetStats::GetInstance();
  pet->Record().experience = 0.5f;
  CPetCard card;
  // Shows the card without an opening fade, with the ring resting at 0.5 before the experience
  // changes.
  card.SetShownNow();
  pet->AddExperience(200);  // two skill points, the fraction back at 0.5
  // The card notices the new experience here and starts the ring: from 0.5 up to full, once round
  // to full again, and on to 0.5. Each passing of full lights one dot.
  card.Update(0.01f, nullptr);
  EXPECT_TRUE(card.IsExperienceAnimating());
  card.Turn();
  EXPECT_EQ(card.GetSide(), CPetCard::SIDE_FRONT);  // refused while the ring runs
  for (int i = 0; i < 20 && card.IsExperienceAnimating(); ++i)
    card.Update(0.01f, nullptr);
  EXPECT_FALSE(card.IsExperienceAnimating());
  EXPECT_EQ(card.GetFront().GetCopy().GetSkillPoints(), 2);  // two dots lit
  EXPECT_NEAR(card.GetFront().GetRing().GetShown(), 0.5f, 1e-5);
  // Two points raise two statistics by one each, agility first and then strength; endurance would
  // be next and stays at 1.
  EXPECT_EQ(pet->GetAgility(), 2);
  EXPECT_EQ(pet->GetStrength(), 2);
  EXPECT_EQ(pet->GetEndurance(), 1);
  EXPECT_STREQ(card.GetText(0).GetText(), "Agility +1 (2)");
  EXPECT_STREQ(card.GetText(1).GetText(), "Strength +1 (2)");
  card.Turn();
  EXPECT_EQ(card.GetSide(), CPetCard::SIDE_TURNING_BACK);
}

TEST_F(InventoryManagerTest, ATurnTakesTwoQuarterSecondFades) {
  CPetCard card;
  card.Turn();
  float time = 0;
  // The second condition keeps a card that never arrives from hanging the test.
  while (card.GetSide() != CPetCard::SIDE_BACK && time < 2) {
    card.Update(0.01f, nullptr);
    time += 0.01f;
  }
  EXPECT_NEAR(time, 0.5f, 0.03f);
  // The factor is the card's width during a turn: 0 is squeezed to a line, and -1 is the full
  // width mirrored, which is how the back stands when shown.
  EXPECT_FLOAT_EQ(card.GetBack().GetTurnFactor(), -1.0f);
  EXPECT_FLOAT_EQ(card.GetFront().GetTurnFactor(), 0.0f);
  // Turning is ignored while a turn runs.
  card.Turn();
  card.Update(0.01f, nullptr);
  // If this call were obeyed, the card would turn round again and report that it is turning to the
  // back.
  card.Turn();
  EXPECT_EQ(card.GetSide(), CPetCard::SIDE_TURNING_FRONT);
}

TEST_F(InventoryManagerTest, WithoutLearnedPerksTheBackShowsNoPerk) {
  CPerkTable::GetInstance()->ResetAll();
  CPetCard card;
  EXPECT_EQ(card.GetBack().GetPerks().GetCount(), 0);
  EXPECT_EQ(card.GetBack().GetPerks().GetCurrentPerk(), nullptr);
  // With a count of 0 there is nothing to step to, so the index must stay at 0.
  card.GetBack().GetPerks().Next();
  EXPECT_EQ(card.GetBack().GetPerks().GetCurrent(), 0);
}

TEST_F(InventoryManagerTest, JewelryGoesToItsSlotsAndBothCopiesWriteBack) {
  CPetCard card;
  EXPECT_TRUE(card.TryEquip("chain"));
  EXPECT_TRUE(card.TryEquip("ring1"));
  // The pet has two places for rings, slots 0 and 2, with the necklace in slot 1 between them. The
  // same ring may be worn twice.
  EXPECT_TRUE(card.TryEquip("ring1"));
  EXPECT_FALSE(card.TryEquip("ring1"));  // both ring slots taken
  EXPECT_FALSE(card.TryEquip("stone"));  // no jewelry
  const CPetStats* pet = CPetStats::GetInstance();
  EXPECT_STREQ(pet->GetJewelryName(1), "chain");
  EXPECT_STREQ(pet->GetJewelryName(0), "ring1");
  EXPECT_STREQ(pet->GetJewelryName(2), "ring1");
  card.Update(0.01f, nullptr);
  EXPECT_STREQ(card.GetSelectedJewelry(), "ring1");
  card.Unequip();
  EXPECT_EQ(pet->GetJewelryName(0), nullptr);
  // Front and back keep copies of the pet's record, so taking a ring off must change those as well
  // as the pet itself.
  EXPECT_EQ(card.GetBack().GetCopy().GetJewelryName(0), nullptr);
}

}  // namespace

namespace {

// ---- the card on real pixels ----

constexpr uint32_t kClear = 0xFF000000u;

// "Bottom_Layer" blue, "Top_Layer" a red frame around a clear middle,
// "Top_Layer_Rear" green on its left half and yellow on its right, "Active_Circle"
// green.
class PetCardPixels : public InventoryManagerTest {
 protected:
  void SetUp() override {
    InventoryManagerTest::SetUp();
    // Black is what shows wherever the card draws nothing; the checks beside the card's edges rely
    // on it.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kClear, 0, 0);
  }
  // Called from the base SetUp while the resource list is being built, so the card finds these
  // pictures by their names like any other resource.
  void AddTextures(std::vector<SResEntry>* list) override {
    SArgbImage frame{32, 32, std::vector<uint32_t>(32 * 32, 0x00000000u)};
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 32; ++x)
        if (x < 2 || y < 2 || x >= 30 || y >= 30)
          frame.pixels[y * 32 + x] = 0xFFFF0000u;
    SArgbImage rear{32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFF00u)};
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 16; ++x)
        rear.pixels[y * 32 + x] = 0xFF00FF00u;
    Data("Card\\top.tga", WriteTga(frame, true));
    Data("Card\\rear.tga", WriteTga(rear, true));
    Data("Card\\bottom.tga", WriteTga(SArgbImage{4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)}, true));
    Data("Card\\ring.tga", WriteTga(SArgbImage{4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)}, true));
    list->push_back({"Texture", "Top_Layer", "Card\\top.tga", {}});
    list->push_back({"Texture", "Top_Layer_Rear", "Card\\rear.tga", {}});
    list->push_back({"Texture", "Bottom_Layer", "Card\\bottom.tga", {}});
    list->push_back({"Texture", "Active_Circle", "Card\\ring.tga", {}});
  }
  static std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  // The pixel at fractions (fx, fy) of a rectangle of the 2D screen.
  static uint32_t InRect(const std::vector<uint32_t>& p, const CScreenRect& r, float fx, float fy) {
    // Fractions below 0 or above 1 address points beside the rectangle. With a negative width they
    // still count from the rectangle's own left edge, so they run leftward on the screen.
    const float x = r.GetLeft2D() + fx * r.GetWidth2D(), y = r.GetTop2D() + fy * r.GetHeight2D();
    // The 2D screen starts at (1792, 1920) and measures 512 by 256, shown on 800 by 600 pixels: x
    // = 2048 gives 256 / 512 * 800 = 400. The point must lie on the screen, as the index is not
    // checked.
    const int px = static_cast<int>((x - 1792.0f) / 512.0f * 800.0f);
    const int py = static_cast<int>((y - 1920.0f) / 256.0f * 600.0f);
    return p[static_cast<size_t>(py) * 800 + px];
  }
  static void ExpectRgb(uint32_t argb, int r, int g, int b, const char* what, int tolerance = 8) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    // Compares channel by channel and ignores alpha. The tolerance leaves room for colours that
    // lose a little on the way through the texture, such as 252 for 255.
    EXPECT_TRUE(std::abs(cr - r) <= tolerance && std::abs(cg - g) <= tolerance && std::abs(cb - b) <= tolerance)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }
};

TEST_F(PetCardPixels, TheFrontShowsItsLayersAndAQuarterRing) {
  CPetStats::GetInstance()->Record().experience = 0.25f;
  CPetCard card;
  card.SetShownNow();
  card.Update(0.01f, nullptr);
  card.Render(nullptr, nullptr, nullptr);
  const std::vector<uint32_t> p = Pixels();
  const CScreenRect top = card.GetFront().GetScreenRect();
  // The ring's place on the card goes through the same transformation as the front, so the
  // fractions below refer to the ring as drawn.
  const CScreenRect ring = card.GetFront().Transform(MakeCardRect(8, 20, 284, 284));
  // 2 % of the width is within the red border, which takes 2 of the picture's 32 columns.
  ExpectRgb(InRect(p, top, 0.02f, 0.5f), 252, 0, 0, "the top layer's frame");
  // The ring runs from the top middle round to the right middle: the upper right
  // quarter; the rest of the middle shows the bottom layer.
  ExpectRgb(InRect(p, ring, 0.75f, 0.25f), 0, 255, 0, "the ring's filled quarter");
  ExpectRgb(InRect(p, ring, 0.25f, 0.25f), 0, 0, 252, "upper left: bottom layer");
  ExpectRgb(InRect(p, ring, 0.75f, 0.75f), 0, 0, 252, "lower right: bottom layer");
  ExpectRgb(InRect(p, top, -0.05f, 0.5f), 0, 0, 0, "left of the card");
}

TEST_F(PetCardPixels, TheBackIsMirroredAndSqueezedHalfWayThroughATurn) {
  CPetCard card;
  card.SetShownNow();
  card.Turn();
  // Updates until the back has opened about half-way; the front has finished closing by then. The
  // asserts allow a range because the factor moves in steps.
  for (int i = 0; i < 100 && card.GetBack().GetTurnFactor() > -0.5f; ++i)
    card.Update(0.01f, nullptr);
  const float t = card.GetBack().GetTurnFactor();
  ASSERT_LT(t, -0.4f);
  ASSERT_GT(t, -0.8f);
  ASSERT_EQ(card.GetFront().GetTurnFader().GetState(), CFader::STATE_HIDDEN);
  card.Render(nullptr, nullptr, nullptr);
  const std::vector<uint32_t> p = Pixels();
  // While the front is squeezed to nothing, a transformed empty rectangle falls on the line that
  // the card turns about, which gives the centre to compare with.
  const CScreenRect full = card.GetFront().Transform(MakeCardRect(0, 0, 0, 0));  // front squeezed to the pivot
  const CScreenRect back = card.GetBack().GetScreenRect();
  EXPECT_LT(back.m_fWidth, 0.0f);
  // Mirrored: the picture's left half (green) lies toward the rectangle's own left
  // edge, which is now on the right.
  ExpectRgb(InRect(p, back, 0.25f, 0.5f), 0, 252, 0, "green on the right");
  ExpectRgb(InRect(p, back, 0.75f, 0.5f), 252, 252, 0, "yellow on the left");
  ExpectRgb(InRect(p, back, 1.15f, 0.5f), 0, 0, 0, "squeezed: nothing further left");
  ExpectRgb(InRect(p, back, -0.15f, 0.5f), 0, 0, 0, "squeezed: nothing further right");
  // The squeeze is about the card's centre line.
  EXPECT_NEAR(back.GetLeft2D() + back.GetWidth2D() / 2, full.GetLeft2D(), 0.01f);
}

}  // namespace
