// The sample world's villagers and ambient creatures (SampleCreatures.cpp): the
// seven creature kinds and the twelve villagers with their clips, the names and
// glow textures of the labels, the creatures' sounds, the sector scene
// "World\Levels\Creatures.txt" and its list "World\Config\res_creatures.xml".
#pragma once
#include <cstdint>

#include "tools/formats/ImageFiles.h"
#include "tools/samplegame/SampleGame.h"

bool BuildCreatures(const SSampleGame& game);

// The villagers' name labels, 256 x 256: row r (17 texels high) holds the name of
// label row r (Artus, Matt, Atli, Joe, Bobo, Ailo, Isyla, Oli, Ket, Hoka, Erla, Nil)
// in white, `stretch` texels a font pixel across, centred on a row of `backing`.
SArgbImage NameLabelAtlas(int stretch, uint32_t backing);

// The glow behind a label's name: an oval over the middle of the glow picture,
// this share of its width and of its height.
constexpr float kSampleGlowWidth = 0.32f, kSampleGlowHeight = 0.6f;
