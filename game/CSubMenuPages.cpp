// The main, game and difficulty pages of the main menu.
#include "game/CSubMenuPages.h"

#include <strings.h>

#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CGameSounds.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryData.h"
#include "game/CExitScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMiniGameManager.h"
#include "game/CPetStats.h"
#include "platform/win/PlatWindow.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "world/plasmaball.h"

// Builds the menu pages whose entries stand in a row and acts on the entry the player chooses. The
// constructor makes the entries from the page's "Item" children, and each page's OnAccept turns
// the chosen ID into the number of the next page, with -1 to stay and -2 once a game mode has been
// started. The difficulty page is the one that changes the save data: it resets the progress,
// stores the difficulty and then switches to the game, in that order.
CRowSubMenu::CRowSubMenu(CMenuSound* sounds, const CXMLTag* element, bool dimCredits)
    : CBetterSubMenu(element, sounds) {
  const auto& children = element->GetChildren();
  for (auto* node = children.GetNext(nullptr); node; node = node->next) {
    const CXMLTag* child = node->item;
    if (strcasecmp(child->GetName(), "Item") != 0)
      continue;
    CMenuItem* item = new CMenuItem(child);
    m_Items.PushFront(item);
    // The last child is the one selected, provided it is an "Item".
    if (!node->next)
      item->Select();
    if (dimCredits && strcasecmp(item->GetId(), "credits") == 0)
      item->SetActive(false);
  }
  // Needs the complete list, so it runs after the loop.
  ArrangeItemsInRow(this);
}

void CRowSubMenu::Render(CMyFont* font) {
  DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                 m_Header.dv, true, false);
  CSubMenu::Render(font);
}

int CSubMenuMain::OnAccept() {
  if (!IsSelectedItemChosen())
    return -1;
  const char* id = GetSelectedId();
  if (std::strcmp(id, "options") == 0)
    return 3;
  if (std::strcmp(id, "credits") == 0)
    return 1;
  if (std::strcmp(id, "game") == 0)
    return 2;
  if (std::strcmp(id, "gallery") == 0)
    return 7;
  if (std::strcmp(id, "exit") == 0 && g_pModalExitScreen) {
    g_pModalExitScreen->SetMoveSound(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "menumove"));
    // A result of 0 from the dialog means quit; with any other the player stays on the page.
    if (g_pModalExitScreen->RunModal() == 0)
      Plat_PostQuitMessage(0);
  }
  return -1;
}

int CSubMenuGame::OnAccept() {
  if (!IsSelectedItemChosen())
    return -1;
  const char* id = GetSelectedId();
  if (std::strcmp(id, "load") == 0)
    return 4;
  if (std::strcmp(id, "chapters") == 0)
    return 5;
  if (std::strcmp(id, "tutorials") == 0)
    return 9;
  if (std::strcmp(id, "start") == 0)
    return 6;
  if (std::strcmp(id, "characters") == 0)
    return 8;
  return -1;
}

void ResetGameProgress() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->Reset();
  CGameData* data = CGameData::GetInstance();
  // The slot is reset before anything of the new game is written to it, such as the ball states
  // below.
  CGameData::ResetSaveSlot(data->GetLiveSlot());
  data->RestoreState();
  // A new game starts with no ball used and the balls off until the story turns
  // them on; the live slot keeps the same.
  CPlasmaBallStates* balls = GetPlasmaBallStates();
  balls->Clear();
  balls->SetEnabled(false);
  balls->SaveToSlot(data->GetLiveSlot());
  if (CGirlData* luna = GetLunaInventory()) {
    // Emptied first, so that nothing from an earlier game adds to the starting stock of 1000 money
    // and two of each item.
    luna->Clear();
    luna->SetMoney(1000);
    luna->AddItem("lunaenergypotion", 2);
    luna->AddItem("food", 2);
  }
}

int ApplyDifficulty(const char* id) {
  struct SLevel {
    const char* id;
    int stat;
  };
  // The position is the difficulty that gets stored, the number beside the ID the value of all
  // three pet stats: "hard" stores 2 and gives stats of 1. An unknown ID stores 0, like "easy",
  // but leaves the stats alone.
  static const SLevel kLevels[] = {{"easy", 6}, {"normal", 3}, {"hard", 1}};
  int difficulty = 0;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(id, kLevels[i].id) == 0) {
      CPetStats* pet = CPetStats::GetInstance();
      pet->SetAgility(kLevels[i].stat);
      pet->SetEndurance(kLevels[i].stat);
      pet->SetStrength(kLevels[i].stat);
      difficulty = i;
    }
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_DIFFICULTY, difficulty);
  return difficulty;
}

int CSubMenuDifficulty::OnAccept() {
  if (!IsSelectedItemChosen())
    return -1;
  // Reached only with a chosen entry, since the old progress is lost here. The difficulty has to
  // follow the reset, because it is stored in the same live slot.
  ResetGameProgress();
  ApplyDifficulty(GetSelectedId());
  if (g_pGameLogic) {
    g_pGameLogic->SwitchMode("MainMenu", "LunaHome");
    if (CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager())
      manager->SetNewGameFlag(true);
  }
  if (m_pSounds)
    m_pSounds->PlaySelect();
  return -2;
}
