// The language screen.
#include "game/CLanguageScreen.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/FullScreenRect.h"
#include "game/MainWindowProc.h"
#include "game/MousePointer.h"

namespace {
// Each step updates the keyboard and the fader, takes key and click input once the screen is fully
// faded in, and then draws. Confirming only starts the fade-out; the choice reaches the game data
// when that fade has ended. The selected index is shared by the key handling in Step and the
// pointer handling in Draw, so drawing also changes state. The texture manager is either borrowed
// from the program or created here, and the destructor acts accordingly.
const char* const kFlags[CLanguageScreen::LANGUAGE_COUNT] = {"Textures\\UK.bmp", "Textures\\France.bmp",
                                                              "Textures\\Spain.bmp", "Textures\\Italy.bmp",
                                                              "Textures\\Germany.bmp"};
// Latin-1 names, drawn by the fonts as they are.
const char* const kNames[CLanguageScreen::LANGUAGE_COUNT] = {"English", "Fran\xE7" "ais", "Espa\xF1" "ol",
                                                              "Italiano", "Deutsch"};
}  // namespace

CLanguageScreen::CLanguageScreen() {
  if (g_pTextureManager) {
    g_pTextureManager->SetPathPrefix("");
  } else {
    g_pTextureManager = new CTextureManager("");
    m_bOwnTextureManager = true;
  }
  m_pFont = std::make_unique<CMyFont>("Fonts\\Arial.fnt");
  m_pFontRu = std::make_unique<CMyFont>("Fonts\\Arial_ru.fnt");
  for (int i = 0; i < LANGUAGE_COUNT; ++i)
    m_apFlags[i] = g_pTextureManager->GetTexture(kFlags[i], 3);
  m_pPointer = g_pTextureManager->GetTexture("General\\Textures\\MousePointer.bmp", 3);
  m_Fader.HideNow();
  m_Fader.FadeIn();
}

CLanguageScreen::~CLanguageScreen() {
  // The fonts are reset by hand because members are destroyed after this body has run, which would
  // be after the texture manager may have been deleted.
  m_pFont.reset();
  m_pFontRu.reset();
  if (g_pTextureManager) {
    g_pTextureManager->ReleaseTexture(m_pPointer);
    for (CTexture* flag : m_apFlags)
      g_pTextureManager->ReleaseTexture(flag);
  }
  // A manager that existed before the screen stays alive for its other users.
  if (m_bOwnTextureManager) {
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
  }
}

CScreenRect CLanguageScreen::FlagRect(int language) {
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fAnchorY = 0.0f;
  const float y = 2030.0f + 70.0f * static_cast<float>(language);
  rect.m_fOffsetX = -0.4f;
  // Subtracting half the height centres the flag on y: language 0 gets 110 / 256 - 0.1026 = 0.327.
  // Rows are 70 / 256 = 0.273 apart, more than the height of 0.205, so flags do not overlap.
  rect.m_fOffsetY = (y - 1920.0f) / 256.0f - 0.10256411f;
  rect.m_fWidth = 0.26666668f;
  rect.m_fHeight = 0.20512822f;
  return rect;
}

CScreenRect CLanguageScreen::HoverRect(int language) {
  CScreenRect rect = FlagRect(language);
  // The left edge stays at -0.4, so a width of 0.8 ends at +0.4 and centres the area on the
  // anchor.
  rect.m_fWidth = 0.8f;
  return rect;
}

void CLanguageScreen::Run() {
  while (Ostrel_PumpMessages())
    if (!Step())
      break;
}

bool CLanguageScreen::Step() {
  UpdateKeyboard();
  m_Fader.Update(g_fFrameTime);
  // Input during a fade is ignored, so a choice cannot be confirmed twice.
  if (m_Fader.GetState() == CFader::STATE_SHOWN) {
    if (g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(1))
      m_Fader.FadeOut();
    else if (g_KeysMenu.Up->IsPressed())
      m_iSelected = m_iSelected > 0 ? m_iSelected - 1 : 0;
    else if (g_KeysMenu.Down->IsPressed())
      m_iSelected = m_iSelected < LANGUAGE_COUNT - 1 ? m_iSelected + 1 : LANGUAGE_COUNT - 1;
  }
  if (m_Fader.GetState() == CFader::STATE_HIDDEN) {
    CGameData::GetInstance()->SetLanguageIndex(m_iSelected);
    return false;
  }
  if (Ostrel_FrameStart()) {
    ResetRenderStates();
    Draw();
    DrawMousePointer(m_pPointer);
    Ostrel_FrameFinish();
  }
  return true;
}

void CLanguageScreen::Draw() {
  SetBlendAlpha();
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1.0f, 44, 0, 68, 128);
  g_Sprite2D.Draw();
  const float v = m_Fader.GetValue();
  CMyFont* font = m_pFont.get();
  font->ResetBatch();
  font->SetSize(14.0f);
  font->m_iAlignH = 1;
  font->m_iAlignV = 0;
  font->m_fPenX = 2048.0f;
  font->m_fPenY = 1940.0f;
  font->SetColor(119, 113, 126, static_cast<int>(v * 128.0f));
  font->Printf("%s", "Please select your language");
  // The pointer selects the language it moves onto; at rest it leaves Up and Down theirs.
  const bool pointerMoved = m_Pointer.Moved();
  for (int i = 0; i < LANGUAGE_COUNT; ++i) {
    // The fade scales both levels: at v = 0.5 the selected row gets 64 and the others 32.
    const int alpha = static_cast<int>((i == m_iSelected ? 128.0f : 64.0f) * v);
    font->m_iAlignH = 0;
    font->m_iAlignV = 1;
    font->m_fPenX = 2048.0f;
    font->m_fPenY = 1975.0f + 35.0f * static_cast<float>(i);
    font->SetColor(119, 113, 126, alpha);
    font->Printf("%s", kNames[i]);
    const CScreenRect flag = FlagRect(i);
    DrawScreenRect(m_apFlags[i], flag, 128, 128, 128, alpha, 0.0f, 0.0f, 1.0f, 1.0f, true, false);
    // This row is already drawn with its old alpha, so the new highlight shows in the next frame.
    if (pointerMoved && IsPointInScreenRect(g_MousePos.x, g_MousePos.y, HoverRect(i)))
      m_iSelected = i;
  }
  font->Render(false);
}
