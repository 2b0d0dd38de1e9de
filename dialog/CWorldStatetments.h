// Statements that act on the world around a conversation: timed screen effects
// (camera shake, screen fade, the broken-television transition), bonus unlocks,
// leaving to the main menu, minimap marks, the plasma-ball switch, the pet's
// statistics, sector locks, the pet and meditation spots shown or hidden, the
// statistics screen, vendor marks, sounds and the trade screen. The world mode,
// the trade screen and mode switches are reached through the script host.
#pragma once
#include <memory>
#include <string>

#include "dialog/CStatetment.h"

class CXMLTag;
class CGameExecutor;

// An effect that starts at once and lets the script wait `delay` seconds (at least
// one call, even with delay 0).
class CEffectStatetment : public CStatetment {
 public:
  explicit CEffectStatetment(float delay) : m_fDelay(delay) {}
  bool Execute(CStatetmentPath& path, float dt) override;
  virtual void StartEffect() = 0;
  float GetDelay() const { return m_fDelay; }

 private:
  float m_fDelay;
  float m_fElapsed = 0.0f;
};

// "CameraShake": Delay, Duration.
class CCameraShakeStatetment : public CEffectStatetment {
 public:
  explicit CCameraShakeStatetment(const CXMLTag* element);
  void StartEffect() override;

 private:
  float m_fDuration;
};

// "Fade": Delay, Duration (0 keeps the fader's last duration), Direction ("out",
// any letter case, fades out; anything else fades in).
class CFadeStatetment : public CEffectStatetment {
 public:
  explicit CFadeStatetment(const CXMLTag* element);
  void StartEffect() override;
  bool IsFadeIn() const { return m_bFadeIn; }

 private:
  float m_fDuration;
  bool m_bFadeIn;
};

// "TVOff": Delay.
class CTVOffStatetment : public CEffectStatetment {
 public:
  explicit CTVOffStatetment(const CXMLTag* element);
  void StartEffect() override;
};

// "UnlockBonus": notifies the bonus objective; ID 0..4 also unlocks that bonus.
class CBonusUnlockStatetment : public CStatetment {
 public:
  explicit CBonusUnlockStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  int m_iID;
};

// "ExitGame": switches to the main menu and lets the world prepare for it.
class CExitGameStatetment : public CStatetment {
 public:
  CExitGameStatetment();
  ~CExitGameStatetment() override;
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::unique_ptr<CGameExecutor> m_pExecutor;
};

// "Map": ID (a minimap mark), Option "Empty", "Quest", "Mission", "ClearQuest" or
// "ClearMission".
class CMapStatetment : public CStatetment {
 public:
  static constexpr int ID_SIZE = 63;
  explicit CMapStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::string m_id;
  int m_iBits = 0;
  bool m_bSet = true;
};

// "MonsterSwitch": On.
class CPlasmaBallSwitchStatetment : public CStatetment {
 public:
  explicit CPlasmaBallSwitchStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  bool m_bOn;
};

// "PokemonSkillIncrease": Skill (required; fatal at load without it). Raises
// "Komi.<Skill>" by 3, 2 or 1 by the difficulty and spends a skill point.
class CPokemonSkillIncreaseStatetment : public CStatetment {
 public:
  explicit CPokemonSkillIncreaseStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::string m_skill;
};

// "Sector": ID 1..6, Lock. Other IDs name no sector and are ignored.
class CSectorLockStatetment : public CStatetment {
 public:
  explicit CSectorLockStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  int m_iIndex;
  bool m_bLock;
};

// "BoringGame" (meditation spots) and "Pokemon" (the pet): Visible, into the live
// slot's flag byte.
class CShowBoringGameStatetment : public CStatetment {
 public:
  explicit CShowBoringGameStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  bool m_bVisible;
};

class CShowPokemonStatetment : public CStatetment {
 public:
  explicit CShowPokemonStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  bool m_bVisible;
};

// "ShowStats": the statistics screen, waited for until it closes.
class CShowStatsStatetment : public CStatetment {
 public:
  CShowStatsStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};

// "ShowVendors": Show, Item: "MiniMap.<trader>" for every trader holding the item.
class CShowVendorsStatetment : public CStatetment {
 public:
  static constexpr int ITEM_SIZE = 63;
  explicit CShowVendorsStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  bool m_bShow;
  std::string m_item;
};

// "Sound": Name (required; fatal at load without it), played once; the script does
// not wait. A name the Sound group lacks plays nothing.
class CSoundStatetment : public CStatetment {
 public:
  explicit CSoundStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::string m_name;
};

// "Trade": opens the trade screen with the NPC in conversation and waits until the
// screen has closed.
class CTradeStatetment : public CStatetment {
 public:
  CTradeStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};
