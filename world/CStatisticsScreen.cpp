// The statistics screen.
#include "world/CStatisticsScreen.h"

#include <cstdio>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CDialogVars.h"
#include "dialog/CWordArray.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "game/GameServices.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

// Gives null when the texture resource is not found.
CTexture* FindTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

}  // namespace

void ExportStatistics() {
  const CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt("Statistics.MoonsSpent", slot.GetInt(CSaveSlot::OFS_MOONS_SPENT));
  vars->SetInt("Statistics.BattlesWon", slot.GetInt(CSaveSlot::OFS_BATTLES_WON));
  vars->SetInt("Statistics.BattlesPlayed", slot.GetInt(CSaveSlot::OFS_BATTLES_PLAYED));
  vars->SetInt("Statistics.GamesPlayed", slot.GetInt(CSaveSlot::OFS_MINIGAMES_PLAYED));
  vars->SetInt("Statistics.QuestsCompleted", slot.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED));
  const int minutes = slot.GetInt(CSaveSlot::OFS_MINUTES_PLAYED);
  char time[32];
  // Minutes are padded to two digits: 125 becomes "2:05".
  snprintf(time, sizeof(time), "%d:%02d", minutes / 60, minutes % 60);
  vars->SetString("Statistics.TimePlayed", time);
}

CStatisticsScreen::CStatisticsScreen()
    : m_pFont(std::make_unique<CMyFont>("Fonts\\hel2.fnt")), m_pMessageFont(std::make_unique<CMessageFont>()) {
  m_pFont->SetSize(14.0f);
  m_pFont->m_iAlignH = 1;
  char file[256];
  snprintf(file, sizeof(file), "%s%s%s", "Dialogs\\Phrases\\statistics",
           CGameData::GetInstance()->GetLanguageSuffix(), ".xml");
  CXMLDocument document;
  // Without the file or its "Entries" tag the words stay null, and Draw shows the picture and the
  // return line alone.
  if (document.LoadFile(file, true))
    if (const CXMLTag* entries = document.GetTag("Entries")) {
      int i = 0;
      // Entries beyond MAX_ENTRIES are ignored. Each one fills two neighbouring cells, label then
      // value, so entry 2 uses cells 4 and 5.
      for (auto* node = entries->GetChildren().GetHead(); node && i < MAX_ENTRIES; node = node->next, ++i) {
        m_apWords[i * 2] = std::make_unique<CWordArray>(node->item->GetString("Text1", "Unknown"));
        m_apWords[i * 2 + 1] = std::make_unique<CWordArray>(node->item->GetString("Text2", "Unknown"));
      }
    }
  m_pPicture = FindTexture("Congratulations");
  m_pWidePicture = FindTexture("Congratulations_W");
  // Copied into the screen's own buffer and cut to 127 characters if longer.
  snprintf(m_szReturnLine, sizeof(m_szReturnLine), "%s", CPhraseManager::GetInstance()->GetPhrase("returntomain"));
  m_Fader.HideNow();
}

CStatisticsScreen::~CStatisticsScreen() = default;

// Counting up to the first empty label is enough, because the constructor fills the entries from
// the front without gaps.
int CStatisticsScreen::GetEntryCount() const {
  int n = 0;
  while (n < MAX_ENTRIES && m_apWords[n * 2])
    ++n;
  return n;
}

// 128 is full strength, so a fader at 0.5 gives 64. The cast rounds down, so a level under 1/128
// already counts as invisible for Draw.
int CStatisticsScreen::GetAlpha() const { return static_cast<int>(m_Fader.GetValue() * 128.0f); }

// The variables are refreshed before the fade begins, so the values can expand to the current
// counts. On closing, IsActive turns false at once while the picture is still fading, so the owner
// has to keep calling Update and Draw until the alpha is 0.
void CStatisticsScreen::SetActive(bool active) {
  CActivator::SetActive(active);
  ExportStatistics();
  if (active)
    m_Fader.FadeIn();
  else
    m_Fader.FadeOut();
}

void CStatisticsScreen::Update(float dt) {
  // Advances even when inactive; otherwise the fade-out would stand still.
  m_Fader.Update(dt);
  if (IsActive() && ((g_KeysMenu.Select && g_KeysMenu.Select->IsPressed()) || CKeyboard::IsPressed(1)))
    SetActive(false);
}

void CStatisticsScreen::Draw() {
  const int a = GetAlpha();
  if (a <= 0)
    return;
  CScreenRect whole;  // the whole screen whatever its shape
  whole.m_fSizeAnchorX = whole.m_fSizeAnchorY = 1.0f;
  SetBlendAlpha();
  // Depth testing and writing are off, so the picture covers whatever was drawn before it.
  SetZBufferState(false, false);
  DrawScreenRect(IsWidescreen() ? m_pWidePicture : m_pPicture, whole, 128, 128, 128, a, 0, 0, 1, 1, true, false);
  CScreenRect anchor;
  // The text block starts 30 units above the anchor point, and its lines are 16 units apart, so
  // the third line lies 32 below the first.
  anchor.Init(382, 234, 0, 0);
  const float x = anchor.GetLeft2D(), y = anchor.GetTop2D() - 30.0f;
  m_pFont->SetColor(120, 111, 128, a == 128 ? 128 : a);
  m_pFont->ResetBatch();
  for (int i = 0; i < MAX_ENTRIES; ++i) {
    if (!m_apWords[i * 2])
      continue;
    // Label and dash both begin from the same x, with alignment 2 for the label and 0 for the
    // rest, so the dashes line up in a column. Printing moves the pen, which is why x is set again
    // for the dash but not for the value that follows it.
    m_pFont->m_fPenX = x;
    m_pFont->m_fPenY = y + 16.0f * static_cast<float>(i);
    m_pFont->m_iAlignH = 2;
    m_apWords[i * 2]->Print(m_pFont.get());
    m_pFont->m_fPenX = x;
    m_pFont->m_iAlignH = 0;
    m_pFont->Printf(" - ");
    m_apWords[i * 2 + 1]->Print(m_pFont.get());
  }
  // Comes after the loop so that the lines printed since ResetBatch are drawn together.
  m_pFont->Render(false);
  m_pMessageFont->DrawLine(m_szReturnLine, a, 2156.0f, 10.0f);
}
