// Quest logs, objective notifications and the quest log window: objective states
// from their variables with the console lines and just-done reports, counters and
// the minimap marks they move, notices in their eight slots, and the window's
// pages, answers, sliding and tab under scripted keys and mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CNotificationList.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "dialog/CWordArray.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/QuestFiles.h"
#include "tools/formats/QuestLogFiles.h"
#include "world/minimap.h"

namespace {

// Runs quest logs, notices and the log window without a player: dialog variables decide the
// objective states, a scripted input and clock drive the window, and this sound only counts how
// often it is played. The fixture writes font, phrases, pictures and answers before a test builds
// a window, because the window reads them while it is constructed. Refreshing a log compares its
// variables with the last known states, reports changes on the console, moves minimap marks and
// gives the window its notices. The variables are global and outlive a test, so the tests use
// their own names for them and set a starting value.
class CQuestLogCountingSound : public CChatSound {
 public:
  void Play() override { ++m_iPlays; }
  int m_iPlays = 0;
};

// One block for each page, in page order: the objectives, the question before abandoning, and the
// page without a quest. The window tests count on these indexes, for example answer 0 of block 0
// being "Abandon".
const std::vector<std::vector<std::string>> kAnswers = {
    {"Abandon", "Close"}, {"Yes", "No"}, {"Close", "Back"}};

// A data folder with a device (for the fonts), key sets, phrases, the window's
// pictures, sounds and answers, and a scripted chat input.
class QuestLogTest : public CResourceWorld {
 protected:
  // The data files are laid down step by step ahead of the code that loads them. Phrases and
  // resource list are asserted, since the tests compare loaded texts and listen for a loaded
  // sound.
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    // Key sets from earlier code are dropped and built again now that buttons.ini is in the
    // folder.
    DestroyKeySets();
    CreateKeySets();
    // Clearing alone changes only the raw state. The poll after it makes the keyboard class see
    // the keys as released.
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    SetChatInputOverride(&m_input);
    SetChatClockOverride(&m_fClock);
    // The smallest usable font: a 2 by 2 atlas needs four alpha values, and one advance for all
    // glyphs makes a text's width follow from its length.
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    for (SFntGlyph& glyph : font.glyphs)
      glyph.advance = 16;
    Data("Fonts\\hel.fnt", WriteFnt(font));
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases><Phrase Name=\"Quest1\" Text=\"Quests\" /><Phrase Name=\"Quest2\" Text=\"Really?\" />"
         "<Phrase Name=\"Quest3\" Text=\"No quest\" /><Phrase Name=\"HerbsTitle\" Text=\"Herbs\" />"
         "<Phrase Name=\"Pick\" Text=\"Pick herbs\" /><Phrase Name=\"Picked\" Text=\"Herbs picked\" /></Phrases>");
    // The phrase manager is a singleton, so texts left by earlier tests go first.
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    // One white 4 by 4 picture, 16 pixels, serves for the check boxes, the arrow and the cursor,
    // as the tests look at bindings and states and not at pixels.
    SArgbImage white{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)};
    for (const char* box : {"check_box", "checkbox1", "checkbox2", "checkbox3", "checkbox4"})
      Data(std::string("Textures\\") + box + ".bmp", WriteBmp(white, BMP_RGB24, false));
    Data("Textures\\arrow2.tga", WriteTga(white, true));
    Wave("Sounds\\abandoned.wav", 8000);
    // Maps resource names to files. "QuestAbandoned" is the sound that Heard() picks up when a
    // quest is given up.
    List("res.xml", {{"Texture", "arrow2", "Textures\\arrow2.tga", {}},
                     {"Texture", "Cursor", "Textures\\arrow2.tga", {}},
                     {"Sound", "QuestAbandoned", "Sounds\\abandoned.wav", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
    Data("Dialogs\\Language\\LogChoices.xml", WriteChoiceBlocks(kAnswers));
    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    // The live slot is the game's one record: the tests give it back as they found it.
    m_savedSlot.assign(slot.Region(0), slot.Region(0) + CSaveSlot::SIZE);
    // The marks are stored in the live slot, so their 25 records are zeroed to let each test start
    // with no mark set.
    std::memset(slot.Region(CSaveSlot::OFS_MINIMAP_MARKS), 0, 25 * CSaveSlot::MINIMAP_MARK_SIZE);
    std::memset(slot.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
    g_pTextConsole->Clear();
  }
  // Runs even when an assertion stopped SetUp halfway, and takes things down roughly in reverse,
  // with the base class last.
  void TearDown() override {
    GetMiniMapMarks()->Unload();
    // Empty when SetUp ended before the slot was copied; there is nothing to give back then.
    if (!m_savedSlot.empty())
      std::memcpy(CGameData::GetInstance()->GetLiveSlot().Region(0), m_savedSlot.data(), m_savedSlot.size());
    CDialogManager::Destroy();
    CPhraseManager::GetInstance()->Clear();
    SetChatInputOverride(nullptr);
    SetChatClockOverride(nullptr);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    DestroyKeySets();
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  // A quest log "Herbs" with one objective of that ID (a unique variable name per
  // test keeps the global variables apart).
  void WriteLog(const std::string& name, const SQuestObjectiveDesc& objective, const char* type = "Quest") {
    // The title is a phrase name, so the log shows its text "Herbs" whatever the file is called.
    SQuestLogDesc log{"HerbsTitle", type, {objective}};
    Data("Dialogs\\QuestLogs\\" + name + ".xml", WriteQuestLog(log));
  }
  // Builds a level holding one dummy per mark, numbered from 1, and loads it as the minimap's
  // marks. Call it before anything sets or reads a mark.
  void WriteMarks(const std::vector<std::string>& ids) {
    SLevelScene scene;
    int id = 1;
    for (const std::string& mark : ids) {
      SLevelDummy d;
      d.id = id++;
      d.properties = {{"Loader", "mark"}, {"ID", mark}};
      scene.dummies.push_back(d);
    }
    Data("World\\Levels\\Marks.blv", WriteBlv(scene));
    ASSERT_TRUE(GetMiniMapMarks()->Load("World\\Levels\\Marks.blv"));
  }
  // The ID must be one given to WriteMarks, because the found mark is used without a check. The
  // state is a set of bits, and bit 1 belongs to the quest.
  static int MarkState(const char* id) { return GetMiniMapMarks()->Find(id)->m_iState; }
  static std::string Console() { return g_pTextConsole->GetRecentLines(20); }
  // Counts occurrences, not whole lines, so a fragment such as "state change" counts the reports
  // of every transition.
  static int CountLines(const std::string& text, const std::string& line) {
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  }
  // One window update with only this input (a world key held for the poll).
  void Step(CQuestLogWindow& window, float dt, bool SChatInput::*key = nullptr, CKeyAction* worldKey = nullptr) {
    // Starts from a blank input so that a key from the previous step is not held on.
    m_input = SChatInput{};
    if (key)
      m_input.*key = true;
    // Holds down the first key bound to the action, and the poll that follows has to come before
    // the window's update for the window to see it.
    if (worldKey)
      Plat_SetKeyState(worldKey->GetKeys()[0], true);
    CKeyboard::Update();
    window.Update(dt, &m_select, &m_move);
    // Released and polled again, so the next step with the same key is a new press.
    if (worldKey) {
      Plat_SetKeyState(worldKey->GetKeys()[0], false);
      CKeyboard::Update();
    }
    m_input = SChatInput{};
  }
  // Judges by the first rendered value alone and then renders further, which moves the output on
  // before the next call. Call it once before the action to show silence and once after it.
  static int Heard() {
    const float v = Render(1)[0];
    Render(200);
    return v > 0.01f ? 1 : 0;
  }

  SChatInput m_input;
  float m_fClock = 100.0f;
  CQuestLogCountingSound m_select, m_move;
  std::vector<uint8_t> m_savedSlot;
};
using QuestLogDeathTest = QuestLogTest;

// ---- objectives ----

TEST_F(QuestLogTest, ObjectiveStatesFollowTheirVariables) {
  WriteLog("Herbs", QuestObjective("Obj.States", "Pick", "Picked"));
  CQuestLog log("Herbs");
  ASSERT_EQ(log.GetCount(), 1);
  EXPECT_STREQ(log.GetTitle(), "Herbs");
  // The lookup ignores case: the file has "Obj.States".
  CQuestObjective* objective = log.FindObjective("obj.states");
  ASSERT_NE(objective, nullptr);
  // A new log starts as not done. The variable has not been consulted until Reset or Refresh.
  EXPECT_EQ(objective->GetState(), CQuestObjective::NOT_DONE);
  // Never written: reads -2, invisible.
  log.Reset();
  EXPECT_EQ(objective->GetState(), CQuestObjective::INVISIBLE_IMPOSSIBLE);
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt("Obj.States", 0);
  log.Reset();
  EXPECT_EQ(objective->GetState(), CQuestObjective::NOT_DONE);
  // Drops earlier output, so the counts below cover just the two refreshes.
  g_pTextConsole->Clear();
  vars->SetInt("Obj.States", 1);
  log.Refresh();
  EXPECT_TRUE(objective->IsJustDone());
  EXPECT_EQ(objective->GetState(), CQuestObjective::DONE);
  // The just-done mark lasts for one refresh. The second finds no change, clears the mark and adds
  // no line, which is why the total stays at one.
  log.Refresh();
  EXPECT_FALSE(objective->IsJustDone());
  EXPECT_EQ(CountLines(Console(), "Objective Obj.States state change: NotDone->Done"), 1);
  EXPECT_EQ(CountLines(Console(), "state change"), 1);
  // The other transitions, each with its line; an unknown value changes nothing.
  struct SCase {
    int value;
    CQuestObjective::EState state;
    const char* line;
  } cases[] = {
      {7, CQuestObjective::DONE, nullptr},
      {-1, CQuestObjective::INVISIBLE_IMPOSSIBLE, "Done->Invisible/Impossible"},
      {0, CQuestObjective::NOT_DONE, "Invisible/Impossible->NotDone"},
      {-2, CQuestObjective::INVISIBLE_IMPOSSIBLE, "NotDone->Invisible/Impossible"},
      {1, CQuestObjective::DONE, "Invisible/Impossible->Done"},
      {0, CQuestObjective::DONE, "Done->NotDone"},
  };
  // The rows depend on their order, since each starts from the state the previous one left. The
  // first value, 7, is unknown and keeps the state at done, from where -1 makes it invisible.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.value);
    const CQuestObjective::EState before = objective->GetState();
    g_pTextConsole->Clear();
    vars->SetInt("Obj.States", c.value);
    log.Refresh();
    // A row with a line expects exactly one report and a changed state; a row without one expects
    // silence.
    if (c.line) {
      EXPECT_EQ(CountLines(Console(), c.line), 1) << Console();
      EXPECT_NE(objective->GetState(), before);
    } else {
      EXPECT_EQ(Console().find("state change"), std::string::npos);
    }
    if (c.value == 0 && before == CQuestObjective::DONE)
      EXPECT_EQ(objective->GetState(), CQuestObjective::NOT_DONE);
    else
      EXPECT_EQ(objective->GetState(), c.state);
  }
  // A missing file gives an empty log.
  EXPECT_EQ(CQuestLog("Nothing").GetCount(), 0);
}

TEST_F(QuestLogTest, CountersWriteTheRemainingCountAndSwapTheMarks) {
  WriteMarks({"Meadow", "Hut", "Mill"});
  // Five herbs are wanted. "Ref.Count" holds how many there are and "Left.Count" receives the
  // rest; Meadow and Mill are marked while some are missing, Hut once none are.
  SQuestObjectiveDesc o{"Obj.Count", "Pick", "", 5, "Ref.Count", "Left.Count", {"Meadow", "Mill"}, {"Hut"}};
  WriteLog("Count", o);
  CQuestLog log("Count");
  CQuestObjective* objective = log.Get(0);
  CDialogVars* vars = CDialogVars::GetInstance();
  // The remainder is 5 minus the reference, kept within 0 and 5: 7 gives 0 instead of -2, -3 gives
  // 5 instead of 8, and 2 gives 3.
  const std::pair<int, int> counts[] = {{7, 0}, {-3, 5}, {2, 3}};
  for (const auto& [reference, remaining] : counts) {
    vars->SetInt("Ref.Count", reference);
    log.UpdateCounters();
    // The default of -99 would show that the variable was never written.
    EXPECT_EQ(vars->GetInt("Left.Count", -99), remaining) << reference;
  }
  // Active: the primary marks carry the quest bit.
  vars->SetInt("Obj.Count", 0);
  g_pTextConsole->Clear();
  // Sets the quest bit on both primary marks by hand, as no refresh has done so yet.
  objective->GetPrimary().SetMarks(1);
  EXPECT_EQ(CountLines(Console(), "Set minimap mark Meadow"), 1);
  EXPECT_EQ(MarkState("Meadow"), 1);
  EXPECT_EQ(MarkState("Mill"), 1);
  // With 5 of 5 nothing remains, so the quest bit moves from the primary marks to the secondary
  // one. Going back to 4 leaves one to find and reverses the swap.
  vars->SetInt("Ref.Count", 5);
  log.UpdateCounters();
  EXPECT_EQ(MarkState("Meadow"), 0);
  EXPECT_EQ(MarkState("Hut"), 1);
  vars->SetInt("Ref.Count", 4);
  log.UpdateCounters();
  EXPECT_EQ(MarkState("Meadow"), 1);
  EXPECT_EQ(MarkState("Hut"), 0);
  // Once done the marks go and counting moves none.
  vars->SetInt("Obj.Count", 1);
  log.Refresh();
  EXPECT_EQ(MarkState("Meadow"), 0);
  // The count is complete again, which would light Hut if the objective were still active.
  vars->SetInt("Ref.Count", 5);
  log.UpdateCounters();
  EXPECT_EQ(MarkState("Hut"), 0);
  EXPECT_EQ(MarkState("Meadow"), 0);
  // Back to not done: the primary marks again.
  vars->SetInt("Obj.Count", 0);
  log.Refresh();
  EXPECT_EQ(MarkState("Mill"), 1);
}

TEST_F(QuestLogTest, LongTextsSplitIntoTwoRows) {
  WriteLog("Long", QuestObjective("Obj.Long", "Pick"));
  CQuestLog log("Long");
  CMyFont font("Fonts\\hel.fnt");
  font.SetSize(14);
  // Layout hands back the word array it placed, which is used further down to measure a word.
  const CWordArray* shown = nullptr;
  // "Pick herbs" has two words and fits one row, so both sit at the given height with the second
  // further right.
  auto places = log.Get(0)->Layout(&font, 2048, 1900, &shown);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_FLOAT_EQ(places[0].y, 2048);
  EXPECT_FLOAT_EQ(places[1].y, 2048);
  EXPECT_GT(places[1].x, places[0].x);
  // Many words: the row splits at the word that reaches 416.4 units.
  // Words of about 250 units each.
  const std::string big(static_cast<size_t>(250.0f / font.GetTextWidth("w")) + 1, 'w');
  // The letters are counted so that a word is just wider than 250 units. The file is loaded on top
  // of the phrases already there.
  Data("Dialogs\\Phrases\\more.xml",
       "<Phrases><Phrase Name=\"Many\" Text=\"" + big + " " + big + " " + big + "\" /></Phrases>");
  ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\more.xml"));
  WriteLog("Many", QuestObjective("Obj.Many", "Many"));
  CQuestLog many("Many");
  places = many.Get(0)->Layout(&font, 2048, 1900, &shown);
  ASSERT_EQ(places.size(), 3u);
  const float word = shown->GetWidth(0, &font);
  // Conditions for the expected split: one word stays under the limit and two reach it. The first
  // word then stands alone in the upper row and the second starts the lower one at the left edge.
  ASSERT_LT(word, 416.4f);
  ASSERT_GE(2 * word, 416.4f);
  // Two rows are centred on the given height, 4.375 units above and below it. The third word stays
  // in the second row, so there is no third row.
  EXPECT_FLOAT_EQ(places[0].y, 2048 - 4.375f);
  EXPECT_FLOAT_EQ(places[1].y, 2048 + 4.375f);
  EXPECT_FLOAT_EQ(places[1].x, 1900);
  EXPECT_FLOAT_EQ(places[2].y, 2048 + 4.375f);
}

// ---- notices ----

TEST_F(QuestLogTest, NoticesFillEightSlotsTickOnceAndFree) {
  WriteLog("Note", QuestObjective("Obj.Note", "Pick"));
  CQuestLog log("Note");
  CNotificationList list;
  // One sound more than there are slots, so the dropped notice can be told by its silence.
  CQuestLogCountingSound sounds[9];
  for (CQuestLogCountingSound& sound : sounds)
    list.Add(log.Get(0), &sound);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(list.Get(i).sound, &sounds[i]);
  // The ninth was dropped.
  list.Update(1.99f);
  EXPECT_EQ(sounds[0].m_iPlays, 0);
  // Fades in over two seconds up to 128: at 1.99 s this is 127.36, cut to 127.
  EXPECT_EQ(CNotificationList::GetAlpha(list.Get(0).elapsed), static_cast<int>(128 * 1.99f / 2));
  list.Update(0.02f);  // 2.01 s: the tick starts, the sound plays
  EXPECT_EQ(list.Get(0).tick, 0 + static_cast<int>(4 * 0.01f / 0.25f));
  // At 2.07 s, 0.07 s into the tick: 4 * 0.07 / 0.25 is 1.12, so step 1.
  list.Update(0.06f);
  EXPECT_EQ(list.Get(0).tick, 1);
  // At 2.32 s the formula gives 5.12, but the tick stops at step 4.
  list.Update(0.25f);
  EXPECT_EQ(list.Get(0).tick, 4);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(sounds[i].m_iPlays, 1) << i;
  EXPECT_EQ(sounds[8].m_iPlays, 0);
  // Fades out between 4 and 4.5 s, so halfway through it is half of 128.
  EXPECT_EQ(CNotificationList::GetAlpha(4.25f), 64);
  // 2.32 and 2.2 make 4.52 s, so the eight slots are free again and the next notices start at slot
  // 0.
  list.Update(2.2f);  // past 4.5 s
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(list.Get(i).objective, nullptr);
  list.Add(log.Get(0), nullptr);
  list.Add(log.Get(0), nullptr);
  list.Update(2.1f);  // no sound given: nothing to play
  EXPECT_EQ(list.Get(0).tick, 1);
  EXPECT_EQ(CNotificationList::GetCheckBox(0), 0);
  EXPECT_EQ(CNotificationList::GetCheckBox(4), 1);
}

TEST_F(QuestLogTest, NoticesInSlotsZeroAndFiveDrawInRowsZeroAndOne) {
  WriteLog("Rows", QuestObjective("Obj.Rows", "Pick"));
  CQuestLog log("Rows");
  // Slots 1..4 end first, leaving slots 0 and 5 in use.
  CNotificationList sparse;
  sparse.Add(log.Get(0), nullptr);  // 0
  for (int i = 0; i < 4; ++i)
    sparse.Add(log.Get(0), nullptr);  // 1..4
  // Still below 4.5 s, so the five slots stay taken and the next notice has to go to slot 5.
  sparse.Update(4.0f);
  sparse.Add(log.Get(0), nullptr);  // 5 at 0 s
  sparse.Update(0.5f);              // 0..4 freed, 5 at 0.5 s
  // Takes the first free slot, so the newest notice lands in front of the older one in slot 5.
  sparse.Add(log.Get(0), nullptr);  // 0 at 0 s
  // A row is the number of used slots before this one, which closes the gap left by slots 1 to 4.
  // A free slot has no row and gives -1.
  EXPECT_EQ(sparse.GetRow(0), 0);
  EXPECT_EQ(sparse.GetRow(5), 1);
  EXPECT_EQ(sparse.GetRow(1), -1);
  // Drawing needs a started frame.
  ASSERT_TRUE(Ostrel_FrameStart());
  // The window's font carries the check boxes the notices draw.
  CQuestLogWindow window;
  sparse.Render(window.GetQuestPage().GetFont());
}

// ---- the window ----

TEST_F(QuestLogTest, WindowAnswersCloseConfirmAndAbandon) {
  // Abandoning goes through the dialog manager, so it must exist before the window is used.
  CDialogManager::Create();
  WriteLog("Herbs", QuestObjective("Obj.Window", "Pick"));
  CQuestLog log("Herbs");
  CQuestLogWindow window;
  CQuestGUI& quests = window.GetQuestPage();
  EXPECT_STREQ(window.GetMissionPage().GetBodyText(), "No quest");
  // Toggle returns whether the window is open afterwards.
  ASSERT_TRUE(window.Toggle());
  Step(window, 0.02f);
  EXPECT_EQ(quests.GetSlideState(), 1);
  // No quest: "Quest3", and any answer closes.
  EXPECT_EQ(quests.GetPage(), 2);
  EXPECT_STREQ(quests.GetBodyText(), "No quest");
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(window.GetMissionPage().IsActive());
  EXPECT_EQ(m_select.m_iPlays, 1);
  // With a quest: answer 1 is preselected; answer 0 asks.
  quests.SetLog(&log, &window.GetNotifications());
  ASSERT_TRUE(window.Toggle());
  Step(window, 0.02f);
  EXPECT_EQ(quests.GetPage(), 0);
  EXPECT_EQ(quests.GetBlock(0)->GetCurrent(), 1);
  // Moves from the preselected "Close" up to "Abandon"; choosing that only opens the question.
  // There "No" is preselected, so pressing select twice by mistake abandons nothing.
  Step(window, 0.02f, &SChatInput::up);
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_EQ(quests.GetPage(), 1);
  EXPECT_STREQ(quests.GetBodyText(), "Really?");
  EXPECT_EQ(quests.GetBlock(1)->GetCurrent(), 1);
  // "No" goes back to the objectives.
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_EQ(quests.GetPage(), 0);
  EXPECT_TRUE(window.IsOpen());
  // The same way again, this time moving up to "Yes" on the question before selecting.
  Step(window, 0.02f, &SChatInput::up);
  Step(window, 0.02f, &SChatInput::select);
  Step(window, 0.02f, &SChatInput::up);
  // Nothing may sound up to here, or the sound heard after the last answer would prove nothing.
  EXPECT_EQ(Heard(), 0);
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_EQ(Heard(), 1);  // "QuestAbandoned"
  EXPECT_EQ(quests.GetLog(), nullptr);
  EXPECT_EQ(quests.GetPage(), 2);
  EXPECT_STREQ(quests.GetBodyText(), "No quest");
  // The quest is gone from the manager as well as from the page, while the window stays open on
  // "No quest".
  EXPECT_EQ(CDialogManager::GetInstance()->GetQuests().GetActiveIndex(), -1);
  EXPECT_TRUE(window.IsOpen());
  // The open window draws its pages, frame after frame: each frame's text replaces
  // the last one's, so the font's batch never grows toward its limit.
  ASSERT_TRUE(Ostrel_FrameStart());
  window.Render();
  // The count after a single render is the measure. If text piled up, three more renders would
  // multiply it.
  const int once = window.GetQuestPage().GetFont()->GetVertexCount();
  EXPECT_GT(once, 0);
  for (int frame = 0; frame < 3; ++frame)
    window.Render();
  EXPECT_EQ(window.GetQuestPage().GetFont()->GetVertexCount(), once);
}

TEST_F(QuestLogTest, WindowSlidesByKeysAndTabIgnoringAnswersMeanwhile) {
  CQuestLogWindow window;
  CQuestGUI& quests = window.GetQuestPage();
  CQuestGUI& missions = window.GetMissionPage();
  window.ShowQuestPage();
  ASSERT_TRUE(window.Toggle());
  Step(window, 0.02f);
  EXPECT_FLOAT_EQ(quests.GetOrigin(), 2048);
  // The pages lie side by side, the missions page 512 units to the right of the visible one.
  EXPECT_FLOAT_EQ(missions.GetOrigin(), 2048 + 512);
  // The "Mission" key starts the slide; answers wait until it ends.
  Step(window, 0.02f, nullptr, g_KeysWorld.Mission);
  // Too short to finish the slide: state 0 means a page is moving, 1 that it is on screen and 2
  // that it is off screen.
  Step(window, 0.5f);
  EXPECT_EQ(quests.GetSlideState(), 0);
  // Were this answer taken, the window without a quest would close and the select sound would
  // play.
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(m_select.m_iPlays, 0);
  // Enough to end the slide. The missions page now stands where the quests page was.
  Step(window, 1.0f);
  EXPECT_EQ(quests.GetSlideState(), 2);
  EXPECT_EQ(missions.GetSlideState(), 1);
  EXPECT_FLOAT_EQ(missions.GetOrigin(), 2048);
  // "Left" slides back; then a click on the quests page's tab slides again.
  Step(window, 0.02f, nullptr, g_KeysWorld.Left);
  Step(window, 1.4f);
  EXPECT_EQ(quests.GetSlideState(), 1);
  // The tab stays dark until its page is on screen, then fades in.
  EXPECT_EQ(missions.UpdateTab(0, 0), 0);
  CScreenRect tab;
  // The middle of the tab is computed from its rectangle, so the pointer position follows the
  // layout.
  quests.GetTabRect(&tab);
  const float tabX = tab.GetLeft2D() + tab.GetWidth2D() / 2, tabY = tab.GetTop2D() + tab.GetHeight2D() / 2;
  // Hovering is recorded by this call, and the click further down depends on it. The brightness
  // grows with time, hence the half second before it is read again.
  quests.UpdateTab(tabX, tabY);
  EXPECT_TRUE(quests.IsTabHovered());
  Step(window, 0.5f);
  EXPECT_GT(quests.UpdateTab(tabX, tabY), 0);
  // With the tab hovered the click starts a slide and is not passed on as an answer.
  Step(window, 0.02f, &SChatInput::mouseDown);
  EXPECT_TRUE(window.IsOpen());  // the click answered nothing
  EXPECT_EQ(m_select.m_iPlays, 0);
  Step(window, 1.5f);
  EXPECT_EQ(missions.GetSlideState(), 1);
  // The missions page: any answer closes.
  Step(window, 0.02f, &SChatInput::select);
  EXPECT_FALSE(window.IsOpen());
  // Just one sound in the whole test: the selection made during the slide and the click on the tab
  // were silent.
  EXPECT_EQ(m_select.m_iPlays, 1);
}

TEST_F(QuestLogTest, RefreshAnnouncesObjectivesDoneSinceTheLastOne) {
  WriteLog("Herbs", QuestObjective("Obj.Refresh", "Pick"));
  CQuestLog log("Herbs");
  CQuestLogWindow window;
  // Gives the objective a not-done start before its log is attached. The change to 1 after that is
  // what the next refresh has to find.
  CDialogVars::GetInstance()->SetInt("Obj.Refresh", 0);
  window.GetQuestPage().SetLog(&log, &window.GetNotifications());
  CDialogVars::GetInstance()->SetInt("Obj.Refresh", 1);
  ASSERT_TRUE(window.Toggle());  // opening refreshes
  EXPECT_EQ(window.GetNotifications().Get(0).objective, log.Get(0));
  // One objective done makes one notice.
  EXPECT_EQ(window.GetNotifications().Get(1).objective, nullptr);
  // Notices are drawn while the window is closed, so it is shut before rendering.
  window.Toggle();
  ASSERT_TRUE(Ostrel_FrameStart());
  window.Render();  // closed: the notices
}

TEST_F(QuestLogTest, ManagerOwnsTheWindowAndGameResultsRefreshIt) {
  WriteLog("Global", QuestObjective("Quest.Completed", "Pick"));
  WriteLog("Herbs", QuestObjective("Obj.Result", "Pick"));
  // An empty list, so no mission joins in and the global log can be checked by itself.
  Data("Dialogs\\MissionList.xml", WriteQuestList({}));
  CDialogManager::Create();
  CDialogManager* manager = CDialogManager::GetInstance();
  ASSERT_TRUE(manager->Load());
  ASSERT_NE(manager->GetGlobalLog(), nullptr);
  EXPECT_NE(manager->GetGlobalLog()->FindObjective("quest.completed"), nullptr);
  // The window is created here and not by Load, so it can be fetched only afterwards.
  // UnloadResources destroys it, and the manager then returns null.
  ASSERT_TRUE(manager->LoadResources());
  CQuestLogWindow* window = manager->GetQuestLogWindow();
  ASSERT_NE(window, nullptr);
  CQuestLog log("Herbs");
  // The starting value must be in place before the log is attached, so that the later 1 counts as
  // a change.
  CDialogVars::GetInstance()->SetInt("Obj.Result", 0);
  window->GetQuestPage().SetLog(&log, &window->GetNotifications());
  // A game's result set by its script variable is announced at once.
  CDialogVars::GetInstance()->SetInt("Obj.Result", 1);
  // The result carries another name on purpose: setting it refreshes the window, which then
  // notices that "Obj.Result" has changed.
  CGameResults::GetInstance()->SetResult("Obj.Other", 1);
  EXPECT_EQ(window->GetNotifications().Get(0).objective, log.Get(0));
  // Opened on the missions page and closed again by the manager.
  manager->ShowMissionPage();
  manager->ToggleQuestLog();
  EXPECT_TRUE(manager->IsQuestLogOpen());
  manager->Update(0.02f);
  EXPECT_EQ(window->GetMissionPage().GetSlideState(), 1);
  manager->ToggleQuestLog();
  EXPECT_FALSE(manager->IsQuestLogOpen());
  // Abandoning drops the log, the quest marks and nothing else.
  WriteMarks({"Meadow", "Hut"});
  // 3 is the quest bit 1 together with bit 2. Abandoning clears only the quest bit, so 3 becomes 2
  // and Hut's 1 becomes 0.
  GetMiniMapMarks()->SetMark("Meadow", 3);
  GetMiniMapMarks()->SetMark("Hut", 1);
  manager->AbandonQuest();
  EXPECT_EQ(window->GetQuestPage().GetLog(), nullptr);
  EXPECT_EQ(MarkState("Meadow"), 2);
  EXPECT_EQ(MarkState("Hut"), 0);
  manager->UnloadResources();
  EXPECT_EQ(manager->GetQuestLogWindow(), nullptr);
}

TEST_F(QuestLogTest, CompletingTheAssignedQuestNotifiesItsGlobalObjective) {
  WriteLog("Global", QuestObjective("Quest.Completed", "Pick"));
  WriteLog("Herbs", QuestObjective("Obj.Herbs", "Pick"));
  Data("Dialogs\\MissionList.xml", WriteQuestList({"Main"}));
  WriteLog("Main", QuestObjective("Obj.Main", "Pick"), "Mission");
  // "Herbs" comes second so that its index is 1, which tells the assigned quest from a default of
  // 0.
  Data("Dialogs\\QuestList.xml", WriteQuestList({"Other", "Herbs"}));
  CDialogManager::Create();
  CDialogManager* manager = CDialogManager::GetInstance();
  ASSERT_TRUE(manager->Load());
  // Assigned between the two loads: the list must have been read, and LoadResources hands the
  // assigned quest's log to the page.
  manager->GetQuests().SetActiveIndex(1);
  ASSERT_TRUE(manager->LoadResources());
  CQuestLogWindow* window = manager->GetQuestLogWindow();
  // The pages show the assigned quest's and the active mission's logs.
  EXPECT_EQ(window->GetQuestPage().GetLog(), manager->GetQuests().GetLog(1));
  EXPECT_EQ(window->GetMissionPage().GetLog(), manager->GetMissions().GetLog(0));
  // The manager takes ownership. The plain pointer is kept only to compare it with the notice's
  // sound while the manager still holds the object.
  auto* completed = new CQuestLogCountingSound;
  manager->SetQuestSounds(nullptr, std::unique_ptr<CChatSound>(completed));
  // A known start for the global counter, which completing the quest must raise to exactly 1.
  CDialogVars::GetInstance()->SetInt("Herbs.PlayCount", 0);
  manager->CompleteQuest();
  EXPECT_EQ(window->GetQuestPage().GetLog(), nullptr);
  EXPECT_EQ(window->GetNotifications().Get(0).objective, manager->GetGlobalLog()->FindObjective("Quest.Completed"));
  EXPECT_EQ(window->GetNotifications().Get(0).sound, completed);
  // Only the global objective is announced; the completed quest's own objective adds no second
  // notice.
  EXPECT_EQ(window->GetNotifications().Get(1).objective, nullptr);
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Herbs.PlayCount", 0), 1);
  manager->UnloadResources();
}

TEST_F(QuestLogDeathTest, MissingAnswerBlocksAreFatal) {
  // Replaces the three blocks from SetUp with two, so the page without a quest has no answers. The
  // constructor runs in a child process, and the test itself lives on to check the message.
  Data("Dialogs\\Language\\LogChoices.xml", WriteChoiceBlocks({{"A"}, {"B"}}));
  EXPECT_DEATH(CQuestLogWindow(), "Quest log answers missing in Dialogs.Language.LogChoices.xml");
}

TEST_F(QuestLogTest, CheckBoxBindingRestoresTheTexturePrefix) {
  // A prefix in use elsewhere would send the check box textures to the wrong folder, so the window
  // has to set it aside while binding them.
  g_pTextureManager->SetPathPrefix("World\\");
  {
    // The inner scope destroys the window before the prefix is compared, so construction and
    // destruction are both covered.
    CQuestLogWindow window;
    EXPECT_NE(window.GetQuestPage().GetFont()->GetBoundImage(CheckBoxCode(0)), nullptr);
  }
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\");
}

}  // namespace
