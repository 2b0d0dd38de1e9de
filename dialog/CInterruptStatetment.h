// "Interrupt": asks the dialog manager to end the running conversation at its next
// update.
#pragma once
#include "dialog/CStatetment.h"

class CInterruptStatetment : public CStatetment {
 public:
  CInterruptStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};
