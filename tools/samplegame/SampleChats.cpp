// The sample game's chats: "Dialogs\Language\<name>.xml" for every villager (a
// greeting with moods, a narrator line without portrait, an italic thought and three
// answers, one leading to a second chat; "About" and "News"), the options chat
// "ChatOptions.xml" (about, news, the task, a new task, goodbye), and
// the speakers' portraits in every mood ("<Name>_angry" .. "_special", "luna_angry"
// .. "_normal") listed in "Dialogs\Config\res_portraits.xml".
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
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
  CXmlElement news = MakeChat("News");
  if (name == "Oli") {
    // Oli, met in sector 2 by the gate from the village: the inventor who keeps
    // rabbits and rows against Luna on the lake.
    about.Add(MakeSay(name, "I'm Oli! I build inventions, and I keep a hutch of rabbits.", "Happy"));
    about.Add(MakeSay("Luna", "Rabbits? I don't see any.", "Normal"));
    about.Add(MakeSay(name, "They got out again. Erla in the village says she will herd them home.", "Special"));
    news.Add(MakeSay(name, "Isyla races me on the lake. Next time I row faster than you!", "Happy"));
  } else if (name == "Bobo") {
    // Bobo, beside Oli: his kitten climbs too high and he holds the pillow.
    about.Add(MakeSay(name, "Hello, I'm Bobo. My kitten climbs onto everything!", "Happy"));
    about.Add(MakeSay(name, "Then it cannot get down, and I hold a pillow under it.", "Special"));
    news.Add(MakeSay(name, "My kitten is stuck again. Ask Isyla in the village: she knows how to help.", "Normal"));
  } else {
    about.Add(MakeSay(name, "I have lived here all my life.", "Special"));
    news.Add(MakeSay(name, "The river is high this spring.", "Normal"));
  }
  return WriteChatFile({hello, about, news});
}

const char* const kMoods[4] = {"angry", "happy", "normal", "special"};

// A round face in the speaker's colour on a clear ground: eyes, and a mouth that
// frowns (angry), smiles (happy), stays straight (normal) or opens (special).
SArgbImage Portrait(int speaker, int mood) {
  const float hue = speaker * 0.47f;
  const float r = 0.55f + 0.4f * std::sin(hue), g = 0.55f + 0.4f * std::sin(hue + 2.1f),
              b = 0.55f + 0.4f * std::sin(hue + 4.2f);
  return Paint(64, [=](float u, float v) {
    const float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
    if (x * x + y * y > 0.81f)
      return Pack(0, 0, 0, 0);
    const bool eye = std::hypot(std::fabs(x) - 0.32f, y + 0.25f) < 0.1f;
    // v grows downwards: a smile's corners stand higher (smaller y) than its middle.
    const float mouthY = mood == 0 ? 0.35f + 0.3f * x * x : mood == 1 ? 0.48f - 0.3f * x * x : 0.42f;
    const bool mouth = mood == 3 ? std::hypot(x, y - 0.42f) < 0.14f : std::fabs(x) < 0.4f && std::fabs(y - mouthY) < 0.05f;
    if (eye || mouth)
      return Pack(1, 0.1f, 0.08f, 0.08f);
    return Pack(1, r, g, b);
  });
}

bool BuildPortraits(const SSampleGame& game) {
  std::vector<SResEntry> entries;
  auto add = [&](const std::string& name, int speaker, int mood) {
    const std::string file = "Dialogs\\Portraits\\" + name + ".tga";
    entries.push_back({"Texture", name, file, {}});
    return WriteGameFile(game.Data(), file, WriteTga(Portrait(speaker, mood), true));
  };
  for (int speaker = 0; speaker < 12; ++speaker)
    for (int mood = 0; mood < 4; ++mood)
      if (!add(std::string(kVillagers[speaker]) + "_" + kMoods[mood], speaker, mood))
        return false;
  for (int mood = 0; mood < 3; ++mood)
    if (!add(std::string("luna_") + kMoods[mood], 12, mood))
      return false;
  return WriteGameFile(game.Data(), "Dialogs\\Config\\res_portraits.xml", WriteResList(entries));
}

std::string OptionsChat() {
  CXmlElement options = MakeChat("");
  CXmlElement answers = MakeChoices("Luna");
  for (const char* text : {"Tell me about yourself.", "What's new?", "How is my task going?",
                           "Do you have a task for me?", "Goodbye."})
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
  if (!BuildPortraits(game)) {
    std::fprintf(stderr, "samplegame: cannot write the portraits\n");
    return false;
  }
  return true;
}
