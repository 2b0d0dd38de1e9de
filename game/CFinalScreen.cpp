// The end-of-game choice screen.
#include "game/CFinalScreen.h"

#include <strings.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "game/CMyFont.h"
#include "game/FullScreenRect.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

constexpr const char* kFile = "finalscreen.cpp";

CTexture* FindTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

const CXMLTag* FindTopLevel(const CXMLDocument& document, const char* name) {
  for (auto* node = document.GetTopLevelTags().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), name) == 0)
      return node->item;
  return nullptr;
}

}  // namespace

void DarkenScreen() {
  SetBlendAlpha();
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1.0f, 0, 0, 0, 64);
  g_Sprite2D.Draw();
}

std::string CFinalScreen::GetChoicesFileName() {
  const char* suffix = CGameData::GetInstance()->GetLanguageSuffix();
  return std::string("Dialogs\\Language") + (suffix ? suffix : "") + "\\finalchoices.xml";
}

std::unique_ptr<CChatChoiceList> ReadFinalChoiceList(const char* id, float position) {
  const std::string file = CFinalScreen::GetChoicesFileName();
  CXMLDocument document;
  if (!id || !document.LoadFile(file.c_str(), true))
    return nullptr;
  const CXMLTag* root = FindTopLevel(document, "FinalChoices");
  if (!root)
    return nullptr;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), id) == 0)
      return std::make_unique<CChatChoiceList>(node->item, position, false);
  return nullptr;
}

CFinalScreen::CFinalScreen(const char* choiceSet)
    : m_Move(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move")),
      m_Select(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "select")) {
  const char* id = choiceSet ? choiceSet : "";
  m_pList = ReadFinalChoiceList(id, LIST_POSITION);
  // Without its set the screen would have no list to update or draw.
  if (!m_pList)
    OSTREL_FATAL_AT(kFile, __LINE__, "%s has no choice set %s", GetChoicesFileName().c_str(), id);
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  m_pArrow2 = FindTexture("arrow2");
  m_pArrow3 = FindTexture("arrow3");
  m_pCursor = FindTexture("cursor");
}

CFinalScreen::~CFinalScreen() = default;

void CFinalScreen::SetActive(bool active) {
  if (active && !IsActive())
    m_pList->WatchPointerFromHere();
  CActivator::SetActive(active);
}

void CFinalScreen::Update(float dt) {
  if (!IsActive() || g_bGamePaused)
    return;
  m_pList->Update(dt, &m_Select, &m_Move, true);
}

void CFinalScreen::Render() {
  if (!IsActive())
    return;
  DarkenScreen();
  // Each frame lays the choices out anew: held open, the batch must not keep growing.
  m_pFont->ResetBatch();
  int hovered = -1;
  m_pList->Render(m_pFont.get(), m_pArrow2, m_pArrow3, m_pCursor, &hovered);
  // Only a pointer that moves takes a choice: one at rest where the game left it
  // (in the middle, after a mode that centres it) would take back every Up and Down.
  if (!g_bGamePaused && hovered >= 0 && hovered != m_pList->GetCurrent() && m_pList->HasPointerMoved()) {
    m_pList->Select(hovered);
    m_Move.Play();
  }
}

int CFinalScreen::GetSelectedChoice() const { return m_pList->GetCurrent(); }
