#include "minigames/archery/CArrowScope.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CTextureManager.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "resources/qwresource.h"
#include "scene/camerascript.h"
#include "scene/qwcamera.h"

bool g_bScopePictureRequested = false;

namespace {

constexpr float kArrowScopePi = 3.14159265f;

CTexture* TextureOf(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// While the window is closed (alpha 0) its mask passes no texel through the alpha
// test and its frame blends by an alpha of 0: neither changes a pixel. They are
// still issued, for the states they leave to the drawing after them, but within an
// empty scissor rectangle, so they fill no pixel.
class CFillNothing {
 public:
  explicit CFillNothing(bool closed) : m_pDevice(closed ? g_Engine.pDevice : nullptr) {
    if (!m_pDevice || m_pDevice->GetScissorRect(&m_Saved) != PLAT_OK ||
        m_pDevice->GetRenderState(PLAT_RS_SCISSORTESTENABLE, &m_uSavedTest) != PLAT_OK) {
      m_pDevice = nullptr;
      return;
    }
    const PLAT_RECT none{0, 0, 0, 0};
    m_pDevice->SetScissorRect(&none);
    m_pDevice->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 1);
  }
  ~CFillNothing() {
    if (!m_pDevice)
      return;
    m_pDevice->SetRenderState(PLAT_RS_SCISSORTESTENABLE, m_uSavedTest);
    m_pDevice->SetScissorRect(&m_Saved);
  }
  CFillNothing(const CFillNothing&) = delete;
  CFillNothing& operator=(const CFillNothing&) = delete;

 private:
  CPlatDevice* m_pDevice;
  PLAT_RECT m_Saved{};
  uint32_t m_uSavedTest = 0;
};

}  // namespace

CArrowScope::CArrowScope(PictureFn owner) : m_Owner(std::move(owner)) {
  if (g_pTextureManager)
    m_pRenderTarget = g_pTextureManager->CreateRenderTarget("RenderToTexture", 1024, 512);
  // Right edge, top; 330 x 330 layout units of 1/256, 453 in from the right, 130 down.
  m_Rect.m_fAnchorX = 1;
  m_Rect.m_fAnchorY = 0;
  m_Rect.m_fOffsetX = -1.76953125f;
  m_Rect.m_fOffsetY = 0.5078125f;
  m_Rect.m_fWidth = 1.2890625f;
  m_Rect.m_fHeight = 1.2890625f;
}

CArrowScope::~CArrowScope() {
  m_pSway.reset();
  if (m_pRenderTarget && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(m_pRenderTarget);
}

bool CArrowScope::Load() {
  m_pScopeTexture = TextureOf("scope");
  m_pMaskTexture = TextureOf("scope_mask");
  m_pSway = std::make_unique<CSineWobble>(m_fSwayAmplitude);
  return m_pScopeTexture && m_pMaskTexture;
}

void CArrowScope::Show() {
  g_bScopePictureRequested = true;
  if (m_bFadingIn || m_byAlpha >= 128)
    return;
  // A running fade-out turns round from the alpha it reached.
  m_fFadeInElapsed = m_bFadingOut ? (1 - m_fFadeOutElapsed / m_fFadeOutTime) * m_fFadeInTime : 0;
  m_bFadingOut = false;
  m_bFadingIn = true;
}

void CArrowScope::Hide() {
  if (m_bFadingOut || m_byAlpha == 0)
    return;
  m_fFadeOutElapsed = m_bFadingIn ? (1 - m_fFadeInElapsed / m_fFadeInTime) * m_fFadeOutTime : 0;
  m_bFadingIn = false;
  m_bFadingOut = true;
}

void CArrowScope::Update(float dt) {
  if (m_pSway)
    m_pSway->Update(dt);

  // The mouse as a joystick, once a frame: the cursor's distance from the centre.
  const float w = static_cast<float>(std::max(1, g_iScreenWidth));
  const float h = static_cast<float>(std::max(1, g_iScreenHeight));
  m_fX -= (2 * static_cast<float>(g_MousePos.x) / w - 1) * 6 * m_fSpeed;
  m_fY -= (2 * static_cast<float>(g_MousePos.y) / h - 1) * 6 * m_fSpeed;

  m_fAmplitudeTime += dt;
  if (m_fAmplitudeTime >= m_fAmplitudePeriod)
    m_fAmplitudeTime -= m_fAmplitudePeriod;
  m_fSwayAmplitude =
      m_fMinAmplitude + (m_fMaxAmplitude - m_fMinAmplitude) * std::sin(kArrowScopePi * m_fAmplitudeTime / m_fAmplitudePeriod);
  if (m_pSway) {
    m_pSway->SetAmplitude(m_fSwayAmplitude);
    m_fX += m_pSway->m_vOutput.x - m_fLastSwayX;
    m_fY += m_pSway->m_vOutput.y - m_fLastSwayY;
    m_fLastSwayX = m_pSway->m_vOutput.x;
    m_fLastSwayY = m_pSway->m_vOutput.y;
  }

  // Drift: away from the rest point while shown, back to it (and down) while hidden.
  float dx = m_fX - m_fRestX * m_fRangeX;
  float dy = m_fY - m_fRestY * m_fRangeY;
  if (dx == 0 && dy == 0)
    dy = 1;
  if (m_byAlpha == 0) {
    dx = -dx;
    dy = -1;
  }
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length > 0) {
    m_fX += dx / length * 0.4f * m_fSpeed;
    m_fY += dy / length * 0.4f * m_fSpeed;
  }
  m_fX = std::clamp(m_fX, -m_fRangeX, m_fRangeX);
  m_fY = std::clamp(m_fY, -m_fRangeY, m_fRangeY);

  if (m_bFadingIn) {
    m_fFadeInElapsed += dt;
    if (m_fFadeInElapsed >= m_fFadeInTime) {
      m_fFadeInElapsed = m_fFadeInTime;
      m_bFadingIn = false;
    }
    m_byAlpha = static_cast<uint8_t>(m_fFadeInElapsed / m_fFadeInTime * 128);
  }
  if (m_bFadingOut) {
    m_fFadeOutElapsed += dt;
    if (m_fFadeOutElapsed >= m_fFadeOutTime) {
      m_fFadeOutElapsed = m_fFadeOutTime;
      m_bFadingOut = false;
    }
    m_byAlpha = static_cast<uint8_t>((1 - m_fFadeOutElapsed / m_fFadeOutTime) * 128);
  }
}

float CArrowScope::GetPictureWidth() const {
  // The aim scores in units of the 4:3 picture, whose camera sees 1.25 times as
  // wide as high; a wide screen's camera sees 5/3 as wide, so its picture is drawn
  // 4/3 wider, which puts every point of the target where the aim scores it.
  return IsWidescreen() ? 512.0f * 4 / 3 : 512.0f;
}

float CArrowScope::GetCentreX() const { return m_Rect.GetLeft2D() + m_Rect.GetWidth2D() / 2; }
float CArrowScope::GetCentreY() const { return m_Rect.GetTop2D() + m_Rect.GetHeight2D() / 2; }

void CArrowScope::RenderToTexture() {
  if (!m_pRenderTarget || !m_pScopeTexture || !m_pMaskTexture)
    return;
  if (g_bScopePictureRequested) {
    if (m_Owner)
      m_Owner(m_pRenderTarget);
    g_bScopePictureRequested = false;
  }
  ClearZBuffer();

  // The frame's colour and alpha to 0 everywhere.
  SetZBufferState(false, true);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x00000000u, 0.0f, 0);

  // The mask into the alpha only; where it passes the alpha test the window takes
  // the nearest depth, so the scene drawn later leaves it alone.
  SetColorWriteMask(false, false, false, true);
  SetZBufferState(true, true);
  SetAlphaTest(true, 127);
  SetAlphaFunc(6);
  {
    const CFillNothing closed(m_byAlpha == 0);
    DrawScreenRect(m_pMaskTexture, m_Rect, 128, 128, 128, m_byAlpha, 0, 0, 1, 1, false, false);
  }
  SetAlphaTest(false, 0);
  SetZBufferState(false, true);
  SetColorWriteMask(true, true, true, true);

  // The picture through the mask's alpha, centred on the window plus the aim. It is
  // the size of the screen, but shows only where the mask wrote alpha: inside the
  // window, and nowhere while the window is closed (alpha 0). Elsewhere it blends
  // with a destination alpha of 0 and leaves the frame as it is, so a scissor
  // rectangle round the window draws the same picture for the window's pixels.
  if (m_byAlpha > 0) {
    CPlatDevice* device = g_Engine.pDevice;
    const float left = m_Rect.GetLeft2D(), top = m_Rect.GetTop2D();
    // The scissor rectangle is in the back buffer's pixels.
    const PLAT_RECT window{static_cast<int>(VirtualToBackBufferX(left)) - 1,
                           static_cast<int>(VirtualToBackBufferY(top)) - 1,
                           static_cast<int>(VirtualToBackBufferX(left + m_Rect.GetWidth2D())) + 2,
                           static_cast<int>(VirtualToBackBufferY(top + m_Rect.GetHeight2D())) + 2};
    const bool bounded = device && device->SetScissorRect(&window) == PLAT_OK;
    if (bounded)
      device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 1);
    SetBlendDestAlpha();
    const float width = GetPictureWidth();
    DrawQuad2D(m_pRenderTarget, GetCentreX() - width / 2 + m_fX, GetCentreY() - 128 + m_fY, width, 256, 128, 128, 128,
               128, 0, 0, 1, 1, false, false);
    if (bounded)
      device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);
  }
  SetBlendAlpha();
  SetZBufferState(true, true);
}

void CArrowScope::DrawFrame() {
  const CFillNothing closed(m_byAlpha == 0);
  if (m_pScopeTexture)
    DrawScreenRect(m_pScopeTexture, m_Rect, 128, 128, 128, m_byAlpha, 0, 0, 1, 1, true, true);
}
