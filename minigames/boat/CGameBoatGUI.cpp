/*
 * Draws one boat's counter by adding a portrait to the plate and digits that CScoreIndicator
 * draws. The side chosen at construction fixes both rectangles, and a portrait texture that isn't
 * found leaves the counter without one.
 */
#include "minigames/boat/CGameBoatGUI.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "resources/qwresource.h"

namespace {

CScreenRect RectBoatGui(float ax, float ay, float ox, float oy, float w, float h) {
  CScreenRect r;
  r.m_fAnchorX = ax;
  r.m_fAnchorY = ay;
  r.m_fOffsetX = ox;
  r.m_fOffsetY = oy;
  r.m_fWidth = w;
  r.m_fHeight = h;
  return r;
}

}  // namespace

// The right-hand rectangle mirrors the left: -0.697916 + 0.583333 puts its right edge at
// -0.114583, as far from the right anchor as the left plate's edge is from the left one.
CScreenRect CGameBoatGUI::IndicatorRect(bool rightSide) {
  return rightSide ? RectBoatGui(1, 0, -0.697916f, 0.214583f, 0.583333f, 0.197916f)
                   : RectBoatGui(0, 0, 0.114583f, 0.214583f, 0.583333f, 0.197916f);
}

CScreenRect CGameBoatGUI::PortraitRect(bool rightSide) {
  return rightSide ? RectBoatGui(1, 0, -0.56f, 0.03f, 0.3f, 0.2f) : RectBoatGui(0, 0, 0.26f, 0.03f, 0.3f, 0.2f);
}

CGameBoatGUI::CGameBoatGUI(const char* backTexture, const char* portraitTexture, bool rightSide)
    : CScoreIndicator(backTexture, "gui-num", IndicatorRect(rightSide)), m_bRightSide(rightSide ? 1 : 0) {
  if (auto* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, portraitTexture))
    m_pPortrait = res->m_pTexture;
}

CGameBoatGUI::~CGameBoatGUI() = default;

void CGameBoatGUI::Render() {
  CScoreIndicator::Render();
  if (m_pPortrait)
    DrawScreenRect(m_pPortrait, PortraitRect(m_bRightSide != 0), m_byColor[0], m_byColor[1], m_byColor[2], 128, 0, 0,
                   1, 1, true, false);
}
