// The factory registries and the one registration call that fills them.
#include "dialog/CXMLFactory.h"

#include <strings.h>

#include "dialog/CActionsBlock.h"
#include "dialog/CInterruptStatetment.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLineStatetment.h"
#include "resources/xml.h"

namespace {

template <class TRegistry>
int FindIndex(const TRegistry& registry, const char* tag) {
  if (!tag)
    return -1;
  for (size_t i = 0; i < registry.size(); ++i) {
    if (strcasecmp(registry[i].tag.c_str(), tag) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void RegisterXMLFactories() {
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  // In the order of the tag table; the statements of the menus, dialog flow, world
  // effects and mini-games join here, each at its place, as they are written.
  static CXMLFactoryOf<CStatetment, CExecuteStatetment> executeFactory("Execute");
  static CXMLFactoryOf<CStatetment, CIfBlock> ifFactory("If");
  static CXMLFactoryOf<CStatetment, CInterruptStatetment> interruptFactory("Interrupt");
  // The item definitions of the item database.
  static CXMLFactoryOf<CInventoryItem, CInventoryItem> itemFactory("Item");
  static CXMLFactoryOf<CInventoryItem, CJewelry> jewelryFactory("jewelry");
}

CStatetmentFactory::Registry& GetStatetmentFactoryRegistry() { return CStatetmentFactory::GetRegistry(); }
CMenuItemBlockFactory::Registry& GetMenuItemFactoryRegistry() { return CMenuItemBlockFactory::GetRegistry(); }
CInventoryItemFactory::Registry& GetInventoryItemFactoryRegistry() { return CInventoryItemFactory::GetRegistry(); }

int FindStatetmentFactoryIndex(const char* tag) {
  RegisterXMLFactories();
  return FindIndex(GetStatetmentFactoryRegistry(), tag);
}

int FindMenuItemFactoryIndex(const char* tag) {
  RegisterXMLFactories();
  return FindIndex(GetMenuItemFactoryRegistry(), tag);
}

int FindInventoryItemFactoryIndex(const char* tag) {
  RegisterXMLFactories();
  return FindIndex(GetInventoryItemFactoryRegistry(), tag);
}

CStatetment* CreateStatetmentFromXML(const CXMLTag* element) {
  int index = FindStatetmentFactoryIndex(element->GetName());
  return index < 0 ? nullptr : GetStatetmentFactoryRegistry()[index].factory->Create(element);
}
