// The sample game's dialog menus: the traders and teachers offer their services.
//
//   Dialogs\NPCs\Matt.xml    trade, the curses to learn, a submenu of stories (open
//                            from the second talk on), a weather chat that loops back,
//                            and goodbye (Return, then a farewell chat)
//   Dialogs\NPCs\Isyla.xml   the heroine's attack skills to learn, the invention machine
//                            (a Play item), a round of archery (a Play statement whose
//                            Won branch, at MinScore 0, thanks her after any game), a
//                            rowing race (each race raises "SpeedBoatGP.PlayCount"),
//                            and leave (exit)
//   Dialogs\NPCs\Joe.xml     his greeting, then trade, the pet's attacks to learn, two
//                            pet perks, a game of Hit It, and leave
//   Dialogs\NPCs\Erla.xml    trade, a fight in the arena (greeted the first time, then
//                            the arena battle), a joke that loops back, Oli's lost
//                            rabbits to herd home (a Play item), and goodbye
//   their chats, appended to "Dialogs\Language\<name>.xml"
//   the skills' display names "skill_<name>", appended to every phrase file
//   World\Config\npctradelearnquestrequirementsrepository.xml
// Runs after the conversations, chats, quests and phrase files it extends.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/RequirementsFiles.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char* const kCurses[] = {"infernalweakness", "blindingfog", "stinkyswamp", "tribalcurse"};
const char* const kAttackSkills[] = {"fireclaws", "stoneskin", "windstroke", "heroicmotivation"};
const char* const kPetAttacks[] = {"fast", "strong", "mega"};
const std::pair<const char*, const char*> kSkillNames[] = {
    {"infernalweakness", "Infernal weakness"}, {"blindingfog", "Blinding fog"}, {"stinkyswamp", "Stinky swamp"},
    {"tribalcurse", "Tribal curse"},           {"fireclaws", "Fire claws"},     {"stoneskin", "Stone skin"},
    {"windstroke", "Wind stroke"},             {"heroicmotivation", "Heroic motivation"},
    {"fast", "Fast attack"},                   {"strong", "Strong attack"},     {"mega", "Mega attack"}};

CXmlElement Block(const std::string& tag, const std::vector<CXmlElement>& children) {
  CXmlElement block(tag);
  for (const CXmlElement& child : children)
    block.Add(child);
  return block;
}
CXmlElement Show(const std::string& chat) { return CXmlElement("Show").Set("Dialog", chat); }
CXmlElement Exit(const std::string& option) { return CXmlElement("Exit").Set("Option", option); }
CXmlElement Menu(const std::string& dialog, const std::vector<CXmlElement>& items) {
  CXmlElement menu = Block("Menu", items);
  menu.Set("Dialog", dialog);
  return menu;
}
// A standard item greeted by `first` and refused below `mood` with `grumpy`.
CXmlElement Item(const std::string& tag, const std::string& first, const std::string& grumpy, int mood) {
  CXmlElement item(tag);
  item.Set("FirstTime", first);
  item.Add(CXmlElement("BadMood").Set("Dialog", grumpy).Set("Mood", mood));
  return item;
}
CXmlElement Learn(const std::string& dialog, const std::vector<const char*>& skills, int mood) {
  CXmlElement learn = Item("Learn", "LearnFirst", "LearnGrumpy", mood);
  CXmlElement& menu = learn.Add("Menu");
  menu.Set("Dialog", dialog).Set("Cost", "LearnCost").Set("Limit", "LearnLimit").Set("NoMoney", "LearnNoMoney");
  for (const char* skill : skills)
    menu.Add("Skill").Set("Name", skill).Set("NiceName", std::string("skill_") + skill);
  return learn;
}
CXmlElement Perk(const std::string& name) {
  return CXmlElement("Perk")
      .Set("Name", name)
      .Set("ConfirmDialog", "PerkConfirm")
      .Set("RepeatDialog", "PerkRepeat")
      .Set("NoLevelsDialog", "PerkNoLevels")
      .Set("NoPerksDialog", "PerkNoPerks");
}
std::string Conversation(const std::vector<CXmlElement>& statements) {
  CXmlElement run = Block("Else", statements);
  return WriteConversationFile({MakeIf({}, &run)});
}

CXmlElement Chat(const std::string& id, const std::string& actor, const std::string& text,
                 const std::string& mood = "Normal") {
  CXmlElement chat = MakeChat(id);
  chat.Add(MakeSay(actor, text, mood));
  return chat;
}
// A chat ending in answers; an empty question starts with the answers.
CXmlElement Ask(const std::string& id, const std::string& actor, const std::string& question,
                const std::vector<std::string>& answers) {
  CXmlElement chat = MakeChat(id);
  if (!question.empty())
    chat.Add(MakeSay(actor, question));
  CXmlElement list = MakeChoices("Luna");
  for (const std::string& answer : answers)
    list.Add(MakeChoice(answer));
  chat.Add(list);
  return chat;
}
std::vector<std::string> SkillAnswers(const std::vector<const char*>& skills) {
  std::vector<std::string> answers;
  for (const char* skill : skills)
    for (const auto& [name, text] : kSkillNames)
      if (std::string(name) == skill)
        answers.push_back(text);
  answers.push_back("Nothing today.");
  return answers;
}
// The chats every trader and teacher shares.
std::vector<CXmlElement> ServiceChats(const std::string& npc) {
  return {Chat("TradeFirst", npc, "Have a look at my goods, Luna. Everything is fairly priced!", "Happy"),
          Chat("TradeGrumpy", npc, "I do not trade with you today.", "Angry"),
          Chat("LearnFirst", npc, "I can teach you, if you can pay for it."),
          Chat("LearnGrumpy", npc, "Come back when I am in a better mood.", "Angry"),
          Ask("LearnCost", npc, "var:CurrentSpell.NiceName for var:CurrentSpell.Price moons?", {"Yes", "No"}),
          Chat("LearnLimit", npc, "You know all I can teach about var:CurrentSpell.NiceName."),
          Chat("LearnNoMoney", npc, "var:CurrentSpell.NiceName costs var:CurrentSpell.Price moons. Come back later.")};
}

bool AddChats(const SSampleGame& game, const std::string& npc, const std::vector<CXmlElement>& chats) {
  std::string text;
  for (const CXmlElement& chat : chats)
    text += chat.Write(false, 1);
  return InsertIntoSampleData(game, "Dialogs\\Language\\" + npc + ".xml", "</Dialogs>", text);
}

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
  return false;
}

bool BuildMatt(const SSampleGame& game) {
  const std::vector<const char*> curses(std::begin(kCurses), std::end(kCurses));
  CXmlElement stories("Menu2");
  stories.Set("SuccessDialog", "StoriesYes").Set("FailDialog", "StoriesNo");
  stories.Add(Block("Conditions", {MakeLine("Test", "Matt.Talks ge 2")}));
  stories.Add(Menu("Stories", {Block("Action", {Show("StoryVillage"), Exit("Loop")}),
                               Block("Action", {Show("StoryTower")}), Exit("Return")}));
  const std::string conversation = Conversation(
      {MakeLine("Execute", "Matt.Talks += 1"),
       Menu("MattMenu", {Item("Trade", "TradeFirst", "TradeGrumpy", 30), Learn("MattCurses", curses, 40), stories,
                         Block("Action", {Show("Weather"), Exit("Loop")}), Exit("Return")}),
       Show("MattBye")});
  std::vector<CXmlElement> chats = ServiceChats("Matt");
  chats.push_back(Ask("MattMenu", "Matt", "What can I do for you?",
                      {"Let us trade.", "Teach me a curse.", "Tell me a story.", "Nice weather today.", "Goodbye."}));
  chats.push_back(Ask("MattCurses", "Matt", "Which curse?", SkillAnswers(curses)));
  chats.push_back(Chat("StoriesYes", "Matt", "Since you keep coming back, sit down and listen.", "Happy"));
  chats.push_back(Chat("StoriesNo", "Matt", "I tell stories only to friends. Talk to me again some time."));
  chats.push_back(Ask("Stories", "Matt", "", {"The village.", "The old tower.", "Enough stories."}));
  chats.push_back(Chat("StoryVillage", "Matt", "The village was built by the river long ago."));
  chats.push_back(Chat("StoryTower", "Matt", "Nobody knows who built the tower.", "Special"));
  chats.push_back(Chat("Weather", "Matt", "The wind comes from the hills. Rain tomorrow."));
  chats.push_back(Chat("MattBye", "Matt", "Take care, Luna!", "Happy"));
  return Write(game, "Dialogs\\NPCs\\Matt.xml", conversation) && AddChats(game, "Matt", chats);
}

bool BuildIsyla(const SSampleGame& game) {
  const std::vector<const char*> skills(std::begin(kAttackSkills), std::end(kAttackSkills));
  // Her games: the invention machine (a Play item: she may be too grumpy); a round
  // of archery, which records no result, so every game ends on the Won branch; the
  // rowing race, every race raising the count that tells the story race from the
  // later ones; and Bobo's kitten game, which she looks after (a Play item too).
  CXmlElement play = Item("Play", "PlayFirst", "PlayGrumpy", 20);
  play.Set("MiniGame", "Invent");
  CXmlElement archery("Play");
  archery.Set("MiniGame", "ArrowWorld").Set("MinScore", 0);
  archery.Add(Block("Won", {Show("IsylaArcheryWon")}));
  CXmlElement race("Play");
  race.Set("MiniGame", "Boat");
  for (const char* branch : {"Won", "Lost"})
    race.Add(Block(branch, {MakeLine("Execute", "SpeedBoatGP.PlayCount += 1")}));
  CXmlElement kitten = Item("Play", "KittenFirst", "KittenGrumpy", 10);
  kitten.Set("MiniGame", "Kitten");
  const std::string conversation = Conversation({Menu(
      "IsylaMenu", {Learn("IsylaSkills", skills, 50), play, Block("Action", {archery}),
                    Block("Action", {race, Exit("Return")}), kitten, Exit("exit")})});
  std::vector<CXmlElement> chats = ServiceChats("Isyla");
  chats.push_back(Ask("IsylaMenu", "Isyla", "Do you want to learn to fight, or to play?",
                      {"Teach me.", "Let me try your invention machine.", "A round of archery!",
                       "Race me on the lake.", "Let us save the kitten.", "Not now."}));
  // Every round comes back on this branch, a round below its mark too: her words
  // fit both.
  chats.push_back(Chat("IsylaArcheryWon", "Isyla", "Every arrow steadies the hand. Shoot again soon, Luna!", "Happy"));
  chats.push_back(Chat("KittenFirst", "Isyla", "Bobo's kitten is stuck on its tower. Help him!", "Happy"));
  chats.push_back(Chat("KittenGrumpy", "Isyla", "Not now, Luna.", "Angry"));
  chats.push_back(Ask("IsylaSkills", "Isyla", "Which skill?", SkillAnswers(skills)));
  chats.push_back(Chat("PlayFirst", "Isyla", "Build the shape in the other glass, cube by cube!", "Happy"));
  chats.push_back(Chat("PlayGrumpy", "Isyla", "The machine is resting today.", "Angry"));
  return Write(game, "Dialogs\\NPCs\\Isyla.xml", conversation) && AddChats(game, "Isyla", chats);
}

bool BuildJoe(const SSampleGame& game) {
  const std::vector<const char*> attacks(std::begin(kPetAttacks), std::end(kPetAttacks));
  CXmlElement play = Item("Play", "PlayFirst", "PlayGrumpy", 50);
  play.Set("MiniGame", "HitIt");
  const std::string conversation = Conversation(
      {CXmlElement("Greet").Set("Intro", "Intro").Set("LongHi", "LongHi").Set("FastHi", "FastHi"),
       MakeLine("Execute", "Joe.Talks += 1"),
       Menu("JoeMenu", {Item("Trade", "TradeFirst", "TradeGrumpy", 20), Learn("JoeAttacks", attacks, 30),
                        Perk("perk_name_02"), Perk("perk_name_04"), play, Exit("exit")})});
  std::vector<CXmlElement> chats = ServiceChats("Joe");
  chats.push_back(Ask("JoeMenu", "Joe", "Food, training or a game?",
                      {"Let us trade.", "Train Komi's attacks.", "Teach Komi: Claws 2.", "Teach Komi: Fur 1.",
                       "Let us play Hit It.", "Bye."}));
  chats.push_back(Ask("JoeAttacks", "Joe", "Which attack?", SkillAnswers(attacks)));
  chats.push_back(Ask("PerkConfirm", "Joe", "Shall Komi learn it?", {"Yes", "No"}));
  chats.push_back(Chat("PerkRepeat", "Joe", "Well done, Komi! There is more to learn.", "Happy"));
  chats.push_back(Chat("PerkNoLevels", "Joe", "Komi needs to grow before the next perk."));
  chats.push_back(Chat("PerkNoPerks", "Joe", "Komi knows every perk I can teach.", "Special"));
  chats.push_back(Chat("PlayFirst", "Joe", "Hit the robot as often as you can!", "Happy"));
  chats.push_back(Chat("PlayGrumpy", "Joe", "I am in no mood for games.", "Angry"));
  return Write(game, "Dialogs\\NPCs\\Joe.xml", conversation) && AddChats(game, "Joe", chats);
}

bool BuildErla(const SSampleGame& game) {
  CXmlElement arena = Item("Play", "PlayFirst", "PlayGrumpy", 10);
  arena.Set("MiniGame", "CombatInArena");
  // The rabbits come after the joke: the first three answers keep their places,
  // goodbye stays the last.
  CXmlElement rabbits = Item("Play", "RabbitsFirst", "RabbitsGrumpy", 10);
  rabbits.Set("MiniGame", "Rabbits");
  const std::string conversation =
      Conversation({Menu("ErlaMenu", {Item("Trade", "TradeFirst", "TradeGrumpy", 10), arena,
                                      Block("Action", {Show("ErlaJoke"), Exit("Loop")}), rabbits, Exit("Return")})});
  std::vector<CXmlElement> chats = ServiceChats("Erla");
  chats.push_back(Ask("ErlaMenu", "Erla", "Potions, books, old coins!",
                      {"Let us trade.", "Komi wants a fight in the arena.", "Tell me a joke.",
                       "I will herd Oli's rabbits home.", "Bye."}));
  chats.push_back(Chat("RabbitsFirst", "Erla", "Walk behind them and they hop away from you. Into the house!",
                       "Happy"));
  chats.push_back(Chat("RabbitsGrumpy", "Erla", "Oli's rabbits can wait.", "Angry"));
  chats.push_back(Chat("ErlaJoke", "Erla", "Why did the potion blush? It saw the salad dressing!", "Happy"));
  chats.push_back(Chat("PlayFirst", "Erla", "The arena is open. Into the ring, Komi!", "Happy"));
  chats.push_back(Chat("PlayGrumpy", "Erla", "No fights today.", "Angry"));
  return Write(game, "Dialogs\\NPCs\\Erla.xml", conversation) && AddChats(game, "Erla", chats);
}

bool AddSkillPhrases(const SSampleGame& game) {
  std::string phrases;
  for (const auto& [name, text] : kSkillNames)
    phrases += std::string("  <Phrase Name=\"skill_") + name + "\" Text=\"" + text + "\" />\r\n";
  for (const char* suffix : {"", "_FR", "_ES", "_IT", "_DE", "_RU"}) {
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    if (ReadSampleData(game, file).empty())
      continue;
    if (!InsertIntoSampleData(game, file, "</Phrases>", phrases))
      return false;
  }
  return true;
}

std::string Requirements() {
  std::vector<SNPCRequirementsDesc> npcs = {
      {"Matt", SServiceDesc{true, "40"}, SServiceDesc{true, "30"}, std::nullopt},
      {"Isyla", SServiceDesc{true, "50"}, std::nullopt, std::nullopt},
      {"Joe", SServiceDesc{true, "30"}, SServiceDesc{true, "20"}, std::vector<std::string>{"Flowers"}},
      {"Erla", std::nullopt, SServiceDesc{true, "10"}, std::nullopt},
      {"Hoka", std::nullopt, SServiceDesc{false, "10"}, std::vector<std::string>{"Herbs"}},
  };
  return WriteNPCRequirementsFile(npcs);
}

}  // namespace

bool BuildMenus(const SSampleGame& game) {
  return BuildMatt(game) && BuildIsyla(game) && BuildJoe(game) && BuildErla(game) && AddSkillPhrases(game) &&
         Write(game, "World\\Config\\npctradelearnquestrequirementsrepository.xml", Requirements());
}
