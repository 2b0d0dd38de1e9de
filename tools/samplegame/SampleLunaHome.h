// Luna's home in the sample game (SampleLunaHome.cpp).
#pragma once
#include "tools/samplegame/SampleGame.h"

// The room, Komi, the home's sounds, lists, pause file and conversations; after the
// lists of Luna, the pause, the effects and the sky, and after the conversations.
bool BuildLunaHome(const SSampleGame& game);

// Where the save spot lies in Luna's home (its dummy and the stand on it), how far
// its hint reaches, and the half side of the block the walk mesh puts around the
// stand.
constexpr float kSampleSaveSpotX = 250, kSampleSaveSpotY = -250;
constexpr float kSampleSaveSpotRadius = 90;
constexpr float kSampleSaveSpotBlock = 25;

// Where the wardrobe's dummy stands (Select there starts the dressing game) and how
// far its hint reaches.
constexpr float kSampleWardrobeX = 350, kSampleWardrobeY = 50;
constexpr float kSampleWardrobeRadius = 50;
