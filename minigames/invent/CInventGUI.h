// The counters of the invention game over the scene: the money still offered for
// the level on the "Time-Money" panel at the top left, in score play the money
// kept from earlier levels on the "bonus_bg" panel beside it, and at the top right
// the "cubes_bg" panel with the construction's cube count (large, shown 0.15 s
// after it changes) and the target's (small). Numbers come from the digit atlas
// "gui-num" (3 x 4 cells). Positions are in units of a 480-unit-high screen from
// its top-left corner. Main thread only.
#pragma once
#include <vector>

class CTexture;

class CInventGUI {
 public:
  // One digit of a drawn number: its rectangle (480-unit screen) and value.
  struct SDigit {
    float x, y, w, h;
    int digit;
  };
  // The digits of a value (at most its last four; none when negative), each w =
  // 2 size / 3 wide advancing 7 w / 8; four digits start half a size further left.
  // Left-aligned digits run right from x + w / 8, right-aligned ones left from
  // x - w - w / 8.
  static std::vector<SDigit> LayoutNumber(int value, float x, float y, float size, bool leftAligned);
  // The atlas window of a digit: its cell nudged by a few 1/256ths.
  static void GetDigitWindow(int digit, float* u, float* v, float* du, float* dv);

  // Looks up the four textures, lays out for the current aspect, keeps the
  // score-play flag; returns the loaded flag.
  bool Load(bool scoreMode);
  void SetValues(int targetCubes, int builtCubes, int money, int bonus);
  // The shown construction count follows the real one half-way through a 0.3 s delay.
  void Update(float delta);
  void Render();
  void Clear() { m_bLoaded = false; }

  bool IsLoaded() const { return m_bLoaded; }
  int GetShownBuilt() const { return m_iShownBuilt; }
  float GetCubesPanelX() const { return m_fCubesX; }
  float GetBonusPanelX() const { return m_fBonusX; }
  // Every digit Render would draw, in drawing order.
  std::vector<SDigit> LayoutDigits() const;

 private:
  void Layout();

  bool m_bLoaded = false;
  CTexture* m_pCubesBg = nullptr;
  CTexture* m_pBonusBg = nullptr;
  CTexture* m_pDigits = nullptr;
  CTexture* m_pTimeMoney = nullptr;
  int m_iTargetCubes = 1;
  int m_iBuiltCubes = 1;
  int m_iMoney = 999;
  int m_iBonus = 0;
  float m_fCubesX = 446, m_fBonusX = 0, m_fBonusDigitsX = 0;
  int m_iShownBuilt = 1;
  bool m_bCounting = false;
  float m_fCountDelay = 0.3f;
  float m_fCountTime = 0;
  bool m_bScoreMode = true;
};
