// CLabCleanGUI: the lab cleaning display. In story visits the pie clock, in play
// for score two money boxes (the running total and the time bonus); always a count
// of the dirty tiles left and in all beside a picture of dirty tiles. Its layout
// comes from "LabClean\Config\gui_params.xml". Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "Common/Render/Primitives/ScreenRect.h"
#include "minigames/common/CPieClock.h"

class CNumberDisplay;
class CTexture;

class CLabCleanGUI {
 public:
  static constexpr const char* kLayoutFile = "LabClean\\Config\\gui_params.xml";
  enum { EL_CLOCK, EL_CLOCK_PIZZA, EL_CLOCK_NUMBER, EL_DIRTY_TILES, EL_TOTAL_NUMBER, EL_LEFT_NUMBER, EL_COUNT };
  static const char* const kElementNames[EL_COUNT];
  static constexpr float kTimeScale = 1.3f;

  struct CElement {
    CTexture* texture = nullptr;
    float x = 0, y = 0, z = 0;
    float width = 0, height = 0;
    uint8_t color[4] = {0, 0, 0, 0};
  };
  // Written by the mode every frame.
  struct SValues {
    float timeLeft = 0;
    int total = 0;
    int bonus = 0;
    int dirtyLeft = 0;
    int dirtyAll = 0;
  };

  CLabCleanGUI();
  ~CLabCleanGUI();
  CLabCleanGUI(const CLabCleanGUI&) = delete;
  CLabCleanGUI& operator=(const CLabCleanGUI&) = delete;

  // The layout, the element textures, the clock; the two boxes when played for score.
  void Load(bool fromMainMenu);
  void Unload();
  // Reads the layout file into the elements (only names that match exactly).
  void LoadLayout();
  SValues& GetValues() { return m_Values; }
  void SetTimeLimit(float limit) { m_fTimeLimit = limit; }
  void StartClock() { m_Clock.Start(m_fTimeLimit); }
  void ResetClock() { m_Clock.Reset(); }
  void StopClock() { m_Clock.Stop(); }
  void Update(float dt);
  void Render();
  void DrawCounter();

  const CElement& GetElement(int index) const { return m_Elements[index]; }
  CPieClock& GetClock() { return m_Clock; }
  CNumberDisplay* GetBonusBox() const { return m_pBonusBox.get(); }
  CNumberDisplay* GetMoneyBox() const { return m_pMoneyBox.get(); }
  // The cells a counter number takes at an element (one or two).
  int GetCounterRects(int element, int number, CScreenRect rects[2]) const;

 private:
  void DrawNumber(int element, int number, int alpha);

  SValues m_Values;
  float m_fTimeLimit = 0;
  CElement m_Elements[EL_COUNT];
  CPieClock m_Clock;
  float m_fUnit = 1.0f / 256;
  std::unique_ptr<CNumberDisplay> m_pBonusBox;
  std::unique_ptr<CNumberDisplay> m_pMoneyBox;
};
