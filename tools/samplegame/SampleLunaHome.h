// Luna's home in the sample game (SampleLunaHome.cpp).
#pragma once
#include "tools/samplegame/SampleGame.h"

// The room, Komi, the home's sounds, lists, pause file and conversations; after the
// lists of Luna, the pause, the effects and the sky, and after the conversations.
bool BuildLunaHome(const SSampleGame& game);
