// The "trade" mode: the item database, the trader stocks, the phrases and the
// inventory resources of the game folder, and one inventory screen opened on them.
#include "tools/viewer/ViewerTrade.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Ostrel_src/CVFS.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CPetCard.h"
#include "game/CGameData.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"

namespace {

// Opens the inventory screen beside a trader, or alone with the pet card, on a sample purse and
// items. OpenViewerTrade checks the argument and loads the shared tables and the resource list;
// CTradeScene then prepares the live game data and opens the screen on it. Draw steps the screen
// up to the wanted time and renders it.
constexpr const char* kViewerTradeList = "World\\Config\\res_inventory.xml";

class CTradeScene : public CViewerScene {
 public:
  CTradeScene(const std::string& trader, float seconds, std::unique_ptr<CResManager> resources)
      : m_pResources(std::move(resources)), m_fSeconds(seconds) {
    const bool card = strcasecmp(trader.c_str(), "card") == 0;
    // The pet flag lives in the shared live slot, so its old value is kept for the destructor to
    // put back. It must be read before the next line overwrites it.
    m_iPetWasOwned = CGameData::GetInstance()->GetLiveSlot().GetByte(CSaveSlot::OFS_PET_OWNED);
    CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_PET_OWNED, card ? 1 : 0);
    CGirlData* luna = GetLunaInventory();
    luna->Clear();
    luna->SetMoney(250);
    luna->AddItem("goldcoin", 2);
    luna->AddItem("food", 4);
    luna->AddItem("lunaenergypotion", 3);
    luna->AddItem("silverring", 1);
    m_screen.LoadResources();
    // With the card there is no trader, so the screen is opened with null.
    m_screen.Open(card ? nullptr : trader.c_str());
    m_bCard = card;
  }
  ~CTradeScene() override {
    // The screen lets go of its resources while the manager is still published.
    m_screen.UnloadResources();
    CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_PET_OWNED, m_iPetWasOwned);
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }
  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
  }
  void Draw(const QMatrix&, uint32_t timeMs) override {
    // A fixed time (for a picture) or the running clock, in steps of 1/60 s.
    const float target = m_fSeconds >= 0 ? m_fSeconds : static_cast<float>(timeMs) / 1000.0f;
    // Only whole steps are taken: a target of 0.04 s gives two, and the remaining 0.007 s waits
    // for a later Draw. A target behind m_fTime changes nothing.
    while (m_fTime + 1.0f / 60 <= target) {
      const float next = m_fTime + 1.0f / 60;
      // This holds only for the step that crosses two seconds, so the card turns once.
      if (m_bCard && m_fTime < 2 && next >= 2)
        if (CPetCard* card = m_screen.GetPetCard())
          card->Turn();
      m_screen.Update(1.0f / 60);
      m_fTime = next;
    }
    m_screen.Render();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;
  CInventoryManager m_screen;
  float m_fSeconds;
  float m_fTime = 0;
  bool m_bCard = false;
  uint8_t m_iPetWasOwned = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerTrade(const std::string& argument) {
  const size_t comma = argument.find(',');
  const std::string trader = argument.substr(0, comma);
  // -1 means follow the viewer's clock, and -2 marks a bad number. "Joe,2s" leaves an unread "s"
  // and becomes -2; a typed -1 is refused too, so it cannot pass for the first marker.
  float seconds = -1;
  if (comma != std::string::npos) {
    char* end = nullptr;
    seconds = std::strtof(argument.c_str() + comma + 1, &end);
    if (!end || *end || !std::isfinite(seconds) || seconds < 0 || seconds > 3600)
      seconds = -2;
  }
  const bool card = strcasecmp(trader.c_str(), "card") == 0;
  if ((!card && !CNPCInventoryTable::GetInstance()->Find(trader.c_str())) || seconds == -2) {
    std::fprintf(stderr, "trade: expected TRADER[,SECONDS] with a trader's name or \"card\", got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  // The list is opened only to see that it exists, before the manager has to load it.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kViewerTradeList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "trade: the game folder has no %s\n", kViewerTradeList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  // The phrase manager is shared, so phrases already loaded are kept.
  if (CPhraseManager::GetInstance()->GetCount() == 0)
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  CItemDatabase::GetInstance()->Load();
  CNPCInventoryTable::GetInstance()->Load();
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kViewerTradeList);
  return std::make_unique<CTradeScene>(trader, seconds, std::move(resources));
}
