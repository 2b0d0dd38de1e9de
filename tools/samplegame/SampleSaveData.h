// Save data of the sample game: the pet's perk grid "World\Config\perks.xml", the
// phrases that the perks and the save-slot descriptions show, and a save file
// "Halvereen.sav" with used slots for trying the load and save pages.
#pragma once
#include <string>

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
