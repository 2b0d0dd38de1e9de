// Luna's home in the sample game (SampleLunaHome.cpp).
#pragma once
#include "tools/samplegame/SampleGame.h"

// The room, Komi, the home's sounds, lists, pause file and conversations; after the
// lists of Luna, the pause, the effects and the sky, and after the conversations.
bool BuildLunaHome(const SSampleGame& game);

// The middle of the crate in Luna's home (50 across).
constexpr float kSampleCrateX = 125, kSampleCrateY = -50;

// Where the save spot lies in Luna's home (its dummy and the stand on it), how far
// its hint reaches, and the half side of the block the walk mesh puts around the
// stand.
constexpr float kSampleSaveSpotX = 250, kSampleSaveSpotY = -250;
// The hint reaches just past where Luna stands against the stand (the block's
// corners lie 36 from its middle): a step back leaves it and a step in shows the
// hint again, after a save (the hint stays hidden while she stays inside) or when
// a game saved there loads (a dummy acts only once she has been out of its reach).
constexpr float kSampleSaveSpotRadius = 50;
constexpr float kSampleSaveSpotBlock = 25;

// Where the wardrobe's dummy stands (Select there starts the dressing game) and how
// far its hint reaches.
constexpr float kSampleWardrobeX = 350, kSampleWardrobeY = 50;
constexpr float kSampleWardrobeRadius = 50;
