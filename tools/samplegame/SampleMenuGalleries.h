// The sample menu's credits, chapters, gallery, characters and tutorials pages and
// the tutorial slide shows: their page elements for the menu file, the slide
// show's header of "Misc", the textures the resource list names, and the step
// writing the pictures, the gallery and credits files, the slide-show folders with
// their titles, the phrases the pages show and the save file's seen tutorials and
// free bonus pictures.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/MenuFileWriter.h"
#include "tools/samplegame/SampleGame.h"

// Pages 1, 5, 7, 8 and 9 of the menu file.
SMenuPage SampleCreditsPage();
SMenuPage SampleChaptersPage();
SMenuPage SampleGalleryPage();
SMenuPage SampleCharactersPage();
SMenuPage SampleTutorialsPage();
// "TutorialHeader" of the "Misc" entry; its texture is a file the show loads itself.
SMenuElement SampleTutorialHeader();
// Texture resources of the pages ("MainMenu\Textures\<name>.bmp").
std::vector<std::string> SampleMenuGalleryTextures();

// Pictures, "characters<suffix>.xml", "bonus.xml", "Credits.xml", the slide-show
// folders and "SlideShow\titles<suffix>.xml" and the phrases.
bool BuildMenuGalleries(const SSampleGame& game);
// Marks four tutorials seen and three bonus pictures free in the save file of the
// folder (the menu galleries show them), with its checksum renewed.
bool MarkSampleSaveFile(const std::string& root);
