// CInventoryManager: the one screen through which the player sees and changes
// Luna's belongings. Opened alone it shows Luna's grid and, while the pet is with
// her, the pet card (jewelry is equipped and stat food fed there); opened with a
// trader it shows Luna's grid beside the trader's and items are bought and sold at
// the trader's prices. The grids are copies: they are written back on closing, and
// after any deal a short choice list asks whether the deals stand (declining
// restores everything as it was before the visit). The world, Luna's home and the
// battle each own one, load its resources with their mode, forward update and
// render while it is open and ask it to close. Main thread only.
#pragma once
#include <memory>

#include "game/MousePointer.h"

class CChatChoiceList;
class CLunaInventory;
class CMessageFont;
class CMyFont;
class CNPCInventory;
class CPetCard;
class CSoundRes;
class CTexture;

// What a trader pays for one item (0: the trader does not buy it) and what Luna
// pays for one, in the game's single-precision arithmetic: trunc(V x 0.01 x P) with
// the trader's buy value, and that with the sell value plus 1.
int GetTradeSellingPrice(const char* trader, const char* item);
int GetTradeBuyingPrice(const char* trader, const char* item);

class CInventoryManager {
 public:
  enum EState { STATE_BROWSE = 0, STATE_PET_CARD, STATE_EQUIP, STATE_CONFIRM };
  static constexpr int HINT_SIZE = 256;
  static constexpr int PENDING_SIZE = 64;
  static constexpr int SOUND_COUNT = 11;

  CInventoryManager();
  ~CInventoryManager();
  CInventoryManager(const CInventoryManager&) = delete;
  CInventoryManager& operator=(const CInventoryManager&) = delete;

  // Once: the three fonts, the confirm list of "TradeChoice.xml" (fatal when the
  // file or its "ShowChoices" is missing), the textures and the sounds.
  void LoadResources();
  void UnloadResources();
  // With a trader's name (one of the twelve) the trade screen; with null Luna's own
  // inventory, with the pet card while the pet is with her. Nothing when already
  // open, not loaded, or for a name that is no trader.
  void Open(const char* trader);
  bool IsOpen() const { return m_bOpen; }
  // Runs the state of the screen; nothing while closed.
  void Update(float dt);
  void Render();
  // False while a trade waits for the player's answer (the screen switches to the
  // question and stays open); otherwise writes Luna's grid back, closes, true.
  bool Close();
  // Combat: the card takes the keys, Luna's grid counts its money up, nothing can be
  // traded, used or equipped.
  void FocusPetCard();
  bool CanUseItem(const char* item) const;
  bool UseItem(const char* item);
  void TradeOrEquip(bool confirm);
  void UseSelected(bool confirm);

  int GetState() const { return m_iState; }
  bool IsLoaded() const { return m_bLoaded; }
  bool HasTraded() const { return m_bTraded; }
  const char* GetHint() const { return m_szHint; }
  const char* GetPendingItem() const { return m_szPending; }
  CLunaInventory* GetLunaGrid() { return m_pLuna.get(); }
  CNPCInventory* GetTraderGrid() { return m_pTrader.get(); }
  CPetCard* GetPetCard() { return m_pCard.get(); }
  CChatChoiceList* GetConfirmList() { return m_pConfirm.get(); }
  CMyFont* GetCellFont() { return m_pCellFont.get(); }

 private:
  void LoadTradeChoice();
  void FreeGrids();
  void Play(int sound) const;
  void Browse(float dt);
  void PetCardState(float dt);
  void Equip(float dt);
  void Confirm(float dt);
  void TradeStep(bool confirm);
  void EquipStep(bool confirm);

  std::unique_ptr<CLunaInventory> m_pLuna;
  std::unique_ptr<CNPCInventory> m_pTrader;
  std::unique_ptr<CPetCard> m_pCard;
  bool m_bOpen = false;
  bool m_bLoaded = false;
  char m_szHint[HINT_SIZE] = {};
  char m_szPending[PENDING_SIZE] = {};
  bool m_bTraded = false;
  std::unique_ptr<CMyFont> m_pCellFont;     // "Fonts\hel2.fnt": cell texts and tooltip captions
  std::unique_ptr<CMyFont> m_pTooltipFont;  // "Fonts\hel2.fnt": tooltip descriptions
  std::unique_ptr<CMyFont> m_pContextFont;  // "Fonts\hel.fnt": grids' context and the confirm list
  std::unique_ptr<CChatChoiceList> m_pConfirm;
  CTexture* m_pArrowUp = nullptr;
  CTexture* m_pArrowDown = nullptr;
  CTexture* m_pCursor = nullptr;
  CSoundRes* m_apSounds[SOUND_COUNT] = {};
  std::unique_ptr<CMessageFont> m_pMessageFont;
  int m_iState = STATE_BROWSE;
  // The pointer watched from the question's showing: only a move picks an answer.
  CPointerMotion m_ConfirmPointer;
};
