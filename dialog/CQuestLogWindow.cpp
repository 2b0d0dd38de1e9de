// The quest log window: pages, answers, sliding, the tab and the notices.
#include "dialog/CQuestLogWindow.h"

#include <strings.h>

#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/Utils.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CQuestLog.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/PauseBackdrop.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

// Runs two pages, quests and missions, that slide as one strip and report into one notification
// list. Update advances the faders, lets the page on screen take answers, and turns keys or a
// click on the hovered tab into a slide of both pages. Render also refreshes the tab's hover flag,
// so Update works with the flag from the last drawn frame. The pages open and close as a pair: an
// answer closes its own page and Update then closes the other.
constexpr float kFontSize = 14.0f;
constexpr float kAnswerIndent = 210.0f;

// The five check-box pictures of the inline image codes 1..5.
const char* const kCheckBoxes[5] = {"Textures\\check_box.bmp", "Textures\\checkbox4.bmp", "Textures\\checkbox1.bmp",
                                    "Textures\\checkbox2.bmp", "Textures\\checkbox3.bmp"};

CTexture* FindTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

CSoundRes* FindSound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

}  // namespace

// ---- one page ----

CQuestGUI::CQuestGUI() : m_taskSound(FindSound("TaskCompleted")), m_abandonSound(FindSound("QuestAbandoned")) {
  m_pArrow2 = FindTexture("arrow2");
  m_pCursor = FindTexture("Cursor");
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  if (m_pArrow2) {
    const std::string file = CChatFile::MakeFileName("LogChoices");
    CXMLDocument document;
    if (document.LoadFile(file.c_str(), true)) {
      for (auto* top = document.GetTopLevelTags().GetHead(); top; top = top->next) {
        if (strcasecmp(top->item->GetName(), "ChoiceBlocks") != 0)
          continue;
        // The order in the file decides the use, since GetPage indexes this array: first the
        // objectives' answers, then the abandon question's, then those of page 2. Further children
        // are ignored.
        int block = 0;
        for (auto* node = top->item->GetChildren().GetHead(); node && block < BLOCK_COUNT; node = node->next)
          m_apBlocks[block++] = std::make_unique<CChatChoiceList>(node->item, kAnswerIndent, false);
        break;
      }
    }
    // Every page uses one of the three blocks; a window without them cannot answer.
    for (const auto& block : m_apBlocks)
      if (!block)
        OSTREL_FATAL_AT("questlog", __LINE__, "Quest log answers missing in %s", file.c_str());
  } else {
    OSTREL_FATAL_AT("questlog", __LINE__, "Quest log answers of %s need the texture arrow2",
                    CChatFile::MakeFileName("LogChoices").c_str());
  }
  ResetAnswers();
  if (g_pTextureManager) {
    // The check boxes are found from the data folder's root.
    const std::string saved = g_pTextureManager->GetPathPrefix();
    g_pTextureManager->SetPathPrefix("");
    for (int i = 0; i < 5; ++i)
      m_pFont->BindImage(CheckBoxCode(i), g_pTextureManager->GetTexture(kCheckBoxes[i], 3),
                         FONT_IMAGE_TINT | FONT_IMAGE_LINE_HEIGHT | FONT_IMAGE_OWNED, 1.0f);
    // The texture manager is shared, so later lookups need their folder prefix back.
    g_pTextureManager->SetPathPrefix(saved.c_str());
  }
  m_tab.SetFadeOutTime(0.1f);
  // Starts hidden; UpdateTab fades it in once the page has come to rest on screen.
  m_tab.HideNow();
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  StrCopyField(m_szTitle, sizeof m_szTitle, phrases->GetPhrase("Quest1"));
  StrCopyField(m_szQuestion, sizeof m_szQuestion, phrases->GetPhrase("Quest2"));
  StrCopyField(m_szNoQuest, sizeof m_szNoQuest, phrases->GetPhrase("Quest3"));
}

CQuestGUI::~CQuestGUI() = default;

// Opening and closing both drop a pending abandon question, so the window never reopens on it.
void CQuestGUI::SetActive(bool active) {
  CActivator::SetActive(active);
  m_bConfirm = false;
  ResetAnswers();
}

// Preselects the second answer, which closes the window on page 0 and declines on page 1, so
// giving up a quest takes a deliberate change of selection. Blocks with fewer than two answers are
// left alone.
void CQuestGUI::ResetAnswers() {
  for (int i = 1; i >= 0; --i)
    if (m_apBlocks[i] && m_apBlocks[i]->GetCount() > 1)
      m_apBlocks[i]->Select(1);
}

int CQuestGUI::GetPage() const {
  if (!m_pLog)
    return 2;
  return m_bConfirm ? 1 : 0;
}

// The page only borrows the log, which must live until another is set. Resetting first keeps
// objectives that were done earlier from being announced as new.
void CQuestGUI::SetLog(CQuestLog* log, CNotificationList* notices) {
  m_pLog = log;
  if (m_pLog)
    m_pLog->Reset();
  if (notices)
    notices->Clear();
}

void CQuestGUI::Refresh(CNotificationList* notices) {
  if (!m_pLog)
    return;
  m_pLog->UpdateCounters();
  m_pLog->Refresh();
  // The just-done flag falls again at a following Refresh, so the notice has to be taken here.
  for (int i = 0; i < m_pLog->GetCount(); ++i)
    if (m_pLog->Get(i)->IsJustDone() && notices)
      notices->Add(m_pLog->Get(i), &m_taskSound);
}

void CQuestGUI::SetTitle(const char* text) { StrCopyField(m_szTitle, sizeof m_szTitle, text); }

// Both pages' faders get the same commands, so the side decides the meaning: a shown fader puts
// the quests page on screen and the missions page off, a hidden one the reverse.
int CQuestGUI::GetSlideState() const {
  const int state = m_slide.GetState();
  if (state == CFader::STATE_SHOWN)
    return m_iSide == 0 ? 1 : 2;
  if (state == CFader::STATE_HIDDEN)
    return m_iSide == 0 ? 2 : 1;
  return 0;
}

void CQuestGUI::UpdateFaders(float dt) {
  m_slide.Update(dt);
  m_tab.Update(dt);
  m_pulse.Update(dt);
  // Fader value 1 gives positions 0 and 1, hence origins 2048 for quests and 2560 for missions;
  // value 0 gives 1536 and 2048. At equal fader values the pages stay 512 apart.
  const float v = m_slide.GetValue();
  m_fSlidePosition = m_iSide == 0 ? v - 1.0f : v;
}

void CQuestGUI::UpdateChoices(float dt, CChatSound* select, CChatSound* move) {
  if (!IsActive())
    return;
  CChatChoiceList* block = m_apBlocks[GetPage()].get();
  const int answer = block->Update(dt, nullptr, move, false);
  // A click on the tab is meant to slide the pages, so it must not count as an answer too.
  if (answer == -1 || m_bTabHovered)
    return;
  switch (GetPage()) {
    case 0:
      if (answer == 0) {
        m_bConfirm = true;
        if (select)
          select->Play();
      } else if (answer == 1) {
        // Switches off this page alone; the window's Update notices the mismatch and closes the
        // other one.
        SetActive(false);
        if (select)
          select->Play();
      }
      break;
    case 1:
      if (answer == 0) {
        // Let go of the log before the manager abandons the quest, so the page keeps no pointer to
        // it and falls back to page 2.
        m_pLog = nullptr;
        if (CDialogManager* manager = CDialogManager::GetInstance())
          manager->AbandonQuest();
        m_abandonSound.Play();
      } else if (select) {
        select->Play();
      }
      m_bConfirm = false;
      break;
    default:
      SetActive(false);
      if (select)
        select->Play();
      break;
  }
  ResetAnswers();
}

const char* CQuestGUI::GetBodyText() const {
  switch (GetPage()) {
    case 1:
      return m_szQuestion;
    case 2:
      // The missions page is always page 2, so with a log it returns null here and Render draws
      // the objectives instead.
      return m_pLog ? nullptr : m_szNoQuest;
    default:
      return nullptr;
  }
}

void CQuestGUI::GetTabRect(CScreenRect* rect) const {
  *rect = CScreenRect{};
  rect->m_fWidth = TAB_WIDTH;
  rect->m_fHeight = TAB_HEIGHT;
  rect->m_fAnchorY = 1.0f;
  rect->m_fOffsetY = -0.25f;
  if (m_iSide == 0) {
    rect->m_fAnchorX = 1.0f;
    rect->m_fOffsetX = -0.1875f;
  } else {
    rect->m_fAnchorX = 0.0f;
    rect->m_fOffsetX = 0.10416667f;
  }
}

int CQuestGUI::UpdateTab(float mouseX, float mouseY) {
  CScreenRect rect;
  GetTabRect(&rect);
  const float x = rect.GetLeft2D(), y = rect.GetTop2D();
  m_bTabHovered = mouseX >= x && mouseX <= x + rect.GetWidth2D() && mouseY >= y && mouseY <= y + rect.GetHeight2D();
  const int slide = GetSlideState();
  if (slide == 2)
    return 0;
  if (slide == 1)
    m_tab.FadeIn();
  // Truncated twice: a full tab gives 127, and a pulse of 0.5 turns that into 63.
  return static_cast<int>(m_pulse.GetValue() * static_cast<float>(static_cast<int>(m_tab.GetValue() * 127.0f)));
}

void CQuestGUI::DrawObjectives(float origin) {
  CDialogVars* vars = CDialogVars::GetInstance();
  int row = 0;
  for (int i = 0; i < m_pLog->GetCount(); ++i) {
    CQuestObjective* objective = m_pLog->Get(i);
    const int v = vars->GetInt(objective->GetID(), 0);
    // Skipped objectives take no row: with the second of three at -2, the first is drawn at 1984
    // and the third at 2001.5. A value of -1 is still drawn, but faintly.
    if (v < -1)
      continue;
    const int alpha = v < 0 ? 32 : v == 0 ? 128 : 64;
    objective->Draw(m_pFont.get(), 128, 128, 128, alpha, 1984.0f + 17.5f * static_cast<float>(row), origin - 256.0f + 70.0f,
                    v > 0 ? 1 : 0);
    ++row;
  }
}

void CQuestGUI::Render() {
  const float origin = GetOrigin();
  CMyFont* font = m_pFont.get();
  SetBlendAlpha();
  font->SetSize(kFontSize);
  font->SetColor(128, 128, 128, 128);
  font->m_iAlignH = 1;
  font->m_fPenX = origin;
  font->m_fPenY = 1940.0f;
  font->Printf("%s\n%s", m_szTitle, m_pLog ? m_pLog->GetTitle() : "");
  if (const char* body = GetBodyText()) {
    font->m_fPenX = origin;
    font->m_fPenY = 2048.0f;
    font->Printf("%s", body);
  }
  font->Render(false);
  font->m_iAlignH = 0;
  if (!GetBodyText() && m_pLog)
    DrawObjectives(origin);
  CChatChoiceList* block = m_apBlocks[GetPage()].get();
  // At origin 2048 the answers start at 1842, and they move along with the page during a slide.
  block->SetX(origin - 256.0f + 50.0f);
  int hovered = -1;
  font->SetSize(kFontSize);
  block->Render(font, m_pArrow2, m_pArrow2, m_pCursor, &hovered);
  const SChatInput input = PollChatInput();
  const int alpha = UpdateTab(input.mouseX, input.mouseY);
  CScreenRect tab;
  GetTabRect(&tab);
  if (m_iSide == 0)
    DrawScreenRect(m_pArrow2, tab, 128, 128, 128, alpha, 0, 0, 1, 1, true, false);
  else
    DrawScreenRect(m_pArrow2, tab, 128, 128, 128, alpha, 1, 0, -1, 1, true, false);
}

// ---- the window ----

CQuestLogWindow::CQuestLogWindow() {
  m_quests.SetSide(0);
  m_missions.SetSide(1);
  m_missions.SetTitle("");
  m_pOpenSound = FindSound("OpenQuestLog");
  RefreshPages();
}

CQuestLogWindow::~CQuestLogWindow() = default;

void CQuestLogWindow::RefreshPages() {
  m_quests.Refresh(&m_notices);
  m_missions.Refresh(&m_notices);
}

bool CQuestLogWindow::Toggle() {
  // Done while still closed, so the first frame shown already has current counts and states.
  if (!IsOpen())
    RefreshPages();
  m_missions.SetActive(!m_missions.IsActive());
  m_quests.SetActive(!m_quests.IsActive());
  if (IsOpen()) {
    if (m_pOpenSound)
      m_pOpenSound->Play(1, 1.0f);
    return true;
  }
  return false;
}

void CQuestLogWindow::ShowQuestPage() {
  for (CQuestGUI* page : {static_cast<CQuestGUI*>(&m_quests), static_cast<CQuestGUI*>(&m_missions)}) {
    page->GetSlideFader().FadeIn();
    page->GetTabFader().FadeOut();
    // Must follow the fade command, because it completes that fade and so skips the visible slide.
    page->GetSlideFader().Finish();
  }
}

void CQuestLogWindow::ShowMissionPage() {
  for (CQuestGUI* page : {static_cast<CQuestGUI*>(&m_quests), static_cast<CQuestGUI*>(&m_missions)}) {
    page->GetSlideFader().FadeOut();
    page->GetTabFader().FadeOut();
    page->GetSlideFader().Finish();
  }
}

void CQuestLogWindow::Update(float dt, CChatSound* select, CChatSound* move) {
  CQuestGUI* pages[2] = {&m_quests, &m_missions};
  for (CQuestGUI* page : pages)
    if (page->IsActive())
      page->UpdateFaders(dt);
  m_notices.Update(dt);
  for (CQuestGUI* page : pages)
    if (page->GetSlideState() == 1)
      page->UpdateChoices(dt, select, move);
  if (IsOpen()) {
    const SChatInput input = PollChatInput();
    const bool toMissions = (g_KeysWorld.Mission && g_KeysWorld.Mission->IsPressed()) ||
                            (g_KeysWorld.Right && g_KeysWorld.Right->IsPressed()) ||
                            (input.mouseDown && m_quests.IsTabHovered());
    const bool toQuests = (g_KeysWorld.Quest && g_KeysWorld.Quest->IsPressed()) ||
                          (g_KeysWorld.Left && g_KeysWorld.Left->IsPressed()) ||
                          (input.mouseDown && m_missions.IsTabHovered());
    // Missions win when both directions are asked for in the same frame. Fading out brings the
    // missions page to position 0.
    if (toMissions) {
      for (CQuestGUI* page : pages) {
        page->GetSlideFader().FadeOut();
        page->GetTabFader().FadeOut();
      }
    } else if (toQuests) {
      for (CQuestGUI* page : pages) {
        page->GetSlideFader().FadeIn();
        page->GetTabFader().FadeOut();
      }
    }
  }
  // Exactly one active page means that an answer has just closed its partner.
  if (m_quests.IsActive() != m_missions.IsActive()) {
    m_quests.SetActive(false);
    m_missions.SetActive(false);
  }
  // Inactive pages get no fader updates, so a slide cut short by closing is completed here and the
  // window reopens with a page at rest.
  if (!m_quests.IsActive() || !m_missions.IsActive())
    for (CQuestGUI* page : pages)
      page->GetSlideFader().Finish();
}

void CQuestLogWindow::Render() {
  // Each frame lays its texts out anew; without emptying, the batches would grow
  // every frame until the font's limit is fatal.
  m_quests.GetFont()->ResetBatch();
  m_missions.GetFont()->ResetBatch();
  if (!IsOpen()) {
    // Notices borrow the quests page's font, which is why its batch is emptied even while the
    // window is closed.
    m_notices.Render(m_quests.GetFont());
    return;
  }
  DrawPauseBackdrop();
  m_quests.Render();
  m_missions.Render();
}
