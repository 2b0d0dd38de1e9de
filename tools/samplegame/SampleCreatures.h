// The sample world's villagers and ambient creatures (SampleCreatures.cpp): the
// seven creature kinds and the twelve villagers with their clips, the names and
// glow textures of the labels, the creatures' sounds, the sector scene
// "World\Levels\Creatures.txt" and its list "World\Config\res_creatures.xml".
#pragma once
#include "tools/samplegame/SampleGame.h"

bool BuildCreatures(const SSampleGame& game);
