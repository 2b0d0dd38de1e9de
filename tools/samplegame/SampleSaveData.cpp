// The sample game's perk grid, phrases and an optional save file.
#include "tools/samplegame/SampleSaveData.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/SaveFileWriter.h"
#include "tools/samplegame/SampleLunaHome.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"

namespace {

// Four kinds of perk, three levels each; the first level of "Claws" comes learned.
const char* const kPerkTypeTexts[4] = {"Claws", "Fur", "Wings", "Heart"};

// Perk n (1..12, type by type) is named by the phrase "perk_name_<nn>", the name
// combat looks for; its effects are "perk_effect_<nn>" and, on the last level,
// "perk_extra_<nn>".
std::string PerkId(int type, int level) {
  char id[16];
  std::snprintf(id, sizeof id, "%02d", type * 3 + level + 1);
  return id;
}

std::string PerkFile() {
  std::string text = "<Perks Types=\"4\" Levels=\"3\">\r\n";
  for (int type = 0; type < 4; ++type) {
    text += "  <Type>\r\n";
    for (int level = 0; level < 3; ++level) {
      std::string id = PerkId(type, level);
      text += "    <Perk Name=\"perk_name_" + id + "\" Effect1=\"perk_effect_" + id + "\"";
      if (level == 2)
        text += " Effect2=\"perk_extra_" + id + "\"";
      if (type == 0 && level == 0)
        text += " Learned=\"true\"";
      text += " />\r\n";
    }
    text += "  </Type>\r\n";
  }
  return text + "</Perks>\r\n";
}

std::string Phrase(const std::string& name, const std::string& text) {
  return "  <Phrase Name=\"" + name + "\" Text=\"" + text + "\" />\r\n";
}

std::string PhraseLines() {
  std::string text = Phrase("timeplayed", "Time played");
  text += Phrase("moons", "Moons");
  text += Phrase("komilevel", "Komi level");
  text += CombatPhrases();
  text += QuestLogPhrases();
  text += QuestScriptPhrases();
  for (int type = 0; type < 4; ++type) {
    for (int level = 0; level < 3; ++level) {
      std::string id = PerkId(type, level);
      std::string title = std::string(kPerkTypeTexts[type]) + " " + std::to_string(level + 1);
      text += Phrase("perk_name_" + id, title);
      // Appended piece by piece: GCC 12 takes a short literal + a temporary for an
      // overlapping copy (-Wrestrict).
      std::string effect = "+";
      effect += std::to_string(level + 1);
      effect += " to ";
      effect += kPerkTypeTexts[type];
      text += Phrase("perk_effect_" + id, effect);
      if (level == 2)
        text += Phrase("perk_extra_" + id, "skipme Master skipme of " + std::string(kPerkTypeTexts[type]));
    }
  }
  return text;
}

bool WriteSaveData(const std::string& root, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(root, relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s/%s\n", root.c_str(), relative.c_str());
  return false;
}

// The phrases go into every language's phrase file (made here when an earlier
// step wrote none), beside what the start-up screens put there.
bool WritePhrases(const SSampleGame& game) {
  const std::string lines = PhraseLines();
  for (const char* suffix : kSampleLanguageSuffixes) {
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    if (ReadSampleData(game, file).find("</Phrases>") != std::string::npos) {
      if (!InsertIntoSampleData(game, file, "</Phrases>", lines))
        return false;
    } else if (!WriteSaveData(game.Data(), file, "<Phrases>\r\n" + lines + "</Phrases>\r\n")) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool BuildSaveData(const SSampleGame& game) {
  return WriteSaveData(game.Data(), "World\\Config\\perks.xml", PerkFile()) && WritePhrases(game);
}

namespace {

// How far outside a trigger dummy's reach a visit's save puts Luna: a few steps.
constexpr float kSampleDummyGap = 10;

// Luna's place and look (fx, fy: the way she looks): her position and facing row,
// then the camera's position (behind and above her) and direction. The facing row
// is her rotation's second row, which points behind her (she walks along its
// negative), as the game saves it: the look negated.
void PutLuna(CSaveFileBuilder* builder, int slot, float x, float y, float z, float fx, float fy) {
  const size_t pose = CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_POSITION);
  const float values[12] = {x, y, z, -fx, -fy, 0, x - 150 * fx, y - 150 * fy, z + 60, fx, fy, 0};
  for (int i = 0; i < 12; ++i)
    builder->Float(pose + 4 * static_cast<size_t>(i), values[i]);
}

// The script variables are {name[128], int} records ending at an empty name.
void PutVariables(CSaveFileBuilder* builder, int slot, const std::vector<std::pair<const char*, int>>& variables) {
  size_t at = CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_SCRIPT_VARIABLES);
  for (const auto& [name, value] : variables) {
    builder->Text(at, 128, name);
    builder->Int(at + 128, value);
    at += 132;
  }
  builder->Text(at, 128, "");
}

CSaveFileBuilder SampleSaveFile(int usedSlots, bool everyChapterOpen) {
  CSaveFileBuilder builder;
  // Archery has been played in the saved games: its chapter is open in the menu.
  builder.GameLock(4, false);
  if (everyChapterOpen) {
    for (int game = 0; game < 6; ++game)
      builder.GameLock(game, false);
    for (int tutorial = 0; tutorial < 11; ++tutorial)
      builder.TutorialSeen(tutorial, true);
  }
  for (int slot = 0; slot < usedSlots && slot < 5; ++slot) {
    builder.UsedSlot(slot, 150 + 250 * slot, 35 + 70 * slot, slot, slot > 0);
    builder.Text(CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_MODE_NAME), 32, "World");
    // Saved in sector 1, Luna on the ground south of the villagers, a little further
    // east in each slot, facing the middle of the village with the camera behind
    // and above her: a loaded game shows the villagers ahead.
    const float x = kSampleVillageX - 370.0f + 100.0f * static_cast<float>(slot), y = kSampleVillageY + 460.0f;
    float mx = 0, my = 0;
    SampleVillageMiddle(&mx, &my);
    const float length = std::hypot(mx - x, my - y);
    PutLuna(&builder, slot, x, y, SampleTerrainHeight(x, y), (mx - x) / length, (my - y) / length);
    builder.Int(CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_MODE_STATE), 1);
    // The meditation spots are on, as the world's welcome turns them on in a new game.
    builder.Byte(CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_MEDITATION_SPOTS), 1);
    // Saved after the start conversation: a loaded game walks at once.
    PutVariables(&builder, slot, {{"Other.WorldStart", 1}});
    // Luna carries battle potions: her potion page opens in the first battle.
    // Inventory entries are {name[64], int count}; entries 0 and 1 hold quest items.
    const size_t inventory = CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_INVENTORY);
    const std::pair<const char*, int> potions[] = {{"healthpotion", 2}, {"strengthpotion", 1}};
    for (size_t i = 0; i < 2; ++i) {
      const size_t entry = inventory + (2 + i) * CSaveFileBuilder::SLOT_INVENTORY_ENTRY;
      builder.Text(entry, 64, potions[i].first);
      builder.Int(entry + 64, potions[i].second);
    }
  }
  return builder;
}

}  // namespace

bool WriteSampleSaveFile(const std::string& root, int usedSlots, bool everyChapterOpen) {
  return WriteSaveData(root, "Halvereen.sav", SampleSaveFile(usedSlots, everyChapterOpen).Bytes());
}

const std::vector<SSampleStoryVisit>& SampleStoryVisits() {
  // Isyla's menu: teach, the invention machine, archery, the race, the kitten, not
  // now; Erla's: trade, the arena, a joke, the rabbits, bye; Artus's: the lab, not now.
  static const std::vector<SSampleStoryVisit> kVisits = {
      {"Invent", "Invent", "World", "Isyla", 1},        {"ArrowWorld", "ArrowWorld", "World", "Isyla", 2},
      {"Boat", "Boat", "World", "Isyla", 3},            {"Kitten", "Kitten", "World", "Isyla", 4},
      {"Rabbits", "Rabbits", "World", "Erla", 3},       {"LabClean", "LabClean", "World", "Artus", 0},
      {"HitIt", "HitIt", "World", nullptr, 0},          {"Dressing1", "DressingLuna", "LunaHome", nullptr, 0}};
  return kVisits;
}

const SSampleStoryVisit* FindSampleStoryVisit(const std::string& name) {
  for (const SSampleStoryVisit& visit : SampleStoryVisits())
    if (name == visit.name)
      return &visit;
  return nullptr;
}

bool WriteSampleStoryVisitSave(const std::string& root, int usedSlots, const SSampleStoryVisit& visit) {
  CSaveFileBuilder builder = SampleSaveFile(usedSlots < 1 ? 1 : usedSlots, true);
  const int slot = 0;
  builder.Text(CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_MODE_NAME), 32, visit.mode);
  if (std::string(visit.mode) == "LunaHome") {
    // In her home, west of the wardrobe, facing it, the welcome seen. A dummy acts
    // only once Luna has been out of its reach, so she stands just outside it.
    builder.Int(CSaveFileBuilder::SlotOffset(slot, CSaveFileBuilder::SLOT_MODE_STATE), 0);
    PutLuna(&builder, slot, kSampleWardrobeX - kSampleWardrobeRadius - kSampleDummyGap, kSampleWardrobeY, 0, 1, 0);
    PutVariables(&builder, slot, {{"Other.WorldStart", 1}, {"GameStart.Seen", 1}});
  } else if (visit.villager) {
    // South of the villager, within talking reach, facing north to them.
    const SSampleVillager& v = SampleVillager(visit.villager);
    const float x = v.x, y = v.y - kSampleTalkReach;
    PutLuna(&builder, slot, x, y, SampleTerrainHeight(x, y), 0, 1);
  } else {
    // Just south of the Hit It dummy's reach, facing north to it.
    const float x = kSampleVillageX + kSampleHitItDummyX;
    const float y = kSampleVillageY + kSampleHitItDummyY - kSampleHitItDummyRadius - kSampleDummyGap;
    PutLuna(&builder, slot, x, y, SampleTerrainHeight(x, y), 0, 1);
  }
  return WriteSaveData(root, "Halvereen.sav", builder.Bytes());
}
