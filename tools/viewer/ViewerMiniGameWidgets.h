// The mini-game widgets of the viewer's "widgets" mode: the pie clock, the blob
// shadow under a jumping point, flying texts, two glow bars through their light
// show, the energy bar and the letterbox bands, each on a short script of its own.
#pragma once
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"

class CMiniGameWidgets {
 public:
  // Whether the name is one of these widgets.
  static bool Knows(const std::string& name);
  // Seconds of one run of the widget's script.
  static float Cycle(const std::string& name);

  CMiniGameWidgets();
  ~CMiniGameWidgets();
  CMiniGameWidgets(const CMiniGameWidgets&) = delete;
  CMiniGameWidgets& operator=(const CMiniGameWidgets&) = delete;

  // Builds the widget (nothing for other names) at time 0.
  void Restart(const std::string& name, const QMatrix& viewProjection);
  void Drop();
  // One frame of dt seconds ending `seconds` after the start.
  void Update(float dt, float seconds);
  void Render3D();
  void Render2D();

 private:
  struct SParts;
  std::unique_ptr<SParts> m_pParts;
};
