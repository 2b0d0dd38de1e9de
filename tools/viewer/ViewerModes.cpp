// The viewer's modes. Each mode lives in its own file; add its line here.
#include "tools/viewer/Viewer.h"
#include "tools/viewer/ViewerAnim.h"
#include "tools/viewer/ViewerBattleGui.h"
#include "tools/viewer/ViewerBoat.h"
#include "tools/viewer/ViewerArena.h"
#include "tools/viewer/ViewerChat.h"
#include "tools/viewer/ViewerCreatures.h"
#include "tools/viewer/ViewerDressing.h"
#include "tools/viewer/ViewerCubes.h"
#include "tools/viewer/ViewerFlight.h"
#include "tools/viewer/ViewerLevel.h"
#include "tools/viewer/ViewerLevelEffects.h"
#include "tools/viewer/ViewerLilies.h"
#include "tools/viewer/ViewerLuna.h"
#include "tools/viewer/ViewerMeadow.h"
#include "tools/viewer/ViewerMeditation.h"
#include "tools/viewer/ViewerEffects.h"
#include "tools/viewer/ViewerFighter.h"
#include "tools/viewer/ViewerGirl.h"
#include "tools/viewer/ViewerGrid.h"
#include "tools/viewer/ViewerHitIt.h"
#include "tools/viewer/ViewerScope.h"
#include "tools/viewer/ViewerTrade.h"
#include "tools/viewer/ViewerHelpFx.h"
#include "tools/viewer/ViewerModel.h"
#include "tools/viewer/ViewerParticles.h"
#include "tools/viewer/ViewerPause.h"
#include "tools/viewer/ViewerPath.h"
#include "tools/viewer/ViewerPlasmaBall.h"
#include "tools/viewer/ViewerRiver.h"
#include "tools/viewer/ViewerQuestLog.h"
#include "tools/viewer/ViewerRiverGirl.h"
#include "tools/viewer/ViewerScene.h"
#include "tools/viewer/ViewerSky.h"
#include "tools/viewer/ViewerStrike.h"
#include "tools/viewer/ViewerTestScene.h"
#include "tools/viewer/ViewerText.h"
#include "tools/viewer/ViewerLab.h"
#include "tools/viewer/ViewerKitten.h"
#include "tools/viewer/ViewerWidgets.h"

// Holds the table that ties each mode's name to its help text and to the function that opens it,
// and looks modes up in it. The table is built on the first call and lives until the program ends,
// so every caller shares the same rows and may keep pointers to them. Building it only stores
// function addresses; no data is loaded until a row's function is called with the user's argument.
// That function checks the argument itself and can return null, as the meditation and path modes
// do. The example in brackets at the end of a help text should be kept in step with what the
// function accepts.
const std::vector<SViewerMode>& ViewerModes() {
  static const std::vector<SViewerMode> modes = {
      {"model", "a model path under the data folder, without \".bmo\" (Props\\Crate)", OpenViewerModel},
      {"anim",
       "a model and a \".ban\" file under the data folder, and the time in seconds: "
       "MODEL,ANIMATION[,SECONDS] (Characters\\Figure\\Figure,Characters\\Figure\\Figure_Walk.ban,0.25)",
       OpenViewerAnim},
      {"resanim",
       "a resource list under the data folder, a Model and an Anim resource it names, and the time in "
       "seconds: LIST,MODEL,ANIMATION[,SECONDS] (General\\Config\\res.xml,figure,figure_walk,0.25)",
       OpenViewerResAnim},
      {"particles",
       "a particle file and, optionally, a spline it follows: PARTICLES[,SPLINE] "
       "(Particles\\fire.ptd,Particles\\Fx_Spline.spl)",
       OpenViewerParticles},
      {"effects", "a small effect and the seconds after its start: NAME[,SECONDS] (smoke,2.5); NAME is tv, tint, flash, feathers, shadow, smoke, wake, turbulence, splash or lightning", OpenViewerEffects},
      {"lilies", "the rowing race's lake with its twelve lilies laid out, from above, and the layout's seed: [SEED] (1)",
       OpenViewerLilies},
      {"boat", "Luna's boat rowed on the race's lake by a key script of KEYS:SECONDS steps, l r forward, L R backward, - none (lr:3,l:1.5,-:2)",
       OpenViewerBoat},
      {"path", "a path file under the data folder, seen from above (World\\Models\\S1_path.bpa)", OpenViewerPath},
      {"text", "a font under the data folder, a blank and the text (Fonts\\hel.fnt Hello)", OpenViewerText},
      {"flight", "the test scene's resource list and a console font: LIST[,FONT] (General\\Config\\testscene.xml)",
       OpenViewerFlight},
      {"level",
       "a resource list and a level file: LIST,LEVEL (General\\Config\\samplelevel.xml,World\\Levels\\SampleLevel.txt)",
       OpenViewerLevel},
      {"scene", "a \".bsc\" scene file under the data folder (World\\Terrain\\sector1l2.bsc)", OpenViewerScene},
      {"fighter", "a monster kind 0..9 and seconds into a strike of the pet on it: KIND[,SECONDS] (0,2.5)", OpenViewerFighter},
      {"strike", "a strike kind (quick, strong, mega), outcome 0..4 and seconds after its start, optionally two points: KIND,OUTCOME,SECONDS[,X1,Y1,Z1,X2,Y2,Z2] (mega,0,2.2)", OpenViewerStrike},
      {"terrain", "a terrain \".bsc\" file, read with its \"_1.bsc\" companion (World\\Terrain\\sector1l1.bsc)",
       OpenViewerTerrain},
      {"testscene", "the test scene's resource list (General\\Config\\testscene.xml)", OpenViewerTestScene},
      {"chat", "a chat file's name and a chat id, played with scripted presses: NAME,ID (Joe,Hello)", OpenViewerChat},
      {"girl", "\"keys\" for the World keys, or scripted axes SIDE,FORWARD,SECONDS with R (run) and J (jump) between them (0,-1,1.5,R,1,0,1,J,0,0,0.4)", OpenViewerGirl},
      {"creatures", "a resource list and a sector scene: LIST,SECTOR (World\\Config\\res_creatures.xml,World\\Levels\\Creatures.txt)", OpenViewerCreatures},
      {"meditation", "Luna's fill 0..1 of the meditation bar and the seconds the sample's spot has run: PROGRESS[,SECONDS] (0.6,2)", OpenViewerMeditation},
      {"rivergirl", "river commands M<metres>, T<radians>, J<x>:<y>, B, F<dir>, S<dir>, optionally @<seconds>: (M1,J0:-60,B)", OpenViewerRiverGirl},
      {"leveleffects", "a resource list and a level file whose dummies lay out birds, clouds, pears, seeds and leaves: LIST,LEVEL (General\\Config\\leveleffects.xml,World\\Levels\\EffectsLevel.txt)", OpenViewerLevelEffects},
      {"grid", "a trader's name and optionally the seconds the grids have run: TRADER[,SECONDS] (Joe,2.5)", OpenViewerGrid},
      {"trade", "the trade screen beside a trader, or \"card\" for Luna's own with the pet card, and the seconds it has run: TRADER[,SECONDS] (Joe,1)", OpenViewerTrade},
      {"questlog", "the minimap with marks, the quest log window on a page, or a notice: map, quests, missions or notice", OpenViewerQuestLog},
      {"luna", "Luna dressed, with her dust and gauge, on scripted axes SIDE,FORWARD,SECONDS with R and J (0,-1,1.5,R,0,-1,1)", OpenViewerLuna},
      {"sky", "yaw and pitch of the view in degrees, pitch -89..89: YAW,PITCH (30,10)", OpenViewerSky},
      {"pause", "a pause file and the highlighted choice: FILE[,SELECTION] (World\\Config\\pause.xml,1)", OpenViewerPause},
      {"arena", "an arena, small or sky, and optionally the battle camera's preset view 1..5: KIND[,VIEW] (small,5)", OpenViewerArena},
      {"river", "the sector-6 river crossing SECONDS after Luna steps onto it (8), or \"keys\" to cross with the River keys", OpenViewerRiver},
      {"plasmaball", "a resource list, a sector with teleport groups, seconds and 1 for Luna at ball 0: LIST,SECTOR[,SECONDS[,SWALLOW]] (World\\Config\\res_plasmaballs.xml,World\\Levels\\PlasmaBalls.txt,2)", OpenViewerPlasmaBall},
      {"helpfx", "a support action's slot 0..12 and seconds after its effect started: SLOT[,SECONDS] (5,1.2)", OpenViewerHelpFx},
      {"dressing", "seconds into Luna putting on an item, and the item: SECONDS[,GROUP,STYLE] (0.16,1,1); GROUP 0 accessories, 1 top, 2 bottom, 3 shoes, STYLE 0..3", OpenViewerDressing},
      {"widgets", "a mini-game interface piece and the seconds after its start: NAME[,SECONDS] (burst,0.3); NAME is final, hiscore, digits, popup, burst, whirl, sheet, clock, shadow, flytext, glowbar, energy or letterbox", OpenViewerWidgets},
      {"lab", "a lab of the lab cleaning game and the seconds after its setup, the nearest row cleaned: LEVEL[,SECONDS] (1,6.1)", OpenViewerLab},
      {"hitit", "Luna with the bat and the robot SECONDS into a scripted hit (1.9)", OpenViewerHitIt},
      {"cubes", "the invention game's cube grids of a level 1..5 turned by radians about the vertical: LEVEL[,TURN] (5,0.6)", OpenViewerCubes},
      {"scope", "archery's aiming scope over a test frame at an aim X,Y, x -100..100, y -50..50 (0,0)", OpenViewerScope},
      {"battlegui", "the battle interface at seconds after its opening began, in the world (0) or the arena (1), against a monster kind 0..8: SECONDS[,MODE[,ENEMY]] (2.5,1,7)", OpenViewerBattleGui},
      {"kitten-track", "the kitten game's track SECONDS after the train set off (4)", OpenViewerKittenTrack},
      {"meadow", "the lost rabbits' meadow with its ponds, the eight rabbits and Luna, SECONDS into play (0)", OpenViewerMeadow},
      {"pillows", "a pillow thrown with the van VANTIME seconds from the centre, SECONDS later: VANTIME[,SECONDS] (1.3,1.5)", OpenViewerPillows},
  };
  // Returning a reference is sound only because the vector is static. It is const as well, so no
  // row can move or be added later, and an address taken by FindViewerMode stays good.
  return modes;
}

// Matches the whole name and its case: "meadow" finds its row, while "Meadow" and "mead" find
// nothing. The rows are tried in table order, so if two shared a name the second could not be
// reached; a new mode needs a name of its own. The result belongs to the table and must not be
// deleted.
const SViewerMode* FindViewerMode(const std::string& name) {
  // The loop variable has to stay a reference. With a copy, the address returned below would be
  // that of a local which is gone as soon as the function returns.
  for (const SViewerMode& mode : ViewerModes())
    if (name == mode.name)
      return &mode;
  // An unknown or empty name ends here, so the caller has to test for null before it uses the row.
  return nullptr;
}
