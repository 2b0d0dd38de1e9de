// The factory registries and the one registration call that fills them.
#include "dialog/CXMLFactory.h"

#include <strings.h>

#include "dialog/CActionsBlock.h"
#include "dialog/CChatOptionsBlock.h"
#include "dialog/CFlowStatetments.h"
#include "dialog/CInterruptStatetment.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLearnMenuBlock.h"
#include "dialog/CLineStatetment.h"
#include "dialog/CMenuBlock.h"
#include "dialog/CPlayBlock.h"
#include "dialog/CWorldStatetments.h"
#include "resources/xml.h"

namespace {

// Linear scan that returns the first entry whose tag matches, so a tag registered twice in one
// registry would be found only at its earlier position. It is a template because the three
// registries hold distinct entry types that share nothing but the shape of their members. An empty
// registry gives -1.
template <class TRegistry>
int FindIndex(const TRegistry& registry, const char* tag) {
  // strcasecmp needs two real strings, so a null tag is answered here as not found.
  if (!tag)
    return -1;
  for (size_t i = 0; i < registry.size(); ++i) {
    if (strcasecmp(registry[i].tag.c_str(), tag) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Each factory's constructor appends its own address and tag to the registry of its product type.
// The factories are static locals so that those addresses stay valid after this call returns; an
// automatic variable would leave a dangling pointer behind. The first template argument picks the
// registry, the second the class that Create builds.
void RegisterXMLFactories() {
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  // In the order of the tag table.
  static CXMLFactoryOf<CMenuItemBlock, CActionMenuBlock> actionFactory("Action");
  // The sequence fixes the indices within each registry: UnlockBonus is statement 0 and
  // CameraShake statement 1, while Action above is menu item 0. Moving a line shifts the indices
  // of its neighbours in the same registry.
  static CXMLFactoryOf<CStatetment, CBonusUnlockStatetment> bonusFactory("UnlockBonus");
  static CXMLFactoryOf<CStatetment, CCameraShakeStatetment> shakeFactory("CameraShake");
  static CXMLFactoryOf<CStatetment, CChatOptionsBlock> chatOptionsFactory("ShowChatOptions");
  static CXMLFactoryOf<CStatetment, CCheckQuestStatetment> checkQuestFactory("CheckQuests");
  static CXMLFactoryOf<CStatetment, CCheckMissionStatetment> checkMissionFactory("CheckMissions");
  static CXMLFactoryOf<CStatetment, CEndQuestStatetment> endQuestFactory("QuestCompleted");
  static CXMLFactoryOf<CStatetment, CExecuteStatetment> executeFactory("Execute");
  static CXMLFactoryOf<CStatetment, CExitGameStatetment> exitGameFactory("ExitGame");
  // Exit is registered as a menu item and again as a statement. The two entries lie in separate
  // registries and do not collide, but CExitMenuBlock has to convert to both product types. Play
  // and Trade share their tags in the same way, with a different class for each use.
  static CXMLFactoryOf<CMenuItemBlock, CExitMenuBlock> exitItemFactory("Exit");
  static CXMLFactoryOf<CStatetment, CExitMenuBlock> exitFactory("Exit");
  static CXMLFactoryOf<CStatetment, CFadeStatetment> fadeFactory("Fade");
  static CXMLFactoryOf<CStatetment, CGreetBlock> greetFactory("Greet");
  static CXMLFactoryOf<CStatetment, CIfBlock> ifFactory("If");
  static CXMLFactoryOf<CStatetment, CInterruptStatetment> interruptFactory("Interrupt");
  static CXMLFactoryOf<CMenuItemBlock, CLearnMenuBlock> learnFactory("Learn");
  static CXMLFactoryOf<CStatetment, CMapStatetment> mapFactory("Map");
  static CXMLFactoryOf<CMenuItemBlock, CMenu2Block> menu2Factory("Menu2");
  static CXMLFactoryOf<CStatetment, CMenuBlock> menuFactory("Menu");
  static CXMLFactoryOf<CMenuItemBlock, CPerkMenuBlock> perkFactory("Perk");
  static CXMLFactoryOf<CStatetment, CPlasmaBallSwitchStatetment> monsterFactory("MonsterSwitch");
  static CXMLFactoryOf<CStatetment, CPlayBlock> playFactory("Play");
  static CXMLFactoryOf<CMenuItemBlock, CPlayMenuBlock> playItemFactory("Play");
  static CXMLFactoryOf<CStatetment, CPokemonSkillIncreaseStatetment> skillFactory("PokemonSkillIncrease");
  static CXMLFactoryOf<CStatetment, CRestartGameStatetment> restartFactory("RestartGame");
  static CXMLFactoryOf<CStatetment, CSectorLockStatetment> sectorFactory("Sector");
  static CXMLFactoryOf<CStatetment, CShowBlock> showFactory("Show");
  static CXMLFactoryOf<CStatetment, CShowBoringGameStatetment> boringFactory("BoringGame");
  static CXMLFactoryOf<CStatetment, CShowPokemonStatetment> pokemonFactory("Pokemon");
  static CXMLFactoryOf<CStatetment, CShowStatsStatetment> statsFactory("ShowStats");
  static CXMLFactoryOf<CStatetment, CShowVendorsStatetment> vendorsFactory("ShowVendors");
  static CXMLFactoryOf<CStatetment, CSoundStatetment> soundFactory("Sound");
  static CXMLFactoryOf<CStatetment, CStartMissionStatetment> missionFactory("AssignMission");
  static CXMLFactoryOf<CStatetment, CStartQuestStatetment> questFactory("AssignQuest");
  static CXMLFactoryOf<CMenuItemBlock, CTradeMenuBlock> tradeItemFactory("Trade");
  static CXMLFactoryOf<CStatetment, CTradeStatetment> tradeFactory("Trade");
  static CXMLFactoryOf<CStatetment, CTVOffStatetment> tvOffFactory("TVOff");
  // The item definitions of the item database.
  static CXMLFactoryOf<CInventoryItem, CInventoryItem> itemFactory("Item");
  static CXMLFactoryOf<CInventoryItem, CJewelry> jewelryFactory("jewelry");
}

// These accessors do not register anything: a registry read before RegisterXMLFactories has run is
// empty.
CStatetmentFactory::Registry& GetStatetmentFactoryRegistry() { return CStatetmentFactory::GetRegistry(); }
CMenuItemBlockFactory::Registry& GetMenuItemFactoryRegistry() { return CMenuItemBlockFactory::GetRegistry(); }
CInventoryItemFactory::Registry& GetInventoryItemFactoryRegistry() { return CInventoryItemFactory::GetRegistry(); }

// Registering first lets the lookup work however early it is called. The index is meaningful only
// with its own registry: "exit" gives 8 here but 1 among the menu items.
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

// The element must not be null, because its name is read before anything is looked up.
CStatetment* CreateStatetmentFromXML(const CXMLTag* element) {
  int index = FindStatetmentFactoryIndex(element->GetName());
  return index < 0 ? nullptr : GetStatetmentFactoryRegistry()[index].factory->Create(element);
}
