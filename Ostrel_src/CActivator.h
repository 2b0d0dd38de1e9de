// CActivator: the on/off switch that effects, pause screens and the profiler share.
// Inactive at construction; SetActive stores the flag, and overrides may restart
// their content as well.
#pragma once

class CActivator {
 public:
  CActivator() = default;
  virtual ~CActivator() = default;
  CActivator(const CActivator&) = delete;
  CActivator& operator=(const CActivator&) = delete;

  virtual void SetActive(bool active) { m_bActive = active; }
  bool IsActive() const { return m_bActive; }

 protected:
  bool m_bActive = false;
};
