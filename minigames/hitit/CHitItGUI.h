// CHitItGUI: Hit It's two panels. The flight panel (mode 1) shows the centre
// circle fading in as the steering grows, the speed bar emptying with the speed
// factor and the distance with its hundredths; the round panel (mode 2) shows a
// robot icon per hit left, the total and the goal. The mode writes the values each
// frame. Pictures come from the Texture group and are not owned. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"
#include "minigames/common/CNumberSprites.h"

class CTexture;

class CHitItGUI {
 public:
  enum { MODE_NONE = 0, MODE_FLIGHT = 1, MODE_ROUND = 2 };
  enum EElement {
    SPEED_PANEL,
    SPEED_BAR,
    DISTANCE_PANEL,
    CENTRE_CIRCLE,
    ROUND_PANEL,
    ROBOT_1,
    ROBOT_2,
    ROBOT_3,
    TOTAL_PANEL,
    ELEMENT_COUNT
  };
  struct SValues {
    float speedFactor = 0;
    int distance = 0;
    int hundredths = 0;
    int total = 0;
    int goal = 0;
    int hitsLeft = 0;
  };
  struct SElement {
    CTexture* texture = nullptr;
    CScreenRect rect;
  };

  CHitItGUI() { ResetLayout(); }
  // Loaded when every picture is in the Texture group.
  bool Load();
  void Unload();
  void ResetLayout();
  void SetMode(int mode);
  int GetMode() const { return m_iMode; }
  void SetVisible(bool visible) { m_bVisible = visible; }
  // The circle fades out over the fade time, once.
  void StartFadeOut();
  SValues& GetValues() { return m_Values; }
  void Update(float dt);
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  uint8_t GetCircleAlpha() const { return m_byCircleAlpha; }
  const SElement& GetElement(int element) const { return m_aElements[element]; }

 private:
  void DrawElement(int element, int alpha, float k = 1) const;

  bool m_bLoaded = false;
  int m_iMode = MODE_NONE;
  bool m_bVisible = true;
  SValues m_Values;
  bool m_bFading = false;
  uint8_t m_byCircleAlpha = 128;
  float m_fFadeTime = 0.75f;
  float m_fFadeClock = 0;
  float m_fLastValue = 1;
  CNumberSprites m_Digits;
  SElement m_aElements[ELEMENT_COUNT];
};
