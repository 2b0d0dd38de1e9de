// Luna's figure cut into the outfit parts her dressed self is drawn from: every
// part carries the whole skeleton of "World\Models\luna0\luna", so her clips drive
// them all.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/BmoWriter.h"

// Part "luna0" (head, hair, arms), "top", "top_body", "bottom", "shoes",
// "shoes_body" or "access" in style 1..4.
SBmoModel LunaOutfitModel(const std::string& part, int style);
// The material a part's cloth meshes use ("Top2"), textured with that part's
// colourable texture "top2_n0.tga"; "" for parts without cloth.
std::string LunaOutfitMaterial(const std::string& part, int style);

struct SSampleGame;
struct SResEntry;
// The kitten game's four clips of Luna's skeleton ("luna_idle", "luna_rise_hand",
// "luna_lower_hand", "luna_lower_hand_slow") under `folder`, with their list entries.
bool WriteKittenLunaClips(const SSampleGame& game, const std::string& folder, std::vector<SResEntry>* list);
