// CDialogController: turns a chat's animation requests ("talk", "greet", "listen",
// "normal") into animations of one speaker of a conversation. The world makes one
// for Luna and one for the NPC she talks to; the dialog manager owns both while the
// conversation runs. A controller does not own the model it drives.
#pragma once
#include <string>

class CDialogController {
 public:
  explicit CDialogController(const char* name) : m_name(name ? name : "") {}
  virtual void Talk() = 0;
  virtual void Greet() = 0;
  virtual void Listen() = 0;
  virtual void Normal() = 0;
  virtual ~CDialogController() = default;
  // "talk", "greet", "listen" and "normal" in any letter case call Talk, Greet,
  // Listen and Normal; any other name does nothing.
  virtual void Play(const char* animation);
  // The speaker's dialog state.
  virtual int GetState() = 0;

  const char* GetName() const { return m_name.c_str(); }

 private:
  std::string m_name;
};

class CCompositeGirl;
class CWorldNPC;

// Luna in the world: "Luna"; the requests go to her figure's dialog hooks (Normal
// to Idle).
class CLunaDialogController : public CDialogController {
 public:
  explicit CLunaDialogController(CCompositeGirl* luna) : CDialogController("Luna"), m_pLuna(luna) {}
  void Talk() override;
  void Greet() override;
  void Listen() override;
  void Normal() override;
  int GetState() override;

 private:
  CCompositeGirl* m_pLuna;  // not owned
};

// The villager Luna talks to, named as the conversation names it.
class CNPCDialogController : public CDialogController {
 public:
  CNPCDialogController(const char* name, CWorldNPC* npc) : CDialogController(name), m_pNPC(npc) {}
  void Talk() override;
  void Greet() override;
  void Listen() override;
  void Normal() override;
  // 0 listen, 1 talk, 2 greet, 3 idle, 4 turning.
  int GetState() override;

 private:
  CWorldNPC* m_pNPC;  // not owned
};
