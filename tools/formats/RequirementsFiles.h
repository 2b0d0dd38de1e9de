// Writer of the villagers' service requirements
// "World\Config\npctradelearnquestrequirementsrepository.xml": the root "NPCs" with
// one child per villager, named after it, holding the optional "Learn" and "Trade"
// elements (each with "Enabled" and the mood "Mood" in percent) and the optional
// "Quests" element whose children carry quest names in "Name".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/XmlWriter.h"

struct SServiceDesc {
  bool enabled = true;
  std::string mood;  // as written; empty leaves it out
};

struct SNPCRequirementsDesc {
  std::string npc;  // the element's name
  std::optional<SServiceDesc> learn;
  std::optional<SServiceDesc> trade;
  // With a value: a "Quests" element with one "Quest" child per name (an empty name
  // writes a child without "Name").
  std::optional<std::vector<std::string>> quests;
};

std::string WriteNPCRequirementsFile(const std::vector<SNPCRequirementsDesc>& npcs, bool childForm = false);
