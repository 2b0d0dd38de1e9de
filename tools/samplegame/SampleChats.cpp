// The sample game's chats: "Dialogs\Language\<name>.xml" for every villager (a
// greeting with moods, a narrator line without portrait, an italic thought and three
// answers, one leading to a second chat) and the options chat "ChatOptions.xml".
#include <cstdio>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char* const kVillagers[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                    "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};

std::string VillagerChats(const std::string& name) {
  CXmlElement hello = MakeChat("Hello");
  hello.Add(MakeSay(name, "Hello Luna! You have var:Luna.Moons moons.", "Happy"));
  hello.Add(MakeSay("Luna", "Hi " + name + "! Press act:World.Action to talk.", "Normal"));
  hello.Add(MakeSay("Empty", "The wind blows over the village."));
  hello.Add(MakeSay("Luna", "What a lovely day...", "", "italic"));
  hello.Add(MakeSay(name, "What brings you here?", "Angry"));
  CXmlElement answers = MakeChoices("Luna");
  answers.Add(MakeChoice("Just passing by."));
  answers.Add(MakeChoice("Tell me about yourself.", "About"));
  answers.Add(MakeChoice("Goodbye."));
  hello.Add(answers);
  CXmlElement about = MakeChat("About");
  about.Add(MakeSay(name, "I have lived here all my life.", "Special"));
  return WriteChatFile({hello, about});
}

std::string OptionsChat() {
  CXmlElement options = MakeChat("");
  CXmlElement answers = MakeChoices("Luna");
  for (const char* text : {"Talk", "Trade", "Play", "Quest", "Goodbye"})
    answers.Add(MakeChoice(text));
  options.Add(answers);
  return WriteChatFile({options});
}

}  // namespace

bool BuildChats(const SSampleGame& game) {
  for (const char* name : kVillagers) {
    if (!WriteGameFile(game.Data(), std::string("Dialogs\\Language\\") + name + ".xml", VillagerChats(name))) {
      std::fprintf(stderr, "samplegame: cannot write the chats of %s\n", name);
      return false;
    }
  }
  if (!WriteGameFile(game.Data(), "Dialogs\\Language\\ChatOptions.xml", OptionsChat())) {
    std::fprintf(stderr, "samplegame: cannot write ChatOptions.xml\n");
    return false;
  }
  return true;
}
