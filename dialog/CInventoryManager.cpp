// The trade and inventory screen: opening and closing, the browse, equip, pet-card
// and confirm states, prices, using items and drawing.
#include "dialog/CInventoryManager.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CChatFile.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CPetCard.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CMyFont.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "game/GameServices.h"
#include "game/MousePointer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "world/CCompositeGirl.h"

namespace {

// Name handed to OSTREL_FATAL_AT with the line number, so a fatal stop in this screen can be
// traced here.
const char kInventoryManagerFile[] = "inventorymanager";
constexpr int kInventoryManagerMouseLeft = 1;
constexpr float kChoiceIndent = 210.0f;
// Both text lines fall inside the lower black bar that Render draws from y 2120 to 2176 on the
// trade screen.
constexpr float kHintY = 2136.0f;
constexpr float kFinishY = 2156.0f;
constexpr float kInventoryTextSize = 14.0f;

// The values index both kSounds and m_apSounds, so a new sound must go into the enum and the name
// table at the same position, and SOUND_COUNT must grow with them.
enum ESound {
  SND_MOVE = 0,
  SND_SELECT,
  SND_TRADE_BUY,
  SND_TRADE_SELL,
  SND_USE_ENERGY,
  SND_USE_FOOD,
  SND_SKILLS_UP,
  SND_OPEN,
  SND_CLOSE,
  SND_NEXT_PAGE,
  SND_CONFIRMED,
};
const char* const kSounds[CInventoryManager::SOUND_COUNT] = {
    "move",         "select",        "tradebuy",         "tradesell",     "useenergy",     "usefood",
    "SkillsUp",     "OpenInventory", "CloseInventory",   "TradeNextPage", "TradeConfirmed"};

// A null action counts as not pressed, so an unbound key needs no check at the call.
bool PressedInventoryManager(const CKeyAction* action) { return action && action->IsPressed(); }

// The Use key of the inventory keys or the left mouse button went down.
bool PlayerConfirms() { return PressedInventoryManager(g_KeysInventory.Use) || CKeyboard::IsPressed(kInventoryManagerMouseLeft); }

bool PetIsWithLuna() { return CGameData::GetInstance()->GetLiveSlot().GetByte(CSaveSlot::OFS_PET_OWNED) != 0; }

const char* Phrase(const char* name) { return CPhraseManager::GetInstance()->GetPhrase(name); }

// An item without a caption gives an empty string, because the result goes straight into a %s of
// snprintf, which must not receive null.
const char* Caption(const char* item) {
  const char* caption = CItemDatabase::GetInstance()->GetCaption(item);
  return caption ? caption : "";
}

CTexture* FindTextureInventoryManager(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// trunc(V x 0.01 x P), each product rounded to single precision.
int PercentOf(int value, int price) {
  // The percentage is scaled before it meets the price. With value 50 and price 25 this is 0.5,
  // then 12.5, and the cast drops the fraction to give 12. Multiplying the integers first could
  // round differently and shift a price by one.
  const float factor = static_cast<float>(value) * 0.01f;
  const float product = factor * static_cast<float>(price);
  return static_cast<int>(product);
}

// Plays a sound of the Sound group given as the list's "move" sound.
class CMoveSound : public CChatSound {
 public:
  // Keeps a borrowed pointer that may be null, in which case Play stays silent. The sound must
  // outlive this object, which Confirm builds on the stack for one call.
  explicit CMoveSound(CSoundRes* sound) : m_pSound(sound) {}
  void Play() override {
    if (m_pSound)
      m_pSound->Play(1, 1.0f);
  }

 private:
  CSoundRes* m_pSound;
};

}  // namespace

// The trader's buy value sets what Luna receives. Truncation can reach 0 even for a percentage
// above 0: 50 percent of price 1 is 0.5, hence 0, and TradeStep then refuses the deal.
int GetTradeSellingPrice(const char* trader, const char* item) {
  const CItemDatabase* items = CItemDatabase::GetInstance();
  return PercentOf(items->GetBuyValueOfItem(trader, item), items->GetPrice(item));
}

// The trader's sell value sets what Luna pays. At 150 percent an item of price 25 gives 37.5, cut
// to 37, plus 1 makes 38. The extra 1 also means that an item with percentage 0 or price 0 costs 1
// rather than nothing.
int GetTradeBuyingPrice(const char* trader, const char* item) {
  const CItemDatabase* items = CItemDatabase::GetInstance();
  return PercentOf(items->GetSellValueOfItem(trader, item), items->GetPrice(item)) + 1;
}

CInventoryManager::CInventoryManager() = default;

CInventoryManager::~CInventoryManager() { UnloadResources(); }

// Open refuses to work until this has run to its end. A second call returns at once, so the fonts
// and the list are not built twice.
void CInventoryManager::LoadResources() {
  if (m_bLoaded)
    return;
  // The factor is 1 at an aspect ratio of 16:9 and about 1.33 at 4:3, where the glyphs are widened
  // to make up for the narrower ratio.
  const float factor = (16.0f / 9.0f) / GetAspectRatio();
  // The game font picks the language's font file itself.
  m_pCellFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
  m_pTooltipFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
  m_pContextFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  for (CMyFont* font : {m_pCellFont.get(), m_pTooltipFont.get(), m_pContextFont.get()})
    font->SetWidthMultiplier(factor);
  AddKeyGlyphsToFont(m_pContextFont.get(), 7);
  LoadTradeChoice();
  m_pArrowUp = FindTextureInventoryManager("arrow2");
  m_pArrowDown = FindTextureInventoryManager("arrow3");
  m_pCursor = FindTextureInventoryManager("cursor");
  // A sound that is not found leaves a null entry, which Play and CMoveSound skip, so a missing
  // sound does not stop the screen from loading.
  for (int i = 0; i < SOUND_COUNT; ++i)
    m_apSounds[i] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, kSounds[i]);
  m_pMessageFont = std::make_unique<CMessageFont>();
  m_bLoaded = true;
}

// Takes the first top-level "ShowChoices" tag in any letter case and ignores later ones. A file
// that fails to load leaves m_pConfirm null and ends in the same fatal error as a missing or empty
// list.
void CInventoryManager::LoadTradeChoice() {
  const std::string file = CChatFile::MakeFileName("TradeChoice");
  CXMLDocument document;
  if (document.LoadFile(file.c_str(), true))
    for (auto* top = document.GetTopLevelTags().GetHead(); top; top = top->next)
      if (strcasecmp(top->item->GetName(), "ShowChoices") == 0) {
        m_pConfirm = std::make_unique<CChatChoiceList>(top->item, kChoiceIndent, false);
        break;
      }
  // Without the list a trade could never be answered.
  if (!m_pConfirm || m_pConfirm->GetCount() == 0)
    OSTREL_FATAL_AT(kInventoryManagerFile, __LINE__, "Trade choices missing in %s\n", file.c_str());
}

// Closes an open screen without saving: changes still held in the grids are lost unless Close
// wrote them back before.
void CInventoryManager::UnloadResources() {
  if (!m_bLoaded)
    return;
  // The grids go first because they were given a raw pointer to the cell font, which is destroyed
  // just below.
  FreeGrids();
  m_pMessageFont.reset();
  m_pCellFont.reset();
  m_pTooltipFont.reset();
  m_pContextFont.reset();
  m_pConfirm.reset();
  m_pArrowUp = m_pArrowDown = m_pCursor = nullptr;
  for (CSoundRes*& sound : m_apSounds)
    sound = nullptr;
  m_bLoaded = false;
}

void CInventoryManager::Play(int sound) const {
  if (m_apSounds[sound])
    m_apSounds[sound]->Play(1, 1.0f);
}

// Builds fresh grids for each visit. The pet card is made only without a trader, so m_pTrader and
// m_pCard are not both set, and the other methods tell the two kinds of screen apart by which one
// exists.
void CInventoryManager::Open(const char* trader) {
  if (m_bOpen || !m_bLoaded)
    return;
  // A conversation that is no trader's has no stock to show: the screen stays shut.
  if (trader && !CNPCInventoryTable::GetInstance()->Find(trader))
    return;
  m_iState = STATE_BROWSE;
  const bool pet = PetIsWithLuna();
  m_pLuna = std::make_unique<CLunaInventory>(m_pCellFont.get(), trader || pet);
  // Luna's grid starts as the active side. Browse flips both sides together, so they must begin in
  // opposite states for one of them to stay active.
  m_pLuna->SetActive(true);
  if (trader) {
    m_pTrader = std::make_unique<CNPCInventory>(trader, m_pCellFont.get());
  } else if (pet) {
    m_pCard = std::make_unique<CPetCard>();
    m_pCard->SetShownNow();
  }
  m_bOpen = true;
  // Cleared for each visit, so that Close asks its question only after a deal made since this
  // opening.
  m_bTraded = false;
  m_szHint[0] = 0;
  CHintMessage::GetInstance()->Hide();
  Play(SND_OPEN);
}

// Discards the working copies without writing them anywhere. A caller that wants to keep the
// changes must call SaveTo first; Confirm relies on this to undo declined deals. m_iState and
// m_bTraded are left as they are.
void CInventoryManager::FreeGrids() {
  if (!m_bOpen)
    return;
  m_pLuna.reset();
  m_pTrader.reset();
  m_pCard.reset();
  m_bOpen = false;
}

// May be called again while the question is showing and then returns false each time. Once Confirm
// has taken the answer the grids are gone, and the next call returns true through the first check.
bool CInventoryManager::Close() {
  if (!m_bOpen)
    return true;
  if (m_pTrader && m_bTraded) {
    // The pointer watch restarts only on entering the question. Renewing it on repeated calls
    // would keep discarding the position it compares with.
    if (m_iState != STATE_CONFIRM)
      m_ConfirmPointer = CPointerMotion();
    m_iState = STATE_CONFIRM;
    return false;
  }
  // Reached when no deal was made, so there is no trader stock to write. Items used, fed or
  // equipped on Luna's own screen are kept here without a question.
  m_pLuna->SaveTo(*GetLunaInventory());
  FreeGrids();
  Play(SND_CLOSE);
  return true;
}

// No state handler leads back from here to browsing; the next Open resets the state. Without a pet
// there is no card, and only Luna's grid goes on being updated.
void CInventoryManager::FocusPetCard() {
  if (!m_bOpen)
    return;
  m_pLuna->SetPendingMoney(true);
  m_pLuna->SetActive(false);
  if (m_pCard)
    m_pCard->Activate(true);
  m_iState = STATE_PET_CARD;
}

// Runs one state per call. A state set inside a handler takes effect on the next call, so an equip
// confirmed in Browse is carried out by Equip one update later at the earliest.
void CInventoryManager::Update(float dt) {
  if (!m_bOpen)
    return;
  switch (m_iState) {
    case STATE_BROWSE:
      Browse(dt);
      break;
    case STATE_PET_CARD:
      PetCardState(dt);
      break;
    case STATE_EQUIP:
      Equip(dt);
      break;
    default:
      Confirm(dt);
      break;
  }
}

namespace {

bool AnyCellHovered(CInventory2& grid) {
  for (int i = 0; i < grid.GetCellCount(); ++i)
    if (grid.GetCell(i).m_bHovered)
      return true;
  return false;
}

}  // namespace

// The order matters: the grids refresh first, then the active side may change, and only then is
// the selection of the active side offered for trading, equipping or use. A confirm in the same
// frame as a switch therefore acts on the new side.
void CInventoryManager::Browse(float dt) {
  m_pLuna->Update(dt);
  if (m_pTrader)
    m_pTrader->Update(dt);
  if (m_pCard)
    m_pCard->Update(dt, m_pCellFont.get());
  const bool tab = PressedInventoryManager(g_KeysInventory.Tab);
  // Only a pointer that moves this frame hands over a grid: one at rest where the
  // screen found it would take back every Tab.
  const bool pointerMoved = m_pLuna->HasPointerMoved();
  if (m_pTrader) {
    // The mouse moved onto the other grid makes it active, its cursor on that cell.
    CInventory2* hovered = nullptr;
    if (pointerMoved && m_pLuna->IsActive() && AnyCellHovered(*m_pTrader))
      hovered = m_pTrader.get();
    else if (pointerMoved && m_pTrader->IsActive() && AnyCellHovered(*m_pLuna))
      hovered = m_pLuna.get();
    // Places the cursor on the cell under the pointer before the grid becomes active. A switch by
    // Tab skips this and leaves the cursor where it was.
    if (hovered)
      hovered->TakeHoveredCell();
    // Pointer and Tab in the same frame make one switch, not two that would cancel each other.
    if (hovered || tab) {
      m_pLuna->SetActive(!m_pLuna->IsActive());
      m_pTrader->SetActive(!m_pTrader->IsActive());
      Play(SND_NEXT_PAGE);
    }
  } else if (m_pCard) {
    // The three causes are joined into one flag for the same reason: together they still flip the
    // sides once.
    const bool flip = tab || (pointerMoved && m_pLuna->IsActive() && m_pCard->IsMouseOver()) ||
                      (pointerMoved && m_pCard->IsActive() && AnyCellHovered(*m_pLuna));
    if (flip) {
      m_pLuna->SetActive(!m_pLuna->IsActive());
      m_pCard->ToggleActive();
      Play(SND_NEXT_PAGE);
    }
    if (PressedInventoryManager(g_KeysInventory.TogglePokemon) ||
        (CKeyboard::IsPressed(kInventoryManagerMouseLeft) && m_pCard->IsTurnButtonHovered()))
      m_pCard->Turn();
  }
  // The hint is rebuilt every frame. If no step below writes one it stays empty, and Render then
  // draws neither the hint nor the "finish" line.
  m_szHint[0] = 0;
  // Read once and passed to both steps, so one press can reach each of them. UseSelected runs
  // last, and its hint replaces an equip hint.
  const bool confirm = PlayerConfirms();
  TradeOrEquip(confirm);
  UseSelected(confirm);
}

void CInventoryManager::TradeOrEquip(bool confirm) {
  if (m_pTrader)
    TradeStep(confirm);
  else if (m_pCard)
    EquipStep(confirm);
}

// Both directions follow one pattern: find out whether the deal is possible, write the hint, then
// act only on a confirm. Everything happens in the grid copies; Luna's real inventory and the
// trader's stock change in Confirm, if the player accepts.
void CInventoryManager::TradeStep(bool confirm) {
  const char* trader = m_pTrader->GetTraderName();
  if (m_pLuna->IsActive()) {
    if (m_pLuna->GetSelectedCount() < 1)
      return;
    const std::string item = m_pLuna->GetSelectedName();
    const int price = GetTradeSellingPrice(trader, item.c_str());
    if (price < 1)
      return;  // this trader does not buy it
    std::snprintf(m_szHint, sizeof m_szHint, "%s %s %s %s %d %s\n", Phrase("trade1"), Phrase("trade2b"),
                  Caption(item.c_str()), Phrase("trade3"), price, Phrase("trade4"));
    if (!confirm)
      return;
    // The trader keeps nothing it buys: a stock only shrinks through trading.
    m_pLuna->TakeFromSelected(1);
    m_pLuna->AddMoney(price);
    m_pLuna->RestartSelectedTooltip();
    // From here on Close will not shut the screen without an answer, even if a later deal reverses
    // this one.
    m_bTraded = true;
    Play(SND_TRADE_SELL);
  } else if (m_pTrader->IsActive()) {
    if (m_pTrader->GetSelectedCount() < 1)
      return;
    // Copied because the name is needed again for AddItem after TakeFromSelected may have emptied
    // the cell it came from.
    const std::string item = m_pTrader->GetSelectedName();
    if (!m_pLuna->HasRoomFor(item.c_str()))
      return;
    const int price = GetTradeBuyingPrice(trader, item.c_str());
    std::snprintf(m_szHint, sizeof m_szHint, "%s %s %s %s %d %s\n", Phrase("trade1"), Phrase("trade2a"),
                  Caption(item.c_str()), Phrase("trade3"), price, Phrase("trade4"));
    // The hint is already written, so the price shows even when Luna cannot afford it. Money equal
    // to the price is enough: 38 against a price of 38 leaves 0.
    if (!confirm || m_pLuna->GetMoney() < price)
      return;
    m_pTrader->TakeFromSelected(1);
    m_pLuna->AddItem(item.c_str(), m_pCellFont.get(), 1);
    m_pLuna->AddMoney(-price);
    m_pTrader->RestartSelectedTooltip();
    m_bTraded = true;
    Play(SND_TRADE_BUY);
  }
}

// Works both ways: from Luna's grid it only records a request that Equip carries out later, while
// taking jewelry off the pet happens at once.
void CInventoryManager::EquipStep(bool confirm) {
  const CItemDatabase* items = CItemDatabase::GetInstance();
  if (m_pLuna->IsActive()) {
    if (m_pLuna->GetSelectedCount() < 1)
      return;
    const char* item = m_pLuna->GetSelectedName();
    // The type decides the hint alone. A confirm on another kind of item also enters the equip
    // state, where TryEquip has the last word.
    if (items->GetType(item) == ITEM_JEWELRY)
      std::snprintf(m_szHint, sizeof m_szHint, "%s", Phrase("equip"));
    if (!confirm)
      return;
    // The name is kept as a copy because it is used in a later update. At most 63 characters fit;
    // a longer name would be cut.
    std::snprintf(m_szPending, sizeof m_szPending, "%s", item);
    m_iState = STATE_EQUIP;
    // Jewelry goes on while the front is showing, so a card showing its back starts turning now
    // and Equip waits for it.
    if (m_pCard->GetSide() == CPetCard::SIDE_BACK)
      m_pCard->Turn();
  } else if (m_pCard->IsActive()) {
    const char* jewelry = m_pCard->GetSelectedJewelry();
    if (!jewelry)
      return;
    // Without room in Luna's grid the jewelry stays on the pet: taking it off would
    // destroy it.
    if (!m_pLuna->HasRoomFor(jewelry))
      return;
    if (items->GetType(jewelry) == ITEM_JEWELRY)
      std::snprintf(m_szHint, sizeof m_szHint, "%s", Phrase("unequip"));
    if (!confirm)
      return;
    // The copy keeps the name independent of the card, which gives up the piece in Unequip below.
    const std::string name = jewelry;
    m_pLuna->AddItem(name.c_str(), m_pCellFont.get(), 1);
    m_pCard->Unequip();
  }
}

// Nothing can be used while trading. Elsewhere the hint appears as soon as the selected item is
// usable, before any confirm.
void CInventoryManager::UseSelected(bool confirm) {
  if (m_pTrader || !m_pLuna->IsActive() || m_pLuna->GetSelectedCount() < 1)
    return;
  const std::string item = m_pLuna->GetSelectedName();
  if (!CanUseItem(item.c_str()))
    return;
  const char* use = CItemDatabase::GetInstance()->GetUseText(item.c_str());
  std::snprintf(m_szHint, sizeof m_szHint, "%s %s %s\n", Phrase("trade1"), use ? use : "", Caption(item.c_str()));
  // One item is spent only if UseItem reports an effect. Food offered to a pet card that cannot
  // feed, for instance, stays in the grid.
  if (confirm && UseItem(item.c_str())) {
    m_pLuna->TakeFromSelected(1);
    m_pLuna->RestartSelectedTooltip();
  }
}

// Decides whether use is offered at all; UseItem makes its own checks again when the player
// confirms. The three stat foods need the pet, and the energy potion asks the heroine when the
// active game has one.
bool CInventoryManager::CanUseItem(const char* item) const {
  if (!CItemDatabase::GetInstance()->IsUsable(item))
    return false;
  if (strcasecmp(item, "attackfood") == 0 || strcasecmp(item, "defencefood") == 0 ||
      strcasecmp(item, "speedfood") == 0)
    return PetIsWithLuna();
  if (strcasecmp(item, "lunaenergypotion") == 0) {
    CPrimaryGame* game = GetActivePrimaryGame();
    CCompositeGirl* girl = game ? game->GetHeroine() : nullptr;
    return girl ? girl->CanUseEnergyPotion() : true;
  }
  return true;
}

// Applies the effect and returns true only if it took place. It does not remove the item; that is
// left to the caller, as UseSelected does.
bool CInventoryManager::UseItem(const char* item) {
  if (strcasecmp(item, "lunaenergypotion") == 0) {
    CPrimaryGame* game = GetActivePrimaryGame();
    CCompositeGirl* girl = game ? game->GetHeroine() : nullptr;
    if (!girl || !girl->UseEnergyPotion())
      return false;
    Play(SND_USE_ENERGY);
    return true;
  }
  if (strcasecmp(item, "food") == 0) {
    if (!m_pCard || !m_pCard->CanFeed())
      return false;
    m_pCard->Feed();
    Play(SND_USE_FOOD);
    return true;
  }
  // Ties an item name to the phrase shown, the method that raises the statistic and the one that
  // reads its total. The names differ between columns: "defencefood" raises endurance.
  struct SStatFood {
    const char* item;
    const char* phrase;
    void (CPetStats::*raise)();
    int (CPetStats::*total)() const;
  };
  static const SStatFood kFoods[] = {
      {"attackfood", "strength", &CPetStats::IncStrength, &CPetStats::GetTotalStrength},
      {"defencefood", "endurance", &CPetStats::IncEndurance, &CPetStats::GetTotalEndurance},
      {"speedfood", "agility", &CPetStats::IncAgility, &CPetStats::GetTotalAgility},
  };
  for (const SStatFood& food : kFoods) {
    if (strcasecmp(item, food.item) != 0)
      continue;
    if (!PetIsWithLuna())
      return false;
    CPetStats* pet = CPetStats::GetInstance();
    (pet->*food.raise)();
    Play(SND_USE_FOOD);
    // The statistic is raised even when no card is open; only the text needs one. The total is
    // read after the raise, so the number in brackets is the new one.
    if (m_pCard) {
      m_pCard->RefreshStats();
      char text[CPetCard::TEXT_SIZE];
      std::snprintf(text, sizeof text, "%s +1 (%d)", Phrase(food.phrase), (pet->*food.total)());
      m_pCard->ShowText(text, m_apSounds[SND_SKILLS_UP]);
    }
    return true;
  }
  // An item with no effect coded here is refused, so it is not used up.
  return false;
}

// Called each update until the card's front is showing. Luna's grid is not updated meanwhile, so
// keys and pointer cannot move the selection away from the cell that the pending item came from.
void CInventoryManager::Equip(float dt) {
  // The equip state is entered only from EquipStep, which runs only when a card exists, so a
  // missing card here means broken state.
  if (!m_pCard)
    OSTREL_FATAL_AT(kInventoryManagerFile, 474, "Equip state without a pet card\n");
  m_pCard->Update(dt, m_pCellFont.get());
  if (m_pCard->GetSide() == CPetCard::SIDE_BACK) {
    m_pCard->Turn();
    return;
  }
  if (m_pCard->GetSide() != CPetCard::SIDE_FRONT)
    return;  // still turning
  // The item leaves Luna's grid only after the card has accepted it. If it refuses, nothing is
  // lost, and browsing resumes either way.
  if (m_pCard->TryEquip(m_szPending)) {
    m_pLuna->TakeFromSelected(1);
    m_pLuna->RestartSelectedTooltip();
  }
  m_iState = STATE_BROWSE;
}

void CInventoryManager::PetCardState(float dt) {
  m_pLuna->Update(dt);
  if (!m_pCard)
    return;
  m_pCard->Update(dt, m_pCellFont.get());
  // Turning is accepted only once the card has fully faded in.
  if (m_pCard->GetFadeState() == CFader::STATE_SHOWN &&
      (PressedInventoryManager(g_KeysInventory.TogglePokemon) ||
       (CKeyboard::IsPressed(kInventoryManagerMouseLeft) && m_pCard->IsTurnButtonHovered())))
    m_pCard->Turn();
}

// Entered only through Close with a trader present, so m_pTrader is valid here. A choice of -1
// means no answer yet, 0 accepts the deals and any other answer declines them.
void CInventoryManager::Confirm(float dt) {
  CMoveSound move(m_apSounds[SND_MOVE]);
  const int choice = m_pConfirm->Update(dt, nullptr, &move, false);
  if (choice == -1)
    return;
  if (choice == 0) {
    // Both sides are written together, so the goods and money of a deal reach the real data in the
    // same step. Declining skips this, and freeing the copies undoes the visit.
    m_pLuna->SaveTo(*GetLunaInventory());
    if (CInventoryData* stock = m_pTrader->GetData())
      m_pTrader->SaveTo(*stock);
    Play(SND_CONFIRMED);
  } else {
    Play(SND_SELECT);
  }
  // With the screen closed here, the owner's next Close returns true. m_bTraded keeps its value,
  // so HasTraded stays true until the next Open, even after a refusal.
  FreeGrids();
  m_iState = STATE_BROWSE;
}

void CInventoryManager::Render() {
  if (!m_bOpen)
    return;
  CMyFont* context = m_pContextFont.get();
  CMyFont* caption = m_pCellFont.get();
  CMyFont* description = m_pTooltipFont.get();
  if (m_pTrader) {
    // The casts give both branches the common base type, since the two grids are of different
    // classes.
    CInventory2* active = m_pLuna->IsActive() ? static_cast<CInventory2*>(m_pLuna.get()) : m_pTrader.get();
    CInventory2* inactive = active == m_pLuna.get() ? static_cast<CInventory2*>(m_pTrader.get()) : m_pLuna.get();
    inactive->Render(context, caption, description);
    // The active grid is drawn last so that whatever it draws beyond its own cells lies on top of
    // the other grid.
    active->Render(context, caption, description);
    // Two opaque black bars across the screen, above and below the grids.
    SetZBufferState(false, false);
    DisableAlphaBlend();
    g_Sprite2D.BeginColored();
    // Top and bottom of each bar: 36 units high above the grids and 56 below. Both run from x 1792
    // to 2304, a width of 512.
    const float bars[2][2] = {{1920.0f, 1956.0f}, {2120.0f, 2176.0f}};
    for (const auto& bar : bars) {
      const float a[3] = {1792.0f, bar[0], 1.0f}, b[3] = {2304.0f, bar[1], 1.0f};
      g_Sprite2D.AddColoredRect(a, b, 0, 0, 0, 128);
    }
    g_Sprite2D.Draw();
  } else {
    // Luna's grid is drawn once, either before or after the card, so that the active side comes
    // out on top.
    if (!m_pLuna->IsActive())
      m_pLuna->Render(context, caption, description);
    if (m_pCard)
      m_pCard->Render(context, caption, description);
    if (m_pLuna->IsActive())
      m_pLuna->Render(context, caption, description);
  }
  // Set again after the grids, which were handed this same font, so the confirm list starts from a
  // known size and colour.
  context->SetSize(kInventoryTextSize);
  context->SetColor(128, 128, 128, 128);
  if (m_iState == STATE_BROWSE && m_szHint[0]) {
    m_pMessageFont->DrawCentredText(m_szHint, 128, kHintY, kInventoryTextSize);
    m_pMessageFont->DrawCentredText(Phrase("finish"), 128, kFinishY, kInventoryTextSize);
  } else if (m_iState == STATE_CONFIRM) {
    // The list reports the answer under the pointer while it draws, so the mouse selection is
    // handled here and not in Confirm. The value stays -1 when no answer is hovered.
    int hovered = -1;
    m_pConfirm->Render(context, m_pArrowUp, m_pArrowDown, nullptr, &hovered);
    // A resting pointer over an answer would undo every Up and Down.
    const bool pointerMoved = m_ConfirmPointer.Moved();
    // Selecting only a different answer keeps the move sound from repeating while the pointer
    // travels within one entry.
    if (pointerMoved && hovered >= 0 && hovered != m_pConfirm->GetCurrent()) {
      m_pConfirm->Select(hovered);
      Play(SND_MOVE);
    }
  }
  // The card counts as hidden when there is none or when both faces have alpha 0. In the pet card
  // state the pointer is then left out; in the other states it is drawn regardless.
  const bool cardHidden = !m_pCard || (m_pCard->GetFront().GetAlpha() == 0 && m_pCard->GetBack().GetAlpha() == 0);
  if (m_iState != STATE_PET_CARD || !cardHidden)
    if (m_pCursor)
      DrawMousePointer(m_pCursor);
}
