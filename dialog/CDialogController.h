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
