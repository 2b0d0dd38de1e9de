// CActivator: the small base with an active switch that menus, screens, cameras,
// effects and the debug pages derive from. Derived classes override SetActive to
// start or reset their content when they are switched on.
#pragma once

class CActivator {
 public:
  CActivator() = default;
  virtual ~CActivator() = default;

  virtual void SetActive(bool active) { m_bActive = active; }
  bool IsActive() const { return m_bActive; }

 protected:
  bool m_bActive = false;
};
