// The sample menu's load, save and options pages: their page elements for the
// menu file, the message-box buttons of "Misc", the textures the resource list
// names, and the step writing those pictures, the phrases the pages show and a
// save file with two games saved in the world.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/ImageFiles.h"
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

// The chapter page's header picture (512 x 128, "MainMenu\Textures\Header_Chapters"):
// the page's name in large letters from row kSampleChaptersTitleTop, what it holds
// in smaller ones under it. The hi-score screen draws the same header wherever it
// shows, after a chapter's game too, where the words still say what the table is.
SArgbImage SampleChaptersHeader();
constexpr const char* kSampleChaptersTitle = "CHAPTERS";
constexpr const char* kSampleChaptersUnder = "and their best scores";
constexpr int kSampleChaptersTitleTop = 22;

// The pictures, the phrases "empty", "timeplayed", "moons" and "komilevel" in every
// language, and "Halvereen.sav" with slots 0 and 1 saved in "World".
bool BuildMenuPages(const SSampleGame& game);
