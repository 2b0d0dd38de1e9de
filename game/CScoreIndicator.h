// Counters drawn from digit pictures instead of a font, both cut from a 3 x 4 digit
// atlas (digit d in cell d: rows 0 1 2, 3 4 5, 6 7 8, 9):
// - CScoreIndicator: an icon with a number of up to two digits beside it, which
//   pulses (grows and brightens) when the number changes and shows the new number
//   from the middle of the pulse on;
// - CNumberDisplay: a background picture with a right-aligned number of any length.
// The textures belong to the resource manager. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CUVGrid.h"

class CTexture;

// One digit as it is drawn: where, which digit and the atlas window (u, v from the
// texture's top-left).
struct SDigitQuad {
  CScreenRect rect;
  int digit = 0;
  float u = 0, v = 0, du = 0, dv = 0;
};

class CScoreIndicator {
 public:
  static constexpr float PULSE_DURATION = 0.4f;
  static constexpr float DIGIT_WIDTH = 0.09375f;
  static constexpr float DIGIT_HEIGHT = 0.11979167f;

  // Both textures from the Texture group by name (null when missing: not drawn).
  CScoreIndicator(const char* iconTexture, const char* digitTexture, const CScreenRect& rect);
  virtual void DrawDigits();
  virtual ~CScoreIndicator() = default;
  virtual void Update(float dt);
  virtual void Render();
  // A value other than the shown and the pending one becomes pending and restarts
  // the pulse.
  virtual void SetValue(int value);

  // Shows the value at once, without a pulse.
  void SetValueNow(int value);
  void SetColor(uint8_t r, uint8_t g, uint8_t b);

  // The digits DrawDigits draws now: the units digit first, then the tens digit
  // for a value of 10 or more.
  std::vector<SDigitQuad> GetDigitQuads() const;

  int GetShownValue() const { return m_iShown; }
  int GetPendingValue() const { return m_iPending; }
  float GetPulseRemaining() const { return m_fPulseRemaining; }
  float GetScale() const { return m_fScale; }
  int GetBrightness() const { return m_iBrightness; }
  const CScreenRect& GetRect() const { return m_Rect; }

 protected:
  CTexture* m_pIcon = nullptr;
  CTexture* m_pDigits = nullptr;
  CScreenRect m_Rect;
  int m_iShown = 0;
  int m_iPending = 0;
  float m_fPulseRemaining = 0;
  float m_fPulseDuration = PULSE_DURATION;
  uint8_t m_byColor[4] = {128, 128, 128, 128};
  float m_fScale = 1;
  int m_iBrightness = 0;
  float m_fDigitAnchorX = 0.52f;
  float m_fDigitAnchorY = 0.26f;
};

class CNumberDisplay {
 public:
  // Textures by name from the Texture group; the digit rectangle is divided into
  // `digitCount` equal cells.
  CNumberDisplay(const char* background, const char* digitTexture, const CScreenRect& backgroundRect,
                 const CScreenRect& digitRect, int digitCount);

  void Render();
  void DrawNumber();
  // The digits DrawNumber draws, from the rightmost cell leftwards. At least one
  // digit; a negative value draws only its last digit, as its magnitude.
  std::vector<SDigitQuad> GetDigitQuads() const;

  // The atlas correction of a digit 0..9, in atlas fractions.
  static float GetDigitDU(int digit);
  static float GetDigitDV(int digit);

  int m_iValue = 0;  // written by the owner

 private:
  CScreenRect m_BackgroundRect;
  CScreenRect m_DigitRect;
  CTexture* m_pBackground = nullptr;
  CTexture* m_pDigits = nullptr;
  int m_iDigitCount;
};
