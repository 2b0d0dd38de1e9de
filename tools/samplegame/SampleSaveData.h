// Save data of the sample game: the pet's perk grid "World\Config\perks.xml", the
// phrases that the perks and the save-slot descriptions show, and a save file
// "Halvereen.sav" with used slots for trying the load and save pages.
#pragma once
#include <string>
#include <vector>

#include "tools/samplegame/SampleGame.h"

// The perk grid and the phrase file "Dialogs\Phrases\phrases.xml". No save file:
// the game starts from its defaults and writes its own.
bool BuildSaveData(const SSampleGame& game);

// Writes root/"Halvereen.sav" with the first `usedSlots` (0..5) slots used, each
// with its own money, minutes played and pet level, saved in sector 1 after the
// start conversation ("Other.WorldStart" 1). With `everyChapterOpen` every chapter of
// the menu's chapter page is open and every tutorial seen, as after a finished story.
// False when it cannot be written.
bool WriteSampleSaveFile(const std::string& root, int usedSlots, bool everyChapterOpen = false);

// The story's own ways into the mini-games, each from a place a save can put Luna
// at: within talking reach of a villager whose menu offers the game (the talk
// starts as the game loads; `answer` is the menu's answer that plays it), or a few
// steps short of a trigger dummy of the game (walked onto, Select there plays it) in
// the world or in her home.
struct SSampleStoryVisit {
  const char* name;      // the mini-game's chapter name on the menu's chapter page
  const char* miniGame;  // the game mode the visit starts
  const char* mode;      // where Luna is: "World" or "LunaHome"
  const char* villager;  // whose menu offers it, or null for a trigger dummy
  int answer;            // the menu's answer (from 0) that plays it
};
const std::vector<SSampleStoryVisit>& SampleStoryVisits();
// The visit of that name, or null.
const SSampleStoryVisit* FindSampleStoryVisit(const std::string& name);

// As WriteSampleSaveFile(root, usedSlots, true), with slot 1 saved where `visit`
// starts: loaded from the load page, a few keys (Select through the talk, Down to
// the answer; or a few steps ahead and Select) start the mini-game.
bool WriteSampleStoryVisitSave(const std::string& root, int usedSlots, const SSampleStoryVisit& visit);
