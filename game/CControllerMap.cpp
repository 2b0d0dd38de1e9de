// The owning set of a mode's model controllers.
#include "game/CControllerMap.h"

#include "world/CWorldGirlController.h"

void CControllerMap::Insert(CMVCController* controller) {
  m_controllers.insert(controller);
}

void CControllerMap::UpdateAll(float dt) {
  for (CMVCController* controller : m_controllers)
    controller->Update(dt);
}

void CControllerMap::DeleteAll() {
  std::set<CMVCController*> doomed;
  // The set is emptied before any delete, so a destructor that reaches back into this map finds it
  // empty instead of changing a set being walked.
  doomed.swap(m_controllers);
  for (CMVCController* controller : doomed)
    delete controller;
}
