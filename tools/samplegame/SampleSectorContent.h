// The sample world's sector content: the shared sensors file with a sensor pair for
// every two neighbouring sectors (at their border where their squares touch, else
// on rings around the two middles) and the water dummies of sector 2, the
// ambient loops of the sound zones, and the "teleport" glow texture.
//
//   World\Levels\sensors.blv         "LoadSensor"/"SpawnPos" pairs (IDs "s<from>to<to>")
//                                    and "WaterDummy" dummies ("on" west, "off" east)
//   World\Sounds\birds.wav, wind.wav the ambient loops of sector 1's sound zones
//   World\Textures\teleport.tga      the glow's texture
//   World\Config\res_sectors.xml     Texture "teleport", Sound "birds" and "wind"
#pragma once
#include <vector>

#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/samplegame/SampleGame.h"

// Where sector n (1..6) of the sample terrain starts, in inches, and its width.
void SampleSectorOrigin(int sector, float* x, float* y);
constexpr float kSampleSectorSize = 4000;

// Sector 1's village: its places are given from this corner, well inside the
// square, so that the villagers, Luna's first places and the trigger dummies
// stand on the drawn terrain.
constexpr float kSampleVillageX = 1000, kSampleVillageY = 1000;
// The trigger dummy of a Hit It game in the village (Select there plays it), from
// the village's corner, and how far its hint reaches.
constexpr float kSampleHitItDummyX = 380, kSampleHitItDummyY = 300;
constexpr float kSampleHitItDummyRadius = 60;
// The spot where Joe's talk starts (Select there), from the village's corner.
constexpr float kSampleTalkSpotX = -60, kSampleTalkSpotY = 380;
// The meditation spot in the village, from the village's corner.
constexpr float kSampleMeditationX = -200, kSampleMeditationY = 250;

// The villagers standing in sector 1, in world units (the minimap's marks of the
// quests stand at theirs).
struct SSampleVillager {
  const char* name;
  float x, y;
};
const std::vector<SSampleVillager>& SampleVillagers();
// How far from a villager Luna stands in a save that starts next to them: inside
// the world's talking reach (about 59), so the talk begins as the game loads.
constexpr float kSampleTalkReach = 45;
// The villager of that name (the first one for a name that is none).
const SSampleVillager& SampleVillager(const char* name);
// The middle of the villagers' places, where the saved games look.
void SampleVillageMiddle(float* x, float* y);
// Where Luna arrives in sector `to` coming from the bordering sector `from` (in
// front of the gate leading back; neither of the two sector 6), and the unit step
// of the way she faces.
void SampleArrival(int from, int to, float* x, float* y, float* ux, float* uy);
// The villagers standing in sector 2 (Oli and Bobo), a few metres ahead of where
// Luna arrives from sector 1.
const std::vector<SSampleVillager>& SampleSectorTwoVillagers();

// The level of sector n (1..6), "World\Levels\sector<n>.blv" (SampleWorld.cpp),
// and the shared sensors level "World\Levels\sensors.blv".
SLevelScene SampleSectorLevel(int n);
SLevelScene SampleSensorLevel();
// How high over the ground a sensor and its glow float: under the dark roof in
// front of the gate's sign (SampleProps.cpp), seen from below from afar against
// the roof; how far in front of the gate they hang (toward the sector's middle,
// where its sign faces); and how far round their foot the sensor's sphere reaches
// on the ground (over the gate's way in, from the roof's front to the posts).
constexpr float kSampleExitGlowHeight = 250;
constexpr float kSampleExitGlowAhead = 100;
constexpr float kSampleExitReach = 120;
// How far in front of the gate leading back Luna arrives in a sector.
constexpr float kSampleArrivalAhead = 600;
// An arrival stands on dry ground at least this far all round (3 m): her first
// steps, and the camera behind her, stay out of the ponds.
constexpr float kSampleArrivalDry = 120;
// The glows' texture "teleport" (the sensors' and the meditation spots').
SArgbImage SampleGlowTexture();
// The exits of sector n: the sensors standing in it, each leading to `to`, with
// the place of its gate (SampleWorld.cpp); the sensor hangs in front of it.
struct SSampleExit {
  int from, to;
  float x, y;
};
std::vector<SSampleExit> SampleExits(int sector);

bool BuildSectorContent(const SSampleGame& game);
