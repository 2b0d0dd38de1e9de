// CPieClock: the countdown widget of the timed mini-games. A clock face, a pie
// sector over it that grows clockwise from 12 o'clock with the elapsed time and is
// tinted from green through yellow to red, and the whole clock seconds left as a
// two-digit number. It only counts: the owner ends the game by reading its running
// flag or its own timer.
//
// Positions and sizes are in clock units of 1/256 of a screen-rectangle offset unit:
// the screen is 512 units high, origin at the top-left corner, y downwards.
// Textures are looked up by name in the Texture group and not owned. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"

class CTexture;

class CPieClock {
 public:
  // The number display: digit cells cut from the 3 x 4 "gui-num" atlas.
  class CDigits {
   public:
    CDigits() = default;
    ~CDigits() { m_bLoaded = false; }
    CDigits(const CDigits&) = delete;
    CDigits& operator=(const CDigits&) = delete;

    // Looks up "gui-num"; whether it was found.
    bool Load();
    void Unload() { m_bLoaded = false; }
    // Centre = (x, y) × the caller's unit / this display's unit.
    void SetPosition(float x, float y, float callerUnit);
    void SetNumber(int number) { m_iNumber = number; }
    void SetScale(float factor) { m_fSize = m_fBaseSize * factor; }
    void Update(float) {}
    // The number, left-edge form: one cell below 10, else tens and units closed up
    // around the centre; digits outside 0..9 are not drawn.
    void Render();

    // One s x s cell centred on (x, y); anchored at the top-left corner with
    // leftEdge set, else at the right edge.
    void GetDigitRect(float x, float y, float s, CScreenRect* rect, bool leftEdge) const;
    // The tens and units cells of a two-digit number centred on (x, y); a one is
    // narrow, so a pair with a one closes up.
    void GetDigitPairRects(float x, float y, float s, CScreenRect* tens, CScreenRect* units, int tensDigit,
                           int unitsDigit, bool leftEdge) const;
    // One digit cell; nothing for a null texture or a digit outside 0..9.
    static void DrawDigit(CTexture* texture, const CScreenRect& rect, int digit, int alpha);
    // The atlas window (u, v from the top, width, height) of a digit, nudged per digit.
    static void GetDigitWindow(int digit, float window[4]);

    bool IsLoaded() const { return m_bLoaded; }
    int GetNumber() const { return m_iNumber; }
    float GetCenterX() const { return m_fCenterX; }
    float GetCenterY() const { return m_fCenterY; }
    float GetSize() const { return m_fSize; }

   private:
    float m_fUnit = 1.0f / 256;
    bool m_bLoaded = false;
    CTexture* m_pTexture = nullptr;
    float m_fCenterX = 0, m_fCenterY = 0;
    int m_iNumber = 0;
    float m_fBaseSize = 35;
    float m_fSize = 35;
  };

  CPieClock() = default;
  CPieClock(const CPieClock&) = delete;
  CPieClock& operator=(const CPieClock&) = delete;

  // Face and pie textures by name ("clock" and "clock_pizza" for null) and the
  // digits; true only when all three were found.
  bool Load(const char* faceTexture, const char* pieTexture);
  void Unload();
  // Face and pie at (x, y) × the caller's unit in clock units; the digits at that
  // point + (65, 71).
  void SetPosition(float x, float y, float callerUnit);
  void SetScale(float factor);
  // One clock second lasts `divisor` real seconds; 0 is ignored.
  void SetTimeScale(float divisor);
  // Counts down from `total` clock seconds. A total of 0 or less is refused: the
  // clock stays as it is, stopped.
  void Start(float total);
  void Reset();
  void Stop() { m_bRunning = false; }
  void Pause() { m_bPaused = true; }
  void Resume() { m_bPaused = false; }
  bool IsRunning() const { return m_bRunning; }
  // Only while running and not paused; the clock stops in the frame in which the
  // time left would go below zero.
  void Update(float dt);
  // Face, pie sector, digits; each piece without its texture is skipped.
  void Render();

  // The sweep point of octant k at fraction f inside the rectangle (virtual
  // screen); out = x, y, u, v.
  static void GetPiePoint(int octant, float f, float left, float top, float width, float height, float out[4]);

  bool IsPaused() const { return m_bPaused; }
  float GetTotalTime() const { return m_fTotalTime; }
  float GetTimeLeft() const { return m_fTimeLeft; }
  float GetElapsedFraction() const { return m_fElapsedFraction; }
  float GetTimeScale() const { return m_fTimeScale; }
  const uint8_t* GetColor() const { return m_byColor; }
  const CDigits& GetDigits() const { return m_Digits; }
  CScreenRect GetFaceRect() const { return MakeRect(m_fFaceX, m_fFaceY, m_fFaceWidth, m_fFaceHeight); }
  CScreenRect GetPieRect() const { return MakeRect(m_fPieX, m_fPieY, m_fPieWidth, m_fPieHeight); }

 private:
  CScreenRect MakeRect(float x, float y, float w, float h) const;
  void DrawPie(CTexture* texture, const CScreenRect& rect, float fraction) const;
  void DrawTriangle(CTexture* texture, const float a[4], const float b[4], const float c[4]) const;

  float m_fUnit = 1.0f / 256;
  bool m_bLoaded = false;
  CTexture* m_pFaceTexture = nullptr;
  CTexture* m_pPieTexture = nullptr;
  float m_fTotalTime = 0;
  float m_fTimeLeft = 0;
  uint8_t m_byColor[4] = {128, 128, 128, 128};
  float m_fElapsedFraction = 0;
  float m_fFaceX = 0, m_fFaceY = 0;
  float m_fPieX = 0, m_fPieY = 0;
  float m_fBaseFaceWidth = 127, m_fBaseFaceHeight = 129;
  float m_fBasePieWidth = 127, m_fBasePieHeight = 129;
  float m_fFaceWidth = 127, m_fFaceHeight = 129;
  float m_fPieWidth = 127, m_fPieHeight = 129;
  bool m_bRunning = false;
  float m_fTimeScale = 1;
  bool m_bPaused = false;
  CDigits m_Digits;
};
