// The kitten game's energy bar.
#include "minigames/common/CEnergyBar.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "effects/EffectSupport.h"
#include "minigames/common/CGlowBar.h"

CEnergyBar::CEnergyBar() {
  // (136, 1884) and (64, 108) in 1/1030 of the screen height.
  m_IconRect.m_fOffsetX = 0.13203883f;
  m_IconRect.m_fOffsetY = 1.8291262f;
  m_IconRect.m_fWidth = 0.062135924f;
  m_IconRect.m_fHeight = 0.10485437f;
}

// The bar is built even when a texture is missing; the loaded flag then keeps Update and Draw away
// from it until a later Load succeeds.
bool CEnergyBar::Load() {
  m_pLightningTexture = FindEffectTextureOrNull("lightning");
  m_pBorderTexture = FindEffectTextureOrNull("energy_border");
  m_pBarTexture = FindEffectTextureOrNull("energy_bar");
  // A repeated Load replaces the bar instead of leaking the earlier one.
  delete m_pGlowBar;
  m_pGlowBar = new CGlowBar(m_pBarTexture, m_pBorderTexture, true);
  m_pGlowBar->SetSize(217, 17);
  m_pGlowBar->SetPosition(QVec3(56, 474, 0));
  m_bLoaded = m_pLightningTexture && m_pBorderTexture && m_pBarTexture;
  return m_bLoaded;
}

void CEnergyBar::Update(float dt) {
  // The flag also guards the pointer, which is null before Load and after Unload.
  if (m_bLoaded)
    m_pGlowBar->Update(dt, m_fValue);
}

void CEnergyBar::Draw() {
  if (!m_bLoaded)
    return;
  DrawScreenRect(m_pLightningTexture, m_IconRect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  m_pGlowBar->Draw();
}

// The destructor calls this too; a second call finds null pointers and changes nothing. The
// textures are only forgotten, not freed.
void CEnergyBar::Unload() {
  delete m_pGlowBar;
  m_pGlowBar = nullptr;
  m_pLightningTexture = m_pBorderTexture = m_pBarTexture = nullptr;
  m_bLoaded = false;
}
