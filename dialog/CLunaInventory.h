// The two item grids: CLunaInventory shows Luna's twelve slots (cell 0 her mission
// item, cell 1 her quest item, each only while she holds one) and her money;
// CNPCInventory shows a trader's seven. In combat Luna's grid is switched to
// pending-money mode: money counts up over 5 s and new items pop into their cells
// with a flash and a sparkle. Main thread only.
#pragma once
#include "dialog/CInventory2.h"
#include "dialog/CItemSparkle.h"

class CLunaInventory : public CInventory2 {
 public:
  static constexpr float COUNT_UP_TIME = 5.0f;
  static constexpr float POP_TIME = 0.4f;
  static constexpr float POP_START_SCALE = 0.5f;
  static constexpr float POP_PEAK_SCALE = 1.3f;

  // Alone the grid stands in the middle; beside a trader or the pet card in the
  // left half. Reads Luna's inventory.
  explicit CLunaInventory(CMyFont* font, bool leftHalf = false);

  void BuildLayout() override;
  void LoadFrom(const CInventoryData& record, CMyFont* font) override;
  void SaveTo(CInventoryData& record) override;
  void RenderBackground() override;
  void Update(float dt) override;
  void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) override;
  // In pending-money mode the item pops in over 0.4 s.
  void AddItem(const char* name, CMyFont* font, int count) override;
  CInventoryData* GetData() override;

  // Pending mode: the delta counts up over 5 s (replacing an earlier one); else the
  // money changes at once, never below 0. Money paid counts into moons spent.
  void AddMoney(int delta);
  void SetPendingMoney(bool on) { m_bPendingMoney = on; }
  int GetMoney() const { return m_iMoney; }
  int GetShownMoney() const { return m_iShownMoney; }
  int GetPendingDelta() const { return m_iPendingDelta; }
  bool IsCountingUp() const { return m_bCountUp; }
  bool IsPopping() const { return m_bPop; }
  int GetPopCell() const { return m_iPopCell; }
  int GetPopAlpha() const { return m_iPopAlpha; }
  float GetPopScale() const { return m_fPopScale; }
  const CItemSparkle& GetSparkle() const { return m_sparkle; }

 private:
  // The pop: the icon scaled about the cell's centre and a white flash over the
  // icon's shape (its alpha into the destination alpha, then "white_square" blended
  // by it).
  void RenderPop();
  void RenderMoney(CMyFont* font);

  int m_iMoney = 0;
  bool m_bPendingMoney = false;
  int m_iShownMoney = 0;
  int m_iPendingDelta = 0;
  float m_fCountUpTime = 0;
  bool m_bCountUp = false;
  float m_fPopTime = 0;
  bool m_bPop = false;
  int m_iPopCell = -1;
  CItemSparkle m_sparkle;
  CTexture* m_pWhite = nullptr;
  CTexture* m_pSlot = nullptr;
  int m_iPopAlpha = 0;
  float m_fPopScale = POP_START_SCALE;
  int m_iPopCount = 0;
  CScreenRect m_aSlotFrames[2];
};

class CNPCInventory : public CInventory2 {
 public:
  static constexpr int NAME_SIZE = 32;

  // Shows the stock of the trader (CNPCInventoryTable); for a name that is no
  // trader there is no stock and the cells stay empty.
  CNPCInventory(const char* trader, CMyFont* font);

  void BuildLayout() override;
  CInventoryData* GetData() override;
  const char* GetTraderName() const { return m_szTrader; }

 private:
  char m_szTrader[NAME_SIZE] = {};
};
