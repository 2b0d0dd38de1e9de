// Cinema bars and portraits.
#include "dialog/CChatDisplay.h"

#include <strings.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "resources/qwresource.h"

namespace {
// Draws the black bars and the speaker's portrait around a chat's text. Portraits are looked up
// once at construction and indexed by speaker and by mood, in the order of this table. The speaker
// has to be set before the mood, because a mood goes to whoever is current; Render then picks the
// texture from both.
const char* const kMoodNames[CChatDisplay::MOOD_COUNT] = {"angry", "happy", "normal", "special"};

CTexture* FindPortraitTexture(const std::string& name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name.c_str());
  return res ? res->m_pTexture : nullptr;
}

void AddBar(float top, float bottom, int alpha) {
  // From 1792 to 2304 is the full 512-unit width of the 2D screen.
  const float a[3] = {1792.0f, top, 1.0f}, b[3] = {2304.0f, bottom, 1.0f};
  g_Sprite2D.AddColoredRect(a, b, 0, 0, 0, alpha);
}
}  // namespace

const char* const CChatDisplay::kSpeakers[SPEAKER_COUNT] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo", "Isyla",
                                                            "Oli",  "Ket",  "Hoka",  "Erla", "Nil",  "AS",   "YS"};

void DrawCinemaBars(int alpha) {
  SetBlendAlpha();
  SetAlphaTest(false, 0);
  SetZBufferState(false, false);
  g_Sprite2D.BeginColored();
  AddBar(1920.0f, 1956.0f, alpha);
  AddBar(2120.0f, 2176.0f, alpha);
  g_Sprite2D.Draw();
}

CChatDisplay::CChatDisplay() {
  for (int s = 0; s < SPEAKER_COUNT; ++s) {
    m_aiMoods[s] = 2;
    for (int m = 0; m < MOOD_COUNT; ++m)
      m_apPortraits[s][m] = FindPortraitTexture(std::string(kSpeakers[s]) + "_" + kMoodNames[m]);
  }
  // Luna has the first three moods only, so m_apLuna must not be indexed with 3; SetLunaMood keeps
  // to that.
  for (int m = 0; m < 3; ++m)
    m_apLuna[m] = FindPortraitTexture(std::string("luna_") + kMoodNames[m]);
}

void CChatDisplay::SetSpeaker(const char* name) {
  if (!name)
    return;
  // Luna and Empty are not in kSpeakers, so they are matched before the table is searched.
  if (strcasecmp(name, "Luna") == 0) {
    m_iSpeaker = LUNA;
    return;
  }
  if (strcasecmp(name, "Empty") == 0) {
    m_iSpeaker = NO_PORTRAIT;
    return;
  }
  for (int s = 0; s < SPEAKER_COUNT; ++s)
    if (strcasecmp(name, kSpeakers[s]) == 0) {
      m_iSpeaker = s;
      return;
    }
}

void CChatDisplay::SetSpeakerMood(int mood) {
  // Luna and the empty speaker have negative indexes and no entry in m_aiMoods, so the call does
  // nothing for them.
  if (m_iSpeaker >= 0 && mood >= 0 && mood < MOOD_COUNT)
    m_aiMoods[m_iSpeaker] = mood;
}

void CChatDisplay::SetLunaMood(int mood) {
  if (mood >= 0 && mood < 3)
    m_iLunaMood = mood;
}

CTexture* CChatDisplay::GetPortrait() const {
  if (m_iSpeaker == LUNA)
    return m_apLuna[m_iLunaMood];
  if (m_iSpeaker >= 0)
    return m_apPortraits[m_iSpeaker][m_aiMoods[m_iSpeaker]];
  return nullptr;
}

void CChatDisplay::Render() {
  DrawCinemaBars(127);
  CTexture* portrait = GetPortrait();
  if (!portrait)  // no speaker, or the portrait is missing: bars only
    return;
  CScreenRect rect;
  rect.m_fAnchorX = 0.0f;
  rect.m_fAnchorY = 1.0f;
  rect.m_fOffsetX = 0.0f;
  rect.m_fOffsetY = -0.75f;
  rect.m_fWidth = 0.75f;
  rect.m_fHeight = 0.75f;
  const float x0 = rect.GetLeft2D(), y0 = rect.GetTop2D();
  const float x1 = x0 + rect.GetWidth2D(), y1 = y0 + rect.GetHeight2D();
  // Leaving out the outer hundredth of the texture keeps its border texels off the portrait's
  // edges.
  const float u0 = 0.01f, v0 = 0.01f, u1 = 0.01f + 0.98f, v1 = 0.01f + 0.98f;
  SetBlendAlpha();
  SetZBufferState(false, false);
  g_Sprite2D.Begin(portrait, false);
  // AddPoint flips v: the top edge passes 1 - v.
  g_Sprite2D.AddPoint(u0, 1.0f - v0, x0, y0, 1.0f, 128, 128, 128, 128);
  g_Sprite2D.AddPoint(u1, 1.0f - v1, x1, y1, 1.0f, 128, 128, 128, 128);
  g_Sprite2D.Draw();
}
