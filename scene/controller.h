// Object controllers: an exchangeable per-frame behaviour attached to a render
// object. CObj::Update hands each frame to the attached controller. The object
// does not own its controller: whoever attached it deletes it. Main thread only.
#pragma once

class CObj;
struct CFrameTime;

class CController {
 public:
  CController() = default;
  virtual ~CController() = default;
  // Called by CObj::Update with the object itself and the frame time it received.
  virtual void Update(CObj* object, CFrameTime* frameTime) = 0;
};
