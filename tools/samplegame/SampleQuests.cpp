// The sample game's quests and missions:
//
//   Dialogs\MissionList.xml, Dialogs\QuestList.xml   the mission "Mission1", the quests
//                                                    "Flowers" (easy) and "Herbs" (counter)
//   Dialogs\Quests\Mission1, Flowers, Herbs          their scripts: Nil tells of the spirit
//                                                    and opens the road to sector 2 (which
//                                                    the easy quest needs open),
//                                                    Atli sends Luna up the tower; Joe asks
//                                                    for flowers; Hoka wants five herbs;
//                                                    both grow on Ket's meadow
//   Dialogs\QuestLogs\Flowers.xml                    the flowers' log (Herbs and Mission1
//                                                    come with the quest log content)
//   Dialogs\Language\Mission1, Flowers, Herbs        their chats
//   Dialogs\NPCs\Nil, Atli, Joe, Hoka, Ket           conversations that greet and hand over
//                                                    to the mission and the quests; their chat
//                                                    files get "Intro", "LongHi" and "FastHi"
//   phrases of the flowers' log (QuestScriptPhrases)
// Runs after the conversations and chats, whose files it extends or replaces.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/QuestFiles.h"
#include "tools/formats/QuestLogFiles.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

CXmlElement Block(const std::string& tag, std::initializer_list<CXmlElement> children) {
  CXmlElement block(tag);
  for (const CXmlElement& child : children)
    block.Add(child);
  return block;
}
CXmlElement Line(const char* tag, const std::string& line) { return MakeLine(tag, line); }
CXmlElement Show(const std::string& chat) { return CXmlElement("Show").Set("Dialog", chat); }
CXmlElement Map(const std::string& mark, const std::string& option) {
  return CXmlElement("Map").Set("ID", mark).Set("Option", option);
}

CXmlElement Say(const std::string& actor, const std::string& text, const std::string& mood = "Normal") {
  return MakeSay(actor, text, mood);
}
CXmlElement Chat(const std::string& id, std::initializer_list<CXmlElement> lines) {
  CXmlElement chat = MakeChat(id);
  for (const CXmlElement& line : lines)
    chat.Add(line);
  return chat;
}
// A question with a yes and a no answer.
CXmlElement YesNo(const std::string& id, const std::string& actor, const std::string& question) {
  CXmlElement chat = Chat(id, {Say(actor, question)});
  CXmlElement answers = MakeChoices("Luna");
  answers.Add(MakeChoice("Yes, I will."));
  answers.Add(MakeChoice("Not now."));
  chat.Add(answers);
  return chat;
}

// A quest offer: the chat; the first answer assigns the quest and runs `accepted`.
CXmlElement Offer(const std::string& chat, std::initializer_list<CXmlElement> accepted) {
  CXmlElement show = Show(chat);
  show.Add(Block("Choice", {Block("AssignQuest", accepted)}));
  show.Add(Block("Choice", {}));
  return show;
}

SQuestEntryDesc When(bool start, const std::string& npc, const std::string& difficulty,
                     std::initializer_list<CXmlElement> tests, std::initializer_list<CXmlElement> actions) {
  std::vector<CXmlElement> content = {Block("Conditions", tests), Block("Actions", actions)};
  return start ? QuestStart(npc, difficulty, content) : QuestContinue(npc, content);
}

std::string MissionScript() {
  return WriteQuestFile({
      When(false, "Nil", "", {Line("Test", "Mission1.Lake ne 1")},
           {Show("NilSpirit"), Line("Execute", "Mission1.Lake = 1"), Line("Execute", "Mission1.Tower = 0"),
            Map("Mark.Tower", "Mission"), CXmlElement("CameraShake").Set("Duration", "1"),
            CXmlElement("Sector").Set("ID", 2).Set("Lock", "false")}),
      // Atli's answer is shown over the world: the screen's fade covers the talk's
      // own lines, so a fade around them would hide them.
      When(false, "Atli", "", {Line("Test", "Mission1.Lake eq 1"), Line("Test", "Mission1.Tower eq 0")},
           {Show("AtliTower"), Line("Execute", "Mission1.Tower = 1"), Map("Mark.Tower", "ClearMission"),
            CXmlElement("UnlockBonus").Set("ID", 0)}),
  });
}

// Joe asks for flowers from Ket's meadow; Ket lets Luna pick them; Joe thanks her.
std::string FlowersScript() {
  return WriteQuestFile({
      When(true, "Joe", "easy", {Line("Test", "Flowers.PlayCount eq 0")},
           {Offer("FlowersOffer", {Line("Execute", "Flowers.Pick = 0"), Map("Mark.Meadow", "Quest")})}),
      When(false, "Ket", "", {Line("Test", "Flowers.Pick eq 0")},
           {Show("KetFlowers"), Line("Execute", "Flowers.Pick = 1")}),
      When(false, "Joe", "", {Line("Test", "Flowers.Pick eq 0")}, {Show("FlowersNotYet")}),
      When(false, "Joe", "", {Line("Test", "Flowers.Pick eq 1")},
           {Show("FlowersThanks"), Map("Mark.Meadow", "ClearQuest"), CXmlElement("QuestCompleted"),
            Line("Execute", "Joe.Friend = 1")}),
  });
}

// Hoka wants five herbs; on Ket's meadow Luna picks them one by one (the answer
// comes back until the fifth); Hoka takes them. The log counts the herbs in Luna's
// bag; the well of the log has no place in the world and stays hidden.
std::string HerbsScript() {
  CXmlElement enough("Actions");
  enough.Add(Line("Execute", "Herbs.Pick = 1"));
  enough.Add(Line("Execute", "Herbs.Bring = 0"));
  enough.Add(Show("HerbsAll"));
  CXmlElement more("Else");
  more.Add(CXmlElement("Exit").Set("Option", "Loop"));
  CXmlElement pick = Show("HerbPick");
  pick.Add(Block("Choice", {Line("Execute", "Luna.Items.herb += 1"), Line("Execute", "Herbs.Left -= 1"),
                            MakeIf({{Block("Conditions", {Line("Test", "Herbs.Left le 0")}), enough}}, &more)}));
  pick.Add(Block("Choice", {}));
  return WriteQuestFile({
      When(true, "Hoka", "none", {Line("Test", "Herbs.PlayCount eq 0")},
           {Offer("HerbsOffer", {Line("Execute", "Herbs.Pick = 0"), Line("Execute", "Herbs.Left = 5"),
                                 Line("Execute", "Herbs.Bring = -2")})}),
      When(false, "Ket", "", {Line("Test", "Herbs.Left gt 0")}, {Show("KetHerbs"), pick}),
      When(false, "Hoka", "", {Line("Test", "Herbs.Left gt 0")}, {Show("HerbsNotYet")}),
      When(false, "Hoka", "", {Line("Test", "Herbs.Left le 0")},
           {Show("HerbsThanks"), Line("Execute", "Herbs.Pick = 1"), Line("Execute", "Herbs.Bring = 1"),
            Line("Execute", "Luna.Items.herb = 0"), CXmlElement("QuestCompleted"),
            CXmlElement("ShowVendors").Set("Show", "true").Set("Item", "herb")}),
  });
}

// A villager who greets, then counts the talks as the other villagers do.
std::string GreetingConversation(const std::string& name) {
  CXmlElement talk = Block("Else", {CXmlElement("Greet").Set("Intro", "Intro").Set("LongHi", "LongHi").Set(
                                        "FastHi", "FastHi"),
                                    Line("Execute", name + ".Talks += 1")});
  return WriteConversationFile({MakeIf({}, &talk)});
}

// Appends the greeting chats to the villager's chat file.
bool AddGreetingChats(const SSampleGame& game, const std::string& name) {
  const std::string relative = "Dialogs\\Language\\" + name + ".xml";
  std::string path = game.Data() + "/" + relative;
  for (char& c : path)
    if (c == '\\')
      c = '/';
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string file = text.str();
  const size_t end = file.rfind("</Dialogs>");
  if (end == std::string::npos) {
    std::fprintf(stderr, "samplegame: the chat file of %s has no end\n", name.c_str());
    return false;
  }
  std::string chats = Chat("Intro", {Say(name, "So you are Luna! Welcome to the village.", "Happy")}).Write(false, 1) +
                      Chat("LongHi", {Say(name, "Good to see you again, Luna.")}).Write(false, 1) +
                      Chat("FastHi", {Say(name, "Back already?")}).Write(false, 1);
  file.insert(end, chats);
  return WriteGameFile(game.Data(), relative, file);
}

}  // namespace

std::string QuestScriptPhrases() {
  auto phrase = [](const char* name, const char* text) {
    return std::string("  <Phrase Name=\"") + name + "\" Text=\"" + text + "\" />\r\n";
  };
  return phrase("FlowersTitle", "Flowers for Joe") + phrase("FlowersPick", "Pick flowers on the meadow") +
         phrase("FlowersPicked", "Flowers picked");
}

bool BuildQuests(const SSampleGame& game) {
  auto write = [&](const std::string& relative, const std::string& bytes) {
    if (WriteGameFile(game.Data(), relative, bytes))
      return true;
    std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
    return false;
  };
  SQuestLogDesc flowers{"FlowersTitle", "Quest", {}};
  flowers.objectives.push_back({"Flowers.Pick", "FlowersPick", "FlowersPicked", 0, "", "", {"Mark.Meadow"}, {}});
  bool ok = write("Dialogs\\MissionList.xml", WriteQuestList({"Mission1"})) &&
            write("Dialogs\\QuestList.xml", WriteQuestList({"Flowers", "Herbs"})) &&
            write("Dialogs\\Quests\\Mission1.xml", MissionScript()) &&
            write("Dialogs\\Quests\\Flowers.xml", FlowersScript()) &&
            write("Dialogs\\Quests\\Herbs.xml", HerbsScript()) &&
            write("Dialogs\\QuestLogs\\Flowers.xml", WriteQuestLog(flowers));
  ok = ok && write("Dialogs\\Language\\Mission1.xml",
                   WriteChatFile({Chat("NilSpirit", {Say("Nil", "A spirit wanders by the lake at night."),
                                                     Say("Nil", "Ask Atli about the old tower.", "Special"),
                                                     Say("Nil", "And the road to the mill is open again.")}),
                                  Chat("AtliTower", {Say("Atli", "The tower? Climb it and look around."),
                                                     Say("Luna", "I will!", "Happy")})}));
  ok = ok && write("Dialogs\\Language\\Flowers.xml",
                   WriteChatFile({YesNo("FlowersOffer", "Joe", "Would you pick some flowers for me on Ket's meadow?"),
                                  Chat("KetFlowers", {Say("Ket", "Flowers for Joe? Take as many as you like."),
                                                      Say("Luna", "Thank you, Ket!", "Happy")}),
                                  Chat("FlowersNotYet", {Say("Joe", "The best flowers grow on Ket's meadow.")}),
                                  Chat("FlowersThanks", {Say("Joe", "What lovely flowers! Thank you.", "Happy")}),
                                  YesNo("InterruptQuest", "Joe", "You are busy with another task. Drop it?")}));
  ok = ok && write("Dialogs\\Language\\Herbs.xml",
                   WriteChatFile({YesNo("HerbsOffer", "Hoka", "I need five herbs from the meadow. Will you help?"),
                                  Chat("KetHerbs", {Say("Ket", "Herbs for Hoka? They grow all over my meadow.")}),
                                  Chat("HerbPick", {Say("Luna", "var:Herbs.Left more to find."), []{
                                         CXmlElement answers = MakeChoices("Luna");
                                         answers.Add(MakeChoice("Pick a herb."));
                                         answers.Add(MakeChoice("That will do for now."));
                                         return answers;
                                       }()}),
                                  Chat("HerbsAll", {Say("Luna", "That makes five. Back to Hoka!", "Happy")}),
                                  Chat("HerbsNotYet", {Say("Hoka", "I still need var:Herbs.Left herbs.")}),
                                  Chat("HerbsThanks", {Say("Hoka", "All five! Thank you, Luna.", "Happy")}),
                                  YesNo("InterruptQuest", "Hoka", "You are busy with another task. Drop it?")}));
  for (const char* name : {"Nil", "Atli", "Joe", "Hoka", "Ket"}) {
    ok = ok && write(std::string("Dialogs\\NPCs\\") + name + ".xml", GreetingConversation(name)) &&
         AddGreetingChats(game, name);
  }
  return ok;
}
