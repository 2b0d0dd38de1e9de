// Files of the game flow: the first game mode ("minigame.xml", element "GameDir")
// and the first of the two pause resource lists that every mode change loads
// beside the common list (empty; the main menu's step writes the second, with the
// question boxes).
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

bool BuildGameFlowFiles(const SSampleGame& game) {
  // The game starts in the main menu, as the real game does.
  return WriteGameFile(game.Data(), "minigame.xml", "<GameDir _=\"MainMenu\" />\r\n") &&
         WriteGameFile(game.Data(), "General\\Config\\res_pause_m.xml", WriteResList({}));
}
