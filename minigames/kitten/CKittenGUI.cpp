// The kitten game's head-up display.
#include "minigames/kitten/CKittenGUI.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "effects/EffectSupport.h"
#include "minigames/common/CGlowBar.h"

namespace {

// Turns one shared state record into what the player sees. Update copies the record's score, rail
// turn and energy into the widgets and steps them, and Render then draws the score plus whichever
// of the clock, gauge and energy bar the record's flags allow. The constructor loads the widgets
// and the destructor unloads them.
CScreenRect Rect(float ax, float ay, float x, float y, float sx, float sy, float w, float h) {
  CScreenRect r;
  r.m_fAnchorX = ax;
  r.m_fAnchorY = ay;
  r.m_fOffsetX = x;
  r.m_fOffsetY = y;
  r.m_fSizeAnchorX = sx;
  r.m_fSizeAnchorY = sy;
  r.m_fWidth = w;
  r.m_fHeight = h;
  return r;
}

}  // namespace

CRailIndicator::CRailIndicator() : m_Rect(Rect(1.0f, 0, -0.5475728f, 1.4990292f, 0, 0, 0.4660194f, 0.4660194f)) {}

bool CRailIndicator::Load() {
  m_pBack = FindEffectTextureOrNull("rail_back");
  m_pRail = FindEffectTextureOrNull("rail_rail");
  m_pPlatform = FindEffectTextureOrNull("rail_platform");
  m_pShine = FindEffectTextureOrNull("rail_shine");
  // One missing texture leaves the gauge unloaded, and Render then draws nothing rather than a
  // partial picture.
  m_bLoaded = m_pBack && m_pRail && m_pPlatform && m_pShine;
  return m_bLoaded;
}

void CRailIndicator::Unload() {
  m_pBack = m_pRail = m_pPlatform = m_pShine = nullptr;
  m_bLoaded = false;
}

void CRailIndicator::SetRotation(float fraction) {
  m_fFraction = fraction;
  // ANGLE_ROTATED - ANGLE_NORMAL is minus half pi, so subtracting it makes the angle grow:
  // fraction 0 gives pi, 0.5 gives 1.25 pi and 1 gives 1.5 pi. The fraction is not clamped.
  m_fAngle = ANGLE_NORMAL - fraction * (ANGLE_ROTATED - ANGLE_NORMAL);
}

void CRailIndicator::Render() {
  if (!m_bLoaded)
    return;
  DrawScreenRect(m_pBack, m_Rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  SetBlendAlpha();
  DrawScreenRectRotated(m_pRail, m_Rect, m_fAngle, 128, 128, 128, 128, 0, 0, 1, 1, false);
  DrawScreenRect(m_pShine, m_Rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
}

CKittenGUI::CKittenGUI()
    : CScoreIndicator("score_bg", "gui-num", Rect(1.0f, 0, -0.697916f, 0.114583f, 0, 0, 0.583333f, 0.197916f)) {
  m_Clock.Load(nullptr, nullptr);
  m_Clock.SetPosition(0, 0, CLOCK_UNIT);
  m_Clock.SetTimeScale(CLOCK_TIME_SCALE);
  m_RailIndicator.Load();
  m_EnergyBar.Load();
  SetValueNow(m_State.m_iScore);
}

CKittenGUI::~CKittenGUI() {
  m_EnergyBar.Unload();
  m_RailIndicator.Unload();
  m_Clock.Unload();
}

void CKittenGUI::Update(float dt) {
  CScoreIndicator::Update(dt);
  m_Clock.Update(dt);
  // Set after the base class has stepped, so a changed score is first stepped on the next call.
  SetValue(m_State.m_iScore);
  m_RailIndicator.SetRotation(m_State.m_fRailRotation);
  m_RailIndicator.SetShine(m_State.m_bShine);
  m_EnergyBar.SetValue(m_State.m_fEnergy);
  m_EnergyBar.Update(dt);
}

void CKittenGUI::Render() {
  CScoreIndicator::Render();
  if (m_State.m_bShowClock)
    m_Clock.Render();
  if (m_State.m_bShowRail)
    m_RailIndicator.Render();
  if (m_State.m_bShowEnergy && m_EnergyBar.IsLoaded())
    m_EnergyBar.Draw();
}
