// The "grid" mode: the item database, the trader stocks and the grids' resources
// of the game folder; Luna holds a few sample items and wins money and an item in
// pending mode, as after a battle.
#include "tools/viewer/ViewerGrid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Ostrel_src/CVFS.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLunaInventory.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"

namespace {

constexpr const char* kViewerGridList = "World\\Config\\res_inventory.xml";

// The key override holds the address of m_keys, which Draw fills before it updates the two
// inventories, so a press is played by the same step that sets it. The inventories get raw
// pointers to the fonts owned here, so the fonts must outlive them.
class CGridScene : public CViewerScene {
 public:
  CGridScene(const std::string& trader, float seconds, std::unique_ptr<CResManager> resources)
      : m_pResources(std::move(resources)), m_fSeconds(seconds) {
    m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    m_pCaption = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
    CGirlData* luna = GetLunaInventory();
    luna->Clear();
    luna->SetMoney(250);
    luna->AddItem("map", 1);
    luna->AddItem("food", 4);
    luna->AddItem("lunaenergypotion", 12);
    luna->AddItem("silverring", 1);
    m_pLuna = std::make_unique<CLunaInventory>(m_pFont.get(), true);
    m_pTrader = std::make_unique<CNPCInventory>(trader.c_str(), m_pFont.get());
    m_pLuna->SetActive(true);
    m_pLuna->SetPendingMoney(true);
    SetInventoryKeysOverride(&m_keys);
  }
  ~CGridScene() override {
    // The override must go first, because it points into this object. The inventories follow while
    // their fonts and the resource manager are still alive.
    SetInventoryKeysOverride(nullptr);
    m_pTrader.reset();
    m_pLuna.reset();
    // The global is cleared only if it still names this scene's manager, so a manager installed
    // since then stays in place.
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
    // Runs whole steps until the next one would pass the target, and carries the remainder to a
    // later draw. Time does not run back: a target behind m_fTime just redraws the current state.
    while (m_fTime + 1.0f / 60 <= target) {
      const float next = m_fTime + 1.0f / 60;
      m_keys = SInventoryKeys{};
      // The floor changes in the one step that crosses a multiple of 3 s, so a key is down for a
      // single step. Crossing 3 s gives step 1 (right), 6 s gives 2 (down), 9 s gives 3 (left),
      // and 12 s gives 0, which presses nothing.
      if (std::floor(next / 3) != std::floor(m_fTime / 3)) {
        const int step = static_cast<int>(next / 3) % 4;
        m_keys.right = step == 1;
        m_keys.down = step == 2;
        m_keys.left = step == 3;
      }
      // True in just the step that crosses half a second, so the winnings are added once.
      if (m_fTime < 0.5f && next >= 0.5f) {
        m_pLuna->AddMoney(50);
        m_pLuna->AddItem("crystal", m_pFont.get(), 1);
      }
      m_pLuna->Update(1.0f / 60);
      m_pTrader->Update(1.0f / 60);
      m_fTime = next;
    }
    m_pTrader->Render(m_pFont.get(), m_pCaption.get(), m_pFont.get());
    m_pLuna->Render(m_pFont.get(), m_pCaption.get(), m_pFont.get());
  }

 private:
  // Declared first so that it is destroyed last, after the fonts and inventories.
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CMyFont> m_pFont, m_pCaption;
  std::unique_ptr<CLunaInventory> m_pLuna;
  std::unique_ptr<CNPCInventory> m_pTrader;
  SInventoryKeys m_keys;
  // Below zero means follow the viewer's clock; zero or more freezes the grids at that time.
  float m_fSeconds;
  float m_fTime = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerGrid(const std::string& argument) {
  // "Joe,2" splits into "Joe" and 2. Without a comma, find gives npos, substr takes the whole text
  // and seconds stays -1 for the running clock; -2 marks a refused number.
  const size_t comma = argument.find(',');
  const std::string trader = argument.substr(0, comma);
  float seconds = -1;
  if (comma != std::string::npos) {
    char* end = nullptr;
    seconds = std::strtof(argument.c_str() + comma + 1, &end);
    if (!end || *end || !std::isfinite(seconds) || seconds < 0 || seconds > 3600)
      seconds = -2;
  }
  if (!CNPCInventoryTable::GetInstance()->Find(trader.c_str()) || seconds == -2) {
    std::fprintf(stderr, "grid: expected TRADER[,SECONDS] with a trader's name, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kViewerGridList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "grid: the game folder has no %s\n", kViewerGridList);
    return nullptr;
  }
  // The list was opened just to learn that it exists.
  g_pFileOpener->Close(file);
  if (CPhraseManager::GetInstance()->GetCount() == 0)
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  CItemDatabase::GetInstance()->Load();
  CNPCInventoryTable::GetInstance()->Load();
  auto resources = std::make_unique<CResManager>();
  // Set before the list is loaded and the scene built; moving the unique_ptr later leaves the
  // manager's address unchanged, so the global remains valid.
  g_pResManager = resources.get();
  resources->LoadList(kViewerGridList);
  return std::make_unique<CGridScene>(trader, seconds, std::move(resources));
}
