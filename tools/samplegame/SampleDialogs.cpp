// The sample game's conversations: "Dialogs\NPCs\<name>.xml" for the twelve
// villagers and the seven special conversations. Each villager counts the talks in
// "<name>.Talks", remembers the first meeting (where it tells about itself) in "<name>.Met" and, once its mood
// variable is high, sets "<name>.Friend"; Ailo then shows the options chat. The
// special ones mark that they ran and end with an Interrupt.
#include "tools/samplegame/SampleGame.h"

#include <cstdio>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlWriter.h"

namespace {

const char* const kVillagers[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                    "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};
const char* const kSpecials[7] = {"Komi", "GameStart", "WorldStart", "Spirit",
                                  "UltimateLoser", "UltimateLoser2", "KittenBobo"};

CXmlElement Block(const char* tag, std::initializer_list<CXmlElement> children) {
  CXmlElement block(tag);
  for (const CXmlElement& child : children)
    block.Add(child);
  return block;
}

// The options chat of "ChatOptions.xml": tell about yourself (the "About" chat),
// what's new (the "News" chat, then the options again), how the task goes, a new
// task (both offered only when a quest can go on or start here), goodbye.
CXmlElement ChatOptions(const std::string& name) {
  CXmlElement options("ShowChatOptions");
  const char* const tests[5] = {nullptr, nullptr, "ContinueQuest", "StartQuest", nullptr};
  for (const char* test : tests) {
    CXmlElement& conditions = options.Add("Conditions");
    if (test)
      conditions.Add(MakeLine("Test", test));
  }
  options.Add(Block("Actions", {CXmlElement("Show").Set("Dialog", "About"), MakeLine("Execute", name + ".Stories += 1")}));
  options.Add(Block("Actions", {CXmlElement("Show").Set("Dialog", "News"), MakeLine("Execute", name + ".News += 1")}));
  options.Add(Block("Actions", {CXmlElement("CheckQuests")}));
  options.Add(Block("Actions", {CXmlElement("CheckQuests")}));
  options.Add(Block("Actions", {}));
  return options;
}

std::string VillagerConversation(const std::string& name) {
  // First meeting, then a friendly talk when the mood is high, else a plain one;
  // Ailo's later talks go on with the options chat.
  const bool options = name == "Ailo";
  // The first meeting says who the villager is, so that it is seen to be a talk.
  CXmlElement firstMeeting = MakeIf(
      {{Block("Conditions", {MakeLine("Test", name + ".Met eq 0")}),
        Block("Actions", {CXmlElement("Show").Set("Dialog", "About"), MakeLine("Execute", name + ".Met = 1"),
                          MakeLine("Execute", name + ".Talks += 1")})}},
      nullptr);
  CXmlElement plain = Block("Else", {MakeLine("Execute", name + ".Talks += 1")});
  CXmlElement friendly =
      Block("Actions", {MakeLine("Execute", name + ".Talks += 1"), MakeLine("Execute", name + ".Friend = 1")});
  // Oli and Bobo, met on the way into sector 2, have news at every later talk.
  if (name == "Oli" || name == "Bobo") {
    plain.Add(CXmlElement("Show").Set("Dialog", "News"));
    friendly.Add(CXmlElement("Show").Set("Dialog", "News"));
  }
  if (options) {
    plain.Add(ChatOptions(name));
    friendly.Add(ChatOptions(name));
  }
  CXmlElement later =
      MakeIf({{Block("Conditions", {MakeLine("Test", name + ".Mood ge 50")}), friendly}}, &plain);
  return WriteConversationFile({firstMeeting, later});
}

std::string SpecialConversation(const std::string& name) {
  CXmlElement run = Block("Else", {MakeLine("Execute", name + ".Seen += 1")});
  // The world's welcome turns the plasma balls and the meditation spots on: a new
  // game meets its battles and can meditate.
  if (name == "WorldStart") {
    run.Add("MonsterSwitch");
    run.Add("BoringGame");
  }
  run.Add("Interrupt");
  // The child form, which the game reads as well.
  return WriteConversationFile({MakeIf({}, &run)}, true);
}

}  // namespace

bool BuildDialogs(const SSampleGame& game) {
  for (const char* name : kVillagers) {
    if (!WriteGameFile(game.Data(), std::string("Dialogs\\NPCs\\") + name + ".xml", VillagerConversation(name))) {
      std::fprintf(stderr, "samplegame: cannot write the conversation of %s\n", name);
      return false;
    }
  }
  for (const char* name : kSpecials) {
    if (!WriteGameFile(game.Data(), std::string("Dialogs\\NPCs\\") + name + ".xml", SpecialConversation(name))) {
      std::fprintf(stderr, "samplegame: cannot write the conversation %s\n", name);
      return false;
    }
  }
  return true;
}
