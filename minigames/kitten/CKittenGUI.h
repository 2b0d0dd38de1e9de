// The kitten game's head-up display: the pillow count as a score indicator (top
// right), the pie clock that limits the game (99 clock seconds of 4 real ones), a
// small gauge of the rail centre's turn and the train's energy bar. The mode fills
// the state record every frame and says what is shown. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CScoreIndicator.h"
#include "minigames/common/CEnergyBar.h"
#include "minigames/common/CPieClock.h"

class CTexture;

// The rail centre's gauge: a back plate, the rail picture turned from pi (normal)
// to 1.5 pi (rotated), and a shine over it.
class CRailIndicator {
 public:
  static constexpr float ANGLE_NORMAL = 3.14159265f;
  static constexpr float ANGLE_ROTATED = 3.14159265f / 2;

  CRailIndicator();
  // Textures "rail_back", "rail_rail", "rail_platform" and "rail_shine"; loaded only
  // when all four exist.
  bool Load();
  void Unload();
  void SetRotation(float fraction);
  void SetShine(bool on) { m_bShine = on; }
  void Update(float) {}
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  float GetAngle() const { return m_fAngle; }
  float GetFraction() const { return m_fFraction; }
  const CScreenRect& GetRect() const { return m_Rect; }

 private:
  bool m_bLoaded = false;
  float m_fAngle = ANGLE_NORMAL;
  float m_fFraction = 0;
  CTexture* m_pBack = nullptr;
  CTexture* m_pRail = nullptr;
  CTexture* m_pPlatform = nullptr;
  CTexture* m_pShine = nullptr;
  CScreenRect m_Rect;
  bool m_bShine = false;
};

class CKittenGUI : public CScoreIndicator {
 public:
  static constexpr float CLOCK_UNIT = 1.33f;
  static constexpr float CLOCK_TIME_SCALE = 4.0f;
  static constexpr float CLOCK_SECONDS = 99.0f;

  struct SState {
    int m_iScore = 6;
    float m_fRailRotation = 0;
    bool m_bShine = false;
    float m_fEnergy = 1;
    bool m_bShowClock = false;
    bool m_bShowRail = false;
    bool m_bShowEnergy = false;
  };

  // Icon "score_bg" and digits "gui-num" at the top right; the clock, the gauge and
  // the energy bar loaded; 6 shown at once.
  CKittenGUI();
  ~CKittenGUI() override;
  CKittenGUI(const CKittenGUI&) = delete;
  CKittenGUI& operator=(const CKittenGUI&) = delete;

  void StartClock() { m_Clock.Start(CLOCK_SECONDS); }
  void ResetClock() { m_Clock.Reset(); }
  void StopClock() { m_Clock.Stop(); }
  void PauseClock() { m_Clock.Pause(); }
  void ResumeClock() { m_Clock.Resume(); }
  bool IsClockRunning() const { return m_Clock.IsRunning(); }
  // Real seconds left on the clock (396 at the start).
  float GetTimeLeft() const { return m_Clock.GetTimeLeft() * m_Clock.GetTimeScale(); }
  SState& GetState() { return m_State; }

  void Update(float dt) override;
  void Render() override;

  const CPieClock& GetClock() const { return m_Clock; }
  const CRailIndicator& GetRailIndicator() const { return m_RailIndicator; }
  const CEnergyBar& GetEnergyBar() const { return m_EnergyBar; }

 private:
  CPieClock m_Clock;
  SState m_State;
  CRailIndicator m_RailIndicator;
  CEnergyBar m_EnergyBar;
};
