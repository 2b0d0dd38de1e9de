// The controllers of a mode in which Luna walks under player control: owned,
// updated once a frame, deleted when the mode unloads. Main thread only.
#pragma once

#include <cstddef>
#include <set>

class CMVCController;

class CControllerMap {
 public:
  CControllerMap() = default;
  ~CControllerMap() { DeleteAll(); }
  CControllerMap(const CControllerMap&) = delete;
  CControllerMap& operator=(const CControllerMap&) = delete;

  // Takes ownership; a controller already held changes nothing.
  void Insert(CMVCController* controller);
  // Every controller's update with the frame delta, in the set's order.
  void UpdateAll(float dt);
  // Deletes every controller and empties the set.
  void DeleteAll();

  size_t GetCount() const { return m_controllers.size(); }

 private:
  std::set<CMVCController*> m_controllers;  // ordered by pointer value
};
