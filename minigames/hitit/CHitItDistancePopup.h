// CHitItDistancePopup: the distance number that pops up over the landed robot in
// Hit It. Over its duration it grows from scale s0 to s1 while it appears (phase 1),
// settles to s2 while it starts to fade (phase 2) and zooms to s3 while it vanishes
// (phase 3); the three phases take the fractions f0, f1 and f2 = 1 - f0 - f1 of the
// duration. Drawn centred at a point of the 2D virtual screen. Main thread only.
#pragma once
#include <cstdint>
#include <string>

class CMyFont;

class CHitItDistancePopup {
 public:
  enum { PHASE_IDLE, PHASE_POP, PHASE_SETTLE, PHASE_ZOOM };

  // Null is ignored. The font is not owned.
  void SetFont(CMyFont* font) {
    if (font) {
      m_pFont = font;
      m_bHasFont = true;
    }
  }
  void SetSize(float size) { m_fBaseSize = size; }
  void SetScale0(float s) { m_afScales[0] = s; }
  void SetScale1(float s) { m_afScales[1] = s; }
  void SetScale2(float s) { m_afScales[2] = s; }
  void SetScale3(float s) { m_afScales[3] = s; }
  void SetDuration(float seconds) { m_fDuration = seconds; }
  // Values outside 0..1 are ignored; each setter recomputes f2.
  void SetPhase0Fraction(float f);
  void SetPhase1Fraction(float f);
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_abyColor[0] = r;
    m_abyColor[1] = g;
    m_abyColor[2] = b;
    m_abyColor[3] = a;
  }
  // Copied; null is ignored.
  void SetText(const char* text) {
    if (text)
      m_strText = text;
  }
  void SetPosition(float x, float y) {
    m_fX = x;
    m_fY = y;
  }
  // Only when not showing: from the start, phase 1.
  void Start();
  bool IsShowing() const { return m_bShowing; }
  void Update(float dt);
  void Render();

  int GetPhase() const { return m_iPhase; }
  float GetScale() const { return m_fScale; }
  uint8_t GetAlpha() const { return m_abyColor[3]; }
  float GetFraction(int phase) const { return m_afFractions[phase]; }
  const std::string& GetText() const { return m_strText; }

 private:
  bool m_bHasFont = false;
  CMyFont* m_pFont = nullptr;
  float m_fBaseSize = 10;
  float m_fScale = 1;
  float m_afScales[4] = {1, 1, 1, 1};
  float m_fDuration = 1;
  float m_fClock = 0;
  bool m_bShowing = false;
  uint8_t m_abyColor[4] = {128, 128, 128, 0};
  float m_afFractions[3] = {0.45f, 0.25f, 0.3f};
  int m_iPhase = PHASE_IDLE;
  std::string m_strText;
  float m_fX = 2048;
  float m_fY = 2048;
};
