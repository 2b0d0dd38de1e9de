// Files of the game flow: the first game mode ("minigame.xml", element "GameDir")
// and the two pause resource lists that every mode change loads beside the common
// list. The pause screens have no resources in the sample game yet.
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

bool BuildGameFlowFiles(const SSampleGame& game) {
  // The game starts in the main menu, as the real game does.
  return WriteGameFile(game.Data(), "minigame.xml", "<GameDir _=\"MainMenu\" />\r\n") &&
         WriteGameFile(game.Data(), "General\\Config\\res_pause_m.xml", WriteResList({})) &&
         WriteGameFile(game.Data(), "General\\Config\\res_pause.xml", WriteResList({}));
}
