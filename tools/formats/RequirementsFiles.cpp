// The villagers' service requirements file.
#include "tools/formats/RequirementsFiles.h"

namespace {

// Turns each villager's optional services into elements under "NPCs". WriteNPCRequirementsFile
// tests each optional before dereferencing it, and AddService writes "Enabled" even when false, so
// a disabled service differs from an absent one.
void AddService(CXmlElement& npc, const char* name, const SServiceDesc& service) {
  CXmlElement& element = npc.Add(name);
  element.Set("Enabled", service.enabled ? "true" : "false");
  if (!service.mood.empty())
    element.Set("Mood", service.mood);
}

}  // namespace

std::string WriteNPCRequirementsFile(const std::vector<SNPCRequirementsDesc>& npcs, bool childForm) {
  CXmlElement root("NPCs");
  for (const SNPCRequirementsDesc& desc : npcs) {
    CXmlElement& npc = root.Add(desc.npc);
    if (desc.learn)
      AddService(npc, "Learn", *desc.learn);
    if (desc.trade)
      AddService(npc, "Trade", *desc.trade);
    // A set but empty list still writes a bare "Quests" element; an unset one writes nothing.
    if (desc.quests) {
      CXmlElement& quests = npc.Add("Quests");
      for (const std::string& name : *desc.quests) {
        CXmlElement& quest = quests.Add("Quest");
        if (!name.empty())
          quest.Set("Name", name);
      }
    }
  }
  return root.Write(childForm);
}
