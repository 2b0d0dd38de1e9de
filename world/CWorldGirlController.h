// Controllers that drive Luna's world models: the base of model-driving
// controllers, the set of girls a controller drives, and the keyboard controller
// that turns the "World" key set into axes, running and random idle clips.
// Main thread only.
#pragma once

#include <vector>

class CBaseRenderObj;
class CWorldGirl;

// A controller of models, kept and updated by a mode's controller map.
class CMVCController {
 public:
  virtual ~CMVCController() = default;
  virtual void AddModel(CBaseRenderObj*) {}
  virtual void RemoveModel(CBaseRenderObj*) {}
  virtual void ClearModels() {}
  virtual void Update(float) {}
};

// A set of distinct world girls, in the order they came (not owned).
class CWorldGirlController : public CMVCController {
 public:
  // Takes the object only when it is a CWorldGirl; a girl already there stays once.
  void AddModel(CBaseRenderObj* model) override;
  void RemoveModel(CBaseRenderObj* model) override;
  void ClearModels() override { m_girls.clear(); }

  const std::vector<CWorldGirl*>& GetGirls() const { return m_girls; }

 protected:
  std::vector<CWorldGirl*> m_girls;
};

// The player's keys: "Forward", "Back", "Left", "Right", "Run" (hold) and
// "ToggleRun" (switch) of the "World" set, and an idle clip now and then.
class CWorldGirlPadController : public CWorldGirlController {
 public:
  static constexpr float IDLE_PERIOD = 0.5f;
  static constexpr float SECOND_PERIOD = 3.5f;

  CWorldGirlPadController() = default;
  ~CWorldGirlPadController() override { m_girls.clear(); }

  void Update(float dt) override;

  bool IsToggleOn() const { return m_bRunToggle; }
  int GetLastIdleClip() const { return m_iLastIdleClip; }
  float GetIdleTimer() const { return m_fIdleTimer; }

 private:
  void PlayRandomIdleClip();

  float m_fIdleTimer = IDLE_PERIOD;
  float m_fSecondTimer = 0;
  int m_iLastIdleClip = 0;
  bool m_bRunToggle = false;
};
