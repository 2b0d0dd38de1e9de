// The letterbox bands.
#include "minigames/common/CLetterbox.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"

// Fades the bands with one countdown for both directions: it falls from 1 to 0, and the level is
// its complement while shown, the countdown itself while hidden. Mirroring it on a turn keeps the
// darkness continuous: hiding with 0.3 left sets 0.7, and the level stays 0.7.
void CLetterbox::Turn(bool shown) {
  if (m_bShown == shown)
    return;
  m_bShown = shown;
  // A fade in progress turns round where it is.
  m_fFade = m_fFade == 0 ? 1 : 1 - m_fFade;
}

void CLetterbox::Show() { Turn(true); }

void CLetterbox::Hide() { Turn(false); }

void CLetterbox::Update(float dt) {
  m_fFade -= dt;
  if (m_fFade < 0)
    m_fFade = 0;
}

int CLetterbox::GetAlpha() const {
  const float level = m_bShown ? 1 - m_fFade : m_fFade;
  return static_cast<int>(level * 128) % 256;
}

void CLetterbox::Draw() const {
  const int alpha = GetAlpha();
  if (alpha == 0)
    return;
  SetBlendAlpha();
  g_Sprite2D.BeginColored();
  const float bands[2][2][3] = {{{1792, 1920, 1}, {2304, 1956, 1}}, {{1792, 2140, 1}, {2304, 2176, 1}}};
  for (const auto& band : bands)
    g_Sprite2D.AddColoredRect(band[0], band[1], 0, 0, 0, alpha);
  g_Sprite2D.Draw();
}
