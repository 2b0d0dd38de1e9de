// CFlyingTextMgr: a pool of eight floating texts that share one look (white, fading
// over one second, drifting upward at 10 units per second, size 10). Show hands a
// text to the first text of the pool that is free; more than eight at once is a
// fatal error. Komi at home names its gains with it. Main thread only.
#pragma once
#include <memory>

#include "platform/d3d/PlatMath.h"

class CFlyingText;
class CFont;
class CSoundRes;

class CFlyingTextMgr {
 public:
  static constexpr int TEXT_COUNT = 8;
  static constexpr float FADE_TIME = 1.0f;
  static constexpr float DRIFT_SPEED = 10.0f;
  static constexpr float SIZE = 10.0f;

  // Neither the font nor the matrix is owned; both must outlive the pool.
  CFlyingTextMgr(CFont* font, const QMatrix* viewProj);
  ~CFlyingTextMgr();
  CFlyingTextMgr(const CFlyingTextMgr&) = delete;
  CFlyingTextMgr& operator=(const CFlyingTextMgr&) = delete;

  // Shows the text at the point after `delay` seconds, with the sound (may be null)
  // when it comes up. All eight busy: fatal "Too much flying texts showing at once".
  void Show(const char* text, const QVec3& position, float delay, CSoundRes* sound);
  void Update(float dt);
  void Render();

  // The texts that are shown or waiting.
  int CountBusy() const;
  CFlyingText& GetText(int i) { return *m_apTexts[i]; }

 private:
  std::unique_ptr<CFlyingText> m_apTexts[TEXT_COUNT];
  CFont* m_pFont;
  const QMatrix* m_pViewProj;
};
