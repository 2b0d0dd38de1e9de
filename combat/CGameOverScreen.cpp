// The arena battle's game-over screen.
#include "combat/CGameOverScreen.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "resources/qwresource.h"

CGameOverScreen::CGameOverScreen() : CFinalScreen("finalbattle") {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "game_over");
  // The lookup is done once, here; Render then just tests the pointer, so a missing texture leaves
  // out the picture but keeps the base screen.
  m_pPicture = res ? res->m_pTexture : nullptr;
  m_PictureRect.m_fAnchorX = 0.5f;
  m_PictureRect.m_fAnchorY = 0;
  // Minus half the width of 1.756944, which centres the picture on the anchor at 0.5.
  m_PictureRect.m_fOffsetX = -0.878472f;
  m_PictureRect.m_fOffsetY = 0.715278f;
  m_PictureRect.m_fSizeAnchorX = 0;
  m_PictureRect.m_fSizeAnchorY = 0;
  m_PictureRect.m_fWidth = 1.756944f;
  m_PictureRect.m_fHeight = 0.295139f;
}

CGameOverScreen::~CGameOverScreen() = default;

void CGameOverScreen::Render() {
  if (!IsActive())
    return;
  CFinalScreen::Render();
  if (m_pPicture)
    DrawScreenRect(m_pPicture, m_PictureRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
}
