// The sample game's conversations: "Dialogs\NPCs\<name>.xml" for the twelve
// villagers and the seven special conversations. Each villager counts the talks in
// "<name>.Talks", remembers the first meeting in "<name>.Met" and, once its mood
// variable is high, sets "<name>.Friend"; the special ones mark that they ran and
// end with an Interrupt.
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

std::string VillagerConversation(const std::string& name) {
  // First meeting, then a friendly talk when the mood is high, else a plain one.
  CXmlElement firstMeeting = MakeIf(
      {{Block("Conditions", {MakeLine("Test", name + ".Met eq 0")}),
        Block("Actions", {MakeLine("Execute", name + ".Met = 1"), MakeLine("Execute", name + ".Talks += 1")})}},
      nullptr);
  CXmlElement plain = Block("Else", {MakeLine("Execute", name + ".Talks += 1")});
  CXmlElement later = MakeIf(
      {{Block("Conditions", {MakeLine("Test", name + ".Mood ge 50")}),
        Block("Actions", {MakeLine("Execute", name + ".Talks += 1"), MakeLine("Execute", name + ".Friend = 1")})}},
      &plain);
  return WriteConversationFile({firstMeeting, later});
}

std::string SpecialConversation(const std::string& name) {
  CXmlElement run = Block("Else", {MakeLine("Execute", name + ".Seen += 1"), CXmlElement("Interrupt")});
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
