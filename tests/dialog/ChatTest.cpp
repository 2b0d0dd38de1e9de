// Chats: the word table, the answer list under scripted keys, mouse and clock,
// chat playback from chat files, the speakers' portraits and moods.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Ostrel_src/CFont.h"

#include "dialog/CChatDisplay.h"
#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogVars.h"
#include "dialog/CWordArray.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/SaveDataFolder.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/XmlWriter.h"

namespace {

// Runs the chat code on scripted input: the fixture lends the chat code the addresses of its own
// input and clock, so a test changes those members and the next Update reads them. Chats are built
// as XML, written into a data folder and read back by CChatFile, which reports speakers and moods
// to a CChatDisplay. Two counting sounds stand for the select and move sounds. Key sets and dialog
// variables are process-wide, so the fixture rebuilds the key sets around each test. Layout tests
// use a font with fixed glyph sizes and no device.
class CCountingSound : public CChatSound {
 public:
  void Play() override { ++m_iPlays; }
  int m_iPlays = 0;
};

// Data folder with key sets and a scripted input and clock.
class ChatTest : public testing::Test {
 protected:
  // Puts buttons.ini in the folder before the key sets are created, and drops sets that an earlier
  // test may have left. The words starting with "act:" expand to the keys of these sets, so the
  // expected key codes depend on the default sections written here.
  void SetUp() override {
    m_folder.Dir().Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    CGameData::GetInstance()->SetLanguageIndex(0);
    // Hands over addresses, not values: later writes to m_input and m_fClock take effect without
    // another call.
    SetChatInputOverride(&m_input);
    SetChatClockOverride(&m_fClock);
  }
  void TearDown() override {
    // The overrides point into this fixture, so they are taken back before its members are
    // destroyed.
    SetChatInputOverride(nullptr);
    SetChatClockOverride(nullptr);
    DestroyKeySets();
  }
  void WriteChats(const char* name, const std::vector<CXmlElement>& chats) {
    // Call this before constructing the CChatFile that should find the chats; writing the same
    // name again replaces the whole file.
    m_folder.Dir().Write("QW_BigFile\\" + CChatFile::MakeFileName(name), WriteChatFile(chats));
  }
  // One poll with only this input.
  void Press(bool SChatInput::*key) {
    // Starts from a blank input, so the mouse position and keys set earlier are gone too. The key
    // stays down until the next Press or Release, and an Update during that time acts on it again.
    m_input = SChatInput{};
    m_input.*key = true;
  }
  void Release() { m_input = SChatInput{}; }

  CSaveDataFolder m_folder;
  SChatInput m_input;
  float m_fClock = 100.0f;
  CCountingSound m_select, m_move;
};
using ChatDeathTest = ChatTest;

// Builds a chat without spoken lines, whose answers are named Answer0, Answer1 and so on and lead
// to no other chat. The flag decides whether a confirm with the Select key is audible.
CXmlElement ChoicesChat(const char* id, int count, bool withSound = true) {
  CXmlElement chat = MakeChat(id);
  CXmlElement list = MakeChoices("Luna");
  for (int i = 0; i < count; ++i)
    list.Add(MakeChoice("Answer" + std::to_string(i), "", withSound));
  chat.Add(list);
  return chat;
}

// ---- word table ----

TEST_F(ChatTest, WordsExpandVariablesActionsAndSkipMarks) {
  CDialogVars* vars = CDialogVars::GetInstance();
  // "Quest.Name" gets both an integer and a string, and "Nobody.Here" gets neither, which covers
  // precedence and the fallback to 0.
  vars->SetInt("Luna.Moons", 1000);
  vars->SetInt("Komi.Level", 7);
  vars->SetInt("Quest.Name", 3);
  vars->SetString("Quest.Name", "Herbs");
  struct SCase {
    const char* text;
    // One entry per word that remains, with a trailing space even on the last. An opening bracket
    // before a variable is dropped while punctuation after it stays, so "(var:Komi.Level)" becomes
    // "7) ". An action becomes byte 4 plus a key code for each key, joined by a comma, and
    // "skipme" leaves no word at all.
    std::vector<std::string> shown;
  } cases[] = {
      {"var:Luna.Moons", {"1000 "}},
      {"var:Luna.Moons,", {"1000, "}},
      {"(var:Komi.Level)", {"7) "}},
      {"var:Nobody.Here!", {"0! "}},
      {"var:Quest.Name", {"Herbs "}},  // the string wins over the integer
      {"  two   words ", {"two ", "words "}},
      {"a skipme b", {"a ", "b "}},
      {"a|b it\x92s \x96", {"a\rb ", "it's ", "- "}},
      {"act:World.Action next", {"\x04\x0d, \x04\x20 ", "next "}},
      {"act:KittenKeys.Mouse", {"\x04\x01 "}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    CWordArray words(c.text);
    // Must stop the test on a mismatch, since the loop indexes the expected words by the real
    // count.
    ASSERT_EQ(words.GetCount(), static_cast<int>(c.shown.size()));
    for (int i = 0; i < words.GetCount(); ++i)
      EXPECT_EQ(words.GetExpanded(i), c.shown[static_cast<size_t>(i)]);
  }
  // A word longer than any old fixed buffer stays whole.
  const std::string longWord(300, 'x');
  CWordArray words(longWord.c_str());
  ASSERT_EQ(words.GetCount(), 1);
  // The 300 letters plus the trailing space give 301.
  EXPECT_EQ(words.GetExpanded(0).size(), 301u);
}

TEST(WordArrayTest, KeyPictureFiles) {
  // Letters and digits take an underscore before the extension. Code 0x61 is a lower-case letter
  // in ASCII but has no picture as a key code, and 0xBE is named by a single dot, hence the two
  // dots in a row.
  const std::pair<int, const char*> cases[] = {
      {0x41, "A_.bmp"}, {0x37, "7_.bmp"}, {0x0D, "Enter.bmp"}, {0xDC, "slashas_atwirkshchia.bmp"},
      {0x01, "Mouse_1.bmp"}, {0x61, "Undefined.bmp"}, {0x70, "Undefined.bmp"}, {0xBE, "..bmp"},
  };
  for (const auto& [code, file] : cases)
    EXPECT_EQ(CWordArray::GetKeyPictureFile(code), file) << code;
}

TEST_F(ChatDeathTest, UnknownActionIsFatal) {
  // The constructor itself ends the process, so each statement runs in a child process. The first
  // word names an unknown key set, the second an unknown action of a set that the word table test
  // uses; both messages quote the whole word.
  EXPECT_DEATH(CWordArray("act:Nowhere.Jump"), "Unknown action act:Nowhere.Jump");
  EXPECT_DEATH(CWordArray("act:World.Fly"), "Unknown action act:World.Fly");
}

// ---- answer list ----

class ChoiceListTest : public ChatTest {
 protected:
  std::unique_ptr<CChatChoiceList> List(int count, bool withSound = true) {
    // The document is a member so that the tag given to the list outlives this call. A second call
    // reloads it, so finish with one list before asking for another.
    m_doc.LoadText(ChoicesChat("x", count, withSound).Write(), "test");
    return std::make_unique<CChatChoiceList>(m_doc.FirstTag()->GetChild("ShowChoices"), 210.0f, false);
  }
  CXMLDocument m_doc;
};

TEST_F(ChoiceListTest, OnlyTheThirdEnabledSitsInTheBottomRow) {
  auto list = List(3);
  list->GetChoice(0)->m_bEnabled = false;
  list->GetChoice(1)->m_bEnabled = false;
  list->SelectFirstEnabled();
  EXPECT_EQ(list->GetCurrent(), 2);
  EXPECT_EQ(list->GetFirstVisible(), 2);
  std::vector<int> rows;
  EXPECT_EQ(list->Arrange(nullptr, nullptr, &rows), 2);
  // One row number per answer, with -1 for an answer that is not shown. The lone enabled answer
  // goes to row 2, the lowest of the rows 0 to 2, instead of moving up to the top.
  EXPECT_EQ(rows, (std::vector<int>{-1, -1, 2}));
  // Up and Down find nothing else to stand on.
  Press(&SChatInput::up);
  // Update returns -1 while nothing is confirmed, otherwise the index of the answer taken.
  EXPECT_EQ(list->Update(0.01f, &m_select, &m_move, false), -1);
  EXPECT_EQ(list->GetCurrent(), 2);
  EXPECT_EQ(m_move.m_iPlays, 0);
}

TEST_F(ChoiceListTest, ArrowsFollowTheScrolling) {
  auto list = List(5);
  // The arrows are bits: 2 when answers remain below, 1 when some remain above, and 3 for both.
  EXPECT_EQ(list->GetArrows(), 2);
  for (int i = 0; i < 3; ++i) {
    Press(&SChatInput::down);
    list->Update(0.01f, &m_select, &m_move, false);
  }
  EXPECT_EQ(list->GetCurrent(), 3);
  // Three rows show answers 0 to 2 at first. Moving to 1 and 2 needs no scrolling; moving to 3
  // shifts the window by one, to answers 1 to 3.
  EXPECT_EQ(list->GetFirstVisible(), 1);
  EXPECT_EQ(list->GetArrows(), 3);
  EXPECT_EQ(m_move.m_iPlays, 3);
  Press(&SChatInput::down);
  list->Update(0.01f, &m_select, &m_move, false);
  EXPECT_EQ(list->GetFirstVisible(), 2);
  EXPECT_EQ(list->GetArrows(), 1);
  // Back up above the first visible one scrolls up to it.
  for (int i = 0; i < 4; ++i) {
    // From answer 4 with the window at 2, the steps to 3 and 2 leave the window alone, and those
    // to 1 and 0 pull it along.
    Press(&SChatInput::up);
    list->Update(0.01f, &m_select, &m_move, false);
  }
  EXPECT_EQ(list->GetCurrent(), 0);
  EXPECT_EQ(list->GetFirstVisible(), 0);
}

TEST_F(ChoiceListTest, MouseOnTheDownArrowMovesOneAnswerPerRepeat) {
  auto list = List(5);
  const CScreenRect& down = list->GetDownRect();
  Release();
  m_input.mouseX = down.GetLeft2D() + down.GetWidth2D() / 2;
  m_input.mouseY = down.GetTop2D() + down.GetHeight2D() / 2;
  // Ten frames of 0.1 s: triggers at 0, 0.4 and 0.8 s.
  for (int frame = 0; frame < 10; ++frame) {
    list->Arrange(nullptr, nullptr, nullptr);
    list->Update(0.1f, &m_select, &m_move, false);
    // The clock is moved by hand along with the time step, after Update, so the first frame still
    // runs at the starting time. Three triggers take the current answer from 0 to 3.
    m_fClock += 0.1f;
  }
  EXPECT_EQ(list->GetCurrent(), 3);
  // Away from the arrow nothing moves.
  m_input.mouseX = 0;
  list->Arrange(nullptr, nullptr, nullptr);
  list->Update(0.1f, &m_select, &m_move, false);
  EXPECT_EQ(list->GetCurrent(), 3);
}

TEST_F(ChoiceListTest, SelectRespectsTheAnswersSoundAndTakesTheCurrentOne) {
  auto quiet = List(2, false);
  // This one press serves the three Updates below, on both lists, because the input is not cleared
  // in between.
  Press(&SChatInput::select);
  EXPECT_EQ(quiet->Update(0.01f, &m_select, &m_move, false), 0);
  EXPECT_EQ(m_select.m_iPlays, 0);
  auto loud = List(2);
  EXPECT_EQ(loud->Update(0.01f, &m_select, &m_move, false), 0);
  EXPECT_EQ(m_select.m_iPlays, 1);
  // With every answer disabled a confirm takes the current one, the first, so
  // that such a chat can still be answered.
  loud->GetChoice(0)->m_bEnabled = false;
  loud->GetChoice(1)->m_bEnabled = false;
  loud->SelectFirstEnabled();
  EXPECT_EQ(loud->GetCurrent(), 0);
  EXPECT_EQ(loud->Update(0.01f, &m_select, &m_move, false), 0);
  EXPECT_EQ(m_select.m_iPlays, 2);
}

// ---- chats ----

TEST_F(ChatTest, LinesEndWithZeroAndChoicesStartWithTheListsActor) {
  CXmlElement lines = MakeChat("Hello");
  lines.Add(MakeSay("Joe", "Hi there", "Happy"));
  lines.Add(MakeSay("Empty", "Silence", "", "italic"));
  CXmlElement ask = MakeChat("Ask");
  CXmlElement list = MakeChoices("Joe");
  // Three kinds of answer: one that leads nowhere, one whose target is missing from the file, and
  // one that leads to the first chat.
  list.Add(MakeChoice("Yes"));
  list.Add(MakeChoice("Go on", "Missing"));
  list.Add(MakeChoice("More", "Hello"));
  ask.Add(list);
  WriteChats("Joe", {lines, ask});
  CChatFile file(CChatFile::MakeFileName("Joe").c_str());
  CChatDisplay display;
  ASSERT_EQ(file.GetDialogCount(), 2);
  EXPECT_TRUE(file.FindDialog("hello"));
  EXPECT_TRUE(file.FindDialog("Hello")->GetLine(1)->m_bItalic);

  file.Play("Hello", &display);
  // Play shows the first line's actor and mood at once, before an Update has run. Joe is speaker 3
  // and Happy is mood 1.
  EXPECT_EQ(display.GetSpeaker(), 3);
  EXPECT_EQ(display.GetSpeakerMood(3), 1);
  Release();
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_TRUE(file.IsPlaying());
  Press(&SChatInput::select);
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_EQ(display.GetSpeaker(), CChatDisplay::NO_PORTRAIT);  // "Empty" hides the portrait
  EXPECT_EQ(display.GetSpeakerMood(3), 1);                        // no Mood: unchanged
  Press(&SChatInput::mouseDown);
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_FALSE(file.IsPlaying());
  EXPECT_EQ(file.GetChoice(), 0);
  // One move sound for going on to the second line and one for leaving it, which ends the chat. A
  // chat that ends without answers reports choice 0.
  EXPECT_EQ(m_move.m_iPlays, 2);

  // Only answers: choosing begins at once with the list's actor.
  display.SetSpeaker("Luna");
  file.Play("Ask", &display);
  EXPECT_TRUE(file.GetCurrent()->IsChoosing());
  // Luna was put up just before, so Joe's number here can come only from the actor of the answer
  // list.
  EXPECT_EQ(display.GetSpeaker(), 3);
  // An Action naming a missing chat ends with that answer.
  Press(&SChatInput::down);
  file.Update(0.01f, &m_select, &m_move, &display);
  Press(&SChatInput::select);
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_FALSE(file.IsPlaying());
  EXPECT_EQ(file.GetChoice(), 1);
  // An Action naming a chat of the file plays it instead.
  file.Play("Ask", &display);
  for (int i = 0; i < 2; ++i) {
    Press(&SChatInput::down);
    file.Update(0.01f, &m_select, &m_move, &display);
  }
  Press(&SChatInput::select);
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_EQ(file.GetCurrent(), file.FindDialog("Hello"));
  EXPECT_EQ(display.GetSpeaker(), 3);
}

TEST_F(ChatTest, FirstDuplicateWinsAndOptionsChatIsRead) {
  CXmlElement first = MakeChat("Same");
  first.Add(MakeSay("Joe", "first"));
  CXmlElement second = MakeChat("Same");
  second.Add(MakeSay("Joe", "second"));
  second.Add(MakeSay("Joe", "more"));
  WriteChats("Oli", {first, second});
  // Goes to disk before the CChatFile below is constructed, because the constructor already reads
  // the options chat.
  WriteChats("ChatOptions", {ChoicesChat("", 4)});
  CChatFile file(CChatFile::MakeFileName("Oli").c_str());
  ASSERT_TRUE(file.FindDialog("SAME"));
  // The first chat has one line and the second has two, so the count tells which one was kept. The
  // lookup ignores case.
  EXPECT_EQ(file.FindDialog("SAME")->GetLineCount(), 1);
  ASSERT_TRUE(file.GetOptions());
  // One flag per answer: answers 1 and 2 are enabled, so the selection starts at 1 rather than 0.
  const int flags[] = {0, 1, 1, 0};
  CChatDisplay display;
  file.PlayOptions(flags, 4, &display);
  CChatChoiceList* list = file.GetOptions()->GetChoices();
  EXPECT_EQ(list->GetCurrent(), 1);
  EXPECT_FALSE(list->GetChoice(3)->m_bEnabled);
}

TEST_F(ChatTest, LunaKeepsHerMoodOnSpecialAndUnknownActorsKeepThePortrait) {
  CChatDisplay display;
  display.SetSpeaker("Luna");
  display.SetLunaMood(0);
  // Mood 3 is Special, which leaves the mood set before it in place.
  display.SetLunaMood(3);
  EXPECT_EQ(display.GetLunaMood(), 0);
  display.SetSpeaker("Bobo");
  EXPECT_EQ(display.GetSpeaker(), 4);
  display.SetSpeaker("Stranger");
  EXPECT_EQ(display.GetSpeaker(), 4);
  display.SetSpeaker("EMPTY");
  EXPECT_EQ(display.GetSpeaker(), CChatDisplay::NO_PORTRAIT);
  EXPECT_EQ(display.GetPortrait(), nullptr);  // no texture group: nothing drawn

  // The same through a chat's lines: her Special line keeps the Happy portrait.
  CXmlElement chat = MakeChat("Moods");
  chat.Add(MakeSay("Luna", "Yay", "Happy"));
  chat.Add(MakeSay("Luna", "Oh!", "Special"));
  WriteChats("Isyla", {chat});
  CChatFile file(CChatFile::MakeFileName("Isyla").c_str());
  file.Play("Moods", &display);
  EXPECT_EQ(display.GetSpeaker(), CChatDisplay::LUNA);
  EXPECT_EQ(display.GetLunaMood(), 1);
  Press(&SChatInput::select);
  file.Update(0.01f, &m_select, &m_move, &display);
  // Confirms that the chat has really moved on to the Special line; otherwise the unchanged mood
  // would prove nothing.
  EXPECT_EQ(file.GetCurrent()->GetCurrentLine(), 1);
  EXPECT_EQ(display.GetLunaMood(), 1);
}

// A font without a device: every glyph 10 units wide, lines 20 high.
class CTestFont : public CFontLayout {
 public:
  CTestFont() : CFontLayout(Data()) {}
  static const SFontFileData& Data() {
    // Built once on first use and kept until the program ends, so the data outlives the fonts made
    // from it.
    static SFontFileData data = [] {
      SFontFileData d{};
      for (SFontGlyph& g : d.aGlyphs)
        g = {0, 0, 10, 20, 0, 0, 10};
      d.iLineHeight = 20;
      d.fPitch = 10;
      d.iAtlasWidth = d.iAtlasHeight = 16;
      // One byte for each of the 16 x 16 texels.
      d.atlas.assign(256, 0);
      return d;
    }();
    return data;
  }

 protected:
  // Answers without looking at the texture, so none has to exist.
  void GetImageTextureSize(const CTexture*, int* w, int* h) const override { *w = *h = 16; }
};

TEST_F(ChatTest, MouseConfirmOfAHoveredAnswerPlaysSelectEvenWithoutSound) {
  WriteChats("Ket", {ChoicesChat("Pick", 3, false)});
  CChatFile file(CChatFile::MakeFileName("Ket").c_str());
  CChatDisplay display;
  file.Play("Pick", &display);
  CDialog* chat = file.GetCurrent();
  CTestFont font;
  // Three answers fill the rows 0..2: answer 1 stands in row 1.
  CMsg2& msg = chat->GetChoices()->GetChoice(1)->m_msg;
  const CMsg2::SPlace place = msg.Layout(&font, 1)[0];
  Release();
  // One unit inside the word's corner, to be within its area rather than on the edge.
  m_input.mouseX = place.x + 1;
  m_input.mouseY = place.y + 1;
  // Arrange finds the hovered answer and makes it current; without this call the click below would
  // not fall on an answer. It is given no sounds, so the move sound for the change comes with the
  // following Update.
  chat->Arrange(&font);
  EXPECT_TRUE(chat->IsMouseOverChoice());
  EXPECT_EQ(chat->GetChoices()->GetCurrent(), 1);
  m_input.mouseDown = true;
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_FALSE(file.IsPlaying());
  EXPECT_EQ(file.GetChoice(), 1);
  EXPECT_EQ(m_select.m_iPlays, 1);
  EXPECT_EQ(m_move.m_iPlays, 1);  // the hover changed the answer
  // The Select key respects Sound false.
  file.Play("Pick", &display);
  // Press also resets the mouse position, so this confirm counts as the key's and not as a click
  // on the hovered answer.
  Press(&SChatInput::select);
  file.Update(0.01f, &m_select, &m_move, &display);
  EXPECT_EQ(m_select.m_iPlays, 1);
}

TEST_F(ChatTest, WrappedWordsGoElevenUnitsLower) {
  CTestFont font;
  CMsg2 msg("aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg", 0, ChatLayoutTo2D(188));
  const std::vector<CMsg2::SPlace> places = msg.Layout(&font, -1);
  ASSERT_EQ(places.size(), 7u);
  // The 2D screen reaches from 1920 to 2176 in height, so the first line stands 48 units above its
  // lower edge.
  EXPECT_FLOAT_EQ(places[0].y, 2176.0f - 48.0f);
  EXPECT_FLOAT_EQ(places[0].x, 1792.0f + ChatLayoutTo2D(188));
  const float w = msg.GetWords().GetWidth(0, &font);
  ASSERT_GT(w, 0.0f);
  const float available = 512.0f - ChatLayoutTo2D(188);
  // The first word that makes the running width reach the available width opens line 2.
  int perLine = 0;
  while (static_cast<float>(perLine + 1) * w < available)
    ++perLine;
  // Both limits guard the indices below: 0 would read before the first place and 7 past the last.
  ASSERT_GT(perLine, 0);
  ASSERT_LT(perLine, 7);
  EXPECT_FLOAT_EQ(places[static_cast<size_t>(perLine)].y, 2176.0f - 48.0f + 11.0f);
  EXPECT_FLOAT_EQ(places[static_cast<size_t>(perLine)].x, places[0].x);
  EXPECT_FLOAT_EQ(places[static_cast<size_t>(perLine) - 1].y, 2176.0f - 48.0f);
  // Without wrapping everything stays on one line.
  msg.SetWrap(false);
  EXPECT_FLOAT_EQ(msg.Layout(&font, -1)[6].y, 2176.0f - 48.0f);
}

TEST_F(ChatTest, AConversationPlaysItsChatsWhileActive) {
  CXmlElement hello = MakeChat("Hello");
  hello.Add(MakeSay("Atli", "Good day", "Angry"));
  WriteChats("Atli", {hello});
  CConversation conversation("Atli");
  ASSERT_EQ(conversation.GetChat()->GetDialogCount(), 1);
  EXPECT_FALSE(conversation.IsActive());
  // A chat can play without a display; speakers and moods then have nowhere to go.
  conversation.GetChat()->Play("Hello", nullptr);
  EXPECT_TRUE(conversation.IsActive());
  Release();
  conversation.Update(0.01f);
  EXPECT_TRUE(conversation.IsActive());
  Press(&SChatInput::select);
  conversation.Update(0.01f);
  EXPECT_FALSE(conversation.IsActive());
  EXPECT_EQ(conversation.GetChat()->GetChoice(), 0);
}

TEST_F(ChatDeathTest, FatalChatErrors) {
  // The chat "Empty" has neither lines nor answers. No options chat is written, and constructing
  // the file still succeeds.
  WriteChats("Hoka", {MakeChat("Empty"), ChoicesChat("Pick", 2)});
  CChatFile file(CChatFile::MakeFileName("Hoka").c_str());
  CChatDisplay display;
  EXPECT_DEATH(file.Play("Empty", &display), "Empty dialog detected");
  EXPECT_DEATH(file.Play("Nothing", &display), "Could not find dialog Nothing");
  EXPECT_DEATH(file.PlayWithChoices("Nothing", nullptr, 0, &display), "Could not find dialog Nothing");
  // Runs in the test's own process, unlike the calls that died in child processes above, so the
  // chat is really active for the next check.
  file.Play("Pick", &display);
  EXPECT_DEATH(file.GetChoice(), "No choice is availible because chat is still active");
  // Without "ChatOptions.xml" the options chat is fatal when it is asked for.
  const int flags[2] = {1, 1};
  EXPECT_DEATH(file.PlayOptions(flags, 2, &display), "Chat options not found in Dialogs.Language.ChatOptions.xml");
  // The options file now exists but holds no chat, which is fatal as soon as any CChatFile is
  // constructed.
  m_folder.Dir().Write("QW_BigFile\\" + CChatFile::MakeFileName("ChatOptions"), "<Dialogs><Other/></Dialogs>");
  EXPECT_DEATH(CChatFile("x"), "Chat options not found");
}

}  // namespace
