// The battle's two arenas in the sample game (SampleArenas.cpp).
#pragma once
#include "tools/samplegame/SampleGame.h"

// Both arena scenes with their textures and materials, their object levels, the
// arena light file, the arena list (clouds, birds, the rim pillar), the game-over
// picture and its list, and the rewards of monster kinds 0..9.
bool BuildArenas(const SSampleGame& game);
