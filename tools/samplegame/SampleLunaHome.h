// Luna's home in the sample game (SampleLunaHome.cpp).
#pragma once
#include "tools/formats/ImageFiles.h"
#include "tools/samplegame/SampleGame.h"

// The room, Komi, the home's sounds, lists, pause file and conversations; after the
// lists of Luna, the pause, the effects and the sky, and after the conversations.
bool BuildLunaHome(const SSampleGame& game);

// The middle of the crate in Luna's home (30 across; its walk-mesh block 60).
constexpr float kSampleCrateX = 125, kSampleCrateY = -50;

// Where the save spot lies in Luna's home (its dummy and the stand on it, its back
// against the south wall), how far its hint reaches, and the half side of the
// block the walk mesh puts around the stand (reaching on to the wall behind it).
constexpr float kSampleSaveSpotX = 250, kSampleSaveSpotY = -333;
// The hint reaches just past where Luna stands against the stand (the block's
// corners lie 36 from its middle): a step back leaves it and a step in shows the
// hint again, after a save (the hint stays hidden while she stays inside) or when
// a game saved there loads (a dummy acts only once she has been out of its reach).
constexpr float kSampleSaveSpotRadius = 50;
constexpr float kSampleSaveSpotBlock = 25;
// The picture on each face of the save spot's stand (64 x 64, its first row at the
// top of the face, the stand 30 wide and 50 high), and the row its "SAVE" is
// centred on: high on the face, so that the hint line, shown at the lower part of
// the screen while Luna stands against the stand, does not cover the word.
SArgbImage SampleSaveSpotSign();
constexpr int kSampleSaveSpotLetters = 20;
constexpr float kSampleSaveSpotWidth = 30, kSampleSaveSpotHeight = 50;

// The wardrobe: a tall cupboard against the east wall, its front (facing west into
// the room, "WARDROBE" on a plate across its doors) at x = kSampleWardrobeFront,
// reaching from there to the wall; the walk mesh walls it in wider, by as much as
// the camera trails past a wall Luna backs against (63), so that camera never ends
// inside the wardrobe.
constexpr float kSampleWardrobeFront = 405, kSampleWardrobeMiddleY = 50;
constexpr float kSampleWardrobeHalfWidth = 60, kSampleWardrobeHeight = 180;
constexpr float kSampleWardrobeBlockMargin = 66;
// Where the wardrobe's dummy stands (Select there starts the dressing game), just
// in front of it, and how far its hint reaches: over Luna standing anywhere where
// she stops in front of it.
constexpr float kSampleWardrobeX = 395, kSampleWardrobeY = kSampleWardrobeMiddleY;
constexpr float kSampleWardrobeRadius = 95;

// The door out into the world on the south wall (y = -350): its middle, half its
// width and its height, with "OUT" on it and a board above reading "TO THE
// VILLAGE". Its dummy stands in front of it, its hint reaching over Luna standing
// anywhere against the door.
constexpr float kSampleHomeDoorX = -350, kSampleHomeDoorHalfWidth = 50, kSampleHomeDoorHeight = 170;
constexpr float kSampleHomeDoorDummyY = -300, kSampleHomeDoorRadius = 80;

// The pictures of the wardrobe's front and of the door (their first row at the
// top), and where on each the plate with its word lies, in texels.
struct SSamplePicturePart {
  unsigned x0, y0, x1, y1;
};
SArgbImage SampleWardrobeFront();
SArgbImage SampleHomeDoorPicture();
constexpr SSamplePicturePart kSampleWardrobePlate = {6, 54, 122, 82};
constexpr SSamplePicturePart kSampleHomeDoorPlate = {10, 38, 54, 62};
