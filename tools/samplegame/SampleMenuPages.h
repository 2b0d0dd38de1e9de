// The sample menu's load, save and options pages: their page elements for the
// menu file, the message-box buttons of "Misc", the textures the resource list
// names, and the step writing those pictures, the phrases the pages show and a
// save file with two games saved in the world.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/MenuFileWriter.h"
#include "tools/samplegame/SampleGame.h"

// Page 3: "apply", "aspect" (with its "Switch"), "music" and "sound" (with "Volume").
SMenuPage SampleOptionsPage();
// Page 4 and the "save" entry: header only, the slots are built in code.
SMenuPage SampleLoadPage();
SMenuPage SampleSavePage();
// "ButtonOk", "ButtonRetry" and "ButtonCancel" of the "Misc" entry.
std::vector<SMenuElement> SampleMessageButtons();
// Texture resources of the pages, for the menu's resource list
// ("MainMenu\Textures\<name>.bmp").
std::vector<std::string> SampleMenuPageTextures();
// The message boxes and their buttons ("MainMenu\Textures\<name>.bmp"): the home's
// save menu shows them too, so they go in a list every mode loads.
std::vector<std::string> SampleMessageBoxTextures();

// The pictures, the phrases "empty", "timeplayed", "moons" and "komilevel" in every
// language, and "Halvereen.sav" with slots 0 and 1 saved in "World".
bool BuildMenuPages(const SSampleGame& game);
