// CLostRabbitsGUI: the lost-rabbits counter and clock. Top right, on its panel,
// the rabbits caged now in large digits followed by the number of rabbits, smaller
// and fainter; the caged number swells and shrinks over 0.4 s when it changes and
// takes its new value at its largest. Top left the pie clock, one clock second
// lasting 2.6 real seconds. The mode writes the value block every frame. Layout in
// units of 1/256 of a half screen height. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"
#include "minigames/common/CNumberSprites.h"
#include "minigames/common/CPieClock.h"

class CTexture;

class CLostRabbitsGUI {
 public:
  static constexpr float TIME_SCALE = 2.6f;

  // What the mode shows: rabbits in all, caged now, the clock seconds.
  struct SValues {
    int total = 0;
    int caged = 0;
    float timeLimit = 0;
    float elapsed = 0;
  };

  CLostRabbitsGUI();
  ~CLostRabbitsGUI() { Unload(); }
  CLostRabbitsGUI(const CLostRabbitsGUI&) = delete;
  CLostRabbitsGUI& operator=(const CLostRabbitsGUI&) = delete;

  // The panel and digit textures and the clock; false when one is missing.
  bool Load();
  void Unload();
  void ResetLayout();
  SValues& GetValues() { return m_Values; }
  // The clock counts down from the value block's time limit.
  void StartClock();
  void ResetClock();
  void StopClock();
  void Update(float dt);
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  void SetVisible(bool visible) { m_bVisible = visible; }
  int GetShownCaged() const { return m_iShownCaged; }
  bool IsPulsing() const { return m_bPulsing; }
  float GetPulseScale() const { return m_fPulseScale; }
  const CScreenRect& GetBackgroundRect() const { return m_BackgroundRect; }
  CPieClock& GetClock() { return m_Clock; }

 private:
  bool m_bLoaded = false;
  bool m_bVisible = true;
  SValues m_Values;
  float m_fUnit = 1.0f / 256;
  CPieClock m_Clock;
  CNumberSprites m_Numbers;
  CTexture* m_pBackground = nullptr;
  CTexture* m_pTotalTexture = nullptr;
  float m_afTotalPos[2] = {-72, 80};
  float m_fTotalSize = 18;
  CTexture* m_pCagedTexture = nullptr;
  float m_afCagedPos[2] = {-84, 70};
  float m_fCagedSize = 30;
  CScreenRect m_BackgroundRect;
  int m_iShownCaged = 0;
  bool m_bPulsing = false;
  float m_fPulseScale = 1;
  float m_fPulseDuration = 0.4f;
  float m_fPulseTime = 0;
};
