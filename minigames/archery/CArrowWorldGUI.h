// CArrowWorldGUI: the archery game's head-up display. Upper left a strip with one
// arrow icon per arrow left in the round; upper right a panel with the round's
// target total and the points so far. A change of the points pops the number: it
// swells to twice its size and back within 0.4 s and shows the new value from the
// half-way point on. Layout units are 1/256 of half the screen height. Main thread
// only.
#pragma once
#include "minigames/common/CNumberSprites.h"

class CScreenRect;
class CTexture;

class CArrowWorldGUI {
 public:
  CArrowWorldGUI();
  virtual ~CArrowWorldGUI();
  CArrowWorldGUI(const CArrowWorldGUI&) = delete;
  CArrowWorldGUI& operator=(const CArrowWorldGUI&) = delete;

  // Textures "arrow", "arrow_bg", "points_bg" and "gui-num"; true.
  bool Load();
  void Unload() {}
  // Arrows left, points and the round's target total, for the mode to fill.
  void GetValues(int** arrowsLeft, int** points, int** targetPoints) {
    *arrowsLeft = &m_iArrowsLeft;
    *points = &m_iPoints;
    *targetPoints = &m_iTargetPoints;
  }
  void SetValues(int arrowsLeft, int points, int targetPoints) {
    m_iArrowsLeft = arrowsLeft;
    m_iPoints = points;
    m_iTargetPoints = targetPoints;
  }
  void SetLeftToRight(bool leftToRight) { m_bLeftToRight = leftToRight; }
  void Update(float dt);
  void Render();
  void DrawArrows();
  void DrawPoints();
  // The last three digits of the value at most; left to right from x, or ending at x.
  void DrawNumber(int value, float x, float y, float height, bool leftToRight);
  // The digit cells DrawNumber draws, lowest digit first: the digit and its layout
  // rectangle (left, top, width, height). Returns their count (1..3).
  struct SDigitCell {
    int digit;
    float box[4];
  };
  static int LayoutNumber(int value, float x, float y, float height, bool leftToRight, SDigitCell* cells);

  int GetShownPoints() const { return m_iShownPoints; }
  bool IsPopping() const { return m_bPopping; }
  float GetPopScale() const { return m_fPopScale; }
  bool IsLoaded() const { return m_bLoaded; }

  // Where a layout rectangle (x, y, width, height) lands, anchored at the left or
  // the right screen edge.
  static void LayoutRect(const float* box, bool rightEdge, CScreenRect* rect);

 private:
  void DrawBox(CTexture* texture, const float* box, bool rightEdge);

  int m_iArrowsLeft = 0;
  int m_iPoints = 0;
  int m_iTargetPoints = 0;
  bool m_bLeftToRight = true;
  bool m_bLoaded = false;
  CTexture* m_pArrowTexture = nullptr;
  CTexture* m_pArrowBgTexture = nullptr;
  CTexture* m_pPointsBgTexture = nullptr;
  CTexture* m_pDigitsTexture = nullptr;
  float m_afArrowSlots[3][4] = {{50, 23, 65, 76}, {93, 23, 65, 76}, {136, 23, 65, 76}};
  float m_afArrowBg[4] = {38, 29, 175, 59};
  float m_afPointsBg[4] = {-200, 18, 177, 84};
  float m_afPointsNumber[4] = {-72, 51, 47, 23};
  float m_afTargetNumber[4] = {-65, 57, 22, 16};
  int m_iShownPoints = 0;
  bool m_bPopping = false;
  float m_fPopScale = 1;
  float m_fPopTime = 0.4f;
  float m_fPopElapsed = 0;
  float m_fDigitWidth = 23.0f * 2 / 3;
  CNumberSprites m_Digits;
};
