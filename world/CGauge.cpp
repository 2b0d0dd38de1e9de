// The energy gauge.
#include "world/CGauge.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "resources/qwresource.h"

namespace {
// The named resource is looked up only without a given texture, and a null result is passed on as
// a null texture.
CTexture* TextureOr(CTexture* given, const char* name) {
  if (given)
    return given;
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

CScreenRect Shifted(CScreenRect rect, float x, float y) {
  rect.m_fOffsetX += x;
  rect.m_fOffsetY += y;
  return rect;
}
}  // namespace

void CGaugeLayer::Update(float dt, float fill) {
  m_fFill = fill;
  m_fScroll += dt * m_fSpeed;
  // Subtracting the floor also wraps layers with a negative speed: -0.01 becomes 0.99.
  m_fScroll -= std::floor(m_fScroll);
}

void CGaugeLayer::Draw(CTexture* texture, float shiftX, float shiftY) const {
  CScreenRect rect = Shifted(m_Rect, shiftX, shiftY);
  rect.m_fWidth *= m_fFill;
  rect.m_fSizeAnchorX *= m_fFill;
  // A mirrored gauge (negative width) fills leftwards; only an empty fill draws nothing.
  if (rect.m_fWidth == 0 && rect.m_fSizeAnchorX == 0)
    return;
  // The texture scale shrinks with the width: at fill 0.5 a layer of scale 0.6 shows 0.3 of the
  // texture on half the width, so the picture keeps its proportions.
  DrawScreenRect(texture, rect, 128, 128, 128, m_iAlpha, m_fScroll, 0, m_fTextureScale * m_fFill, 1, true, false);
}

CGauge::CGauge(CTexture* frame, CTexture* layer)
    : m_pFrame(TextureOr(frame, "1desra")), m_pLayer(TextureOr(layer, "2desra")) {
  m_Outer.m_fAnchorX = 0.5f;
  m_Outer.m_fAnchorY = 0;
  m_Outer.m_fOffsetX = -0.41666669f;
  m_Outer.m_fOffsetY = 0;
  m_Outer.m_fWidth = 0.69166672f;
  m_Outer.m_fHeight = 0.13333334f;
  m_Inner = m_Outer;
  m_Inner.m_fOffsetX += 0.029166668f;
  m_Inner.m_fOffsetY += 0.029166668f;
  // The width loses twice the left offset, which gives equal side margins. The layers below copy
  // m_Inner, so it must be final before they are built.
  m_Inner.m_fWidth -= 0.058333336f;
  m_Inner.m_fHeight -= 0.054166669f;
  static const float kLayerSetup[kLayers][2] = {{0.2f, 0.6f}, {-0.24f, 0.8f}, {0.12f, 0.75f}, {-0.1f, 0.7f}};
  for (int i = 0; i < kLayers; ++i)
    m_apLayers[i] = new CGaugeLayer(kLayerSetup[i][0], kLayerSetup[i][1], m_Inner);
}

CGauge::~CGauge() {
  for (CGaugeLayer* layer : m_apLayers)
    delete layer;
}

void CGauge::Update(float dt, int mode, float value) { (this->*m_pState)(dt, mode, value); }

void CGauge::StartRefill() { m_pState = &CGauge::StateRefill; }

void CGauge::UpdateLayers(float dt) {
  for (CGaugeLayer* layer : m_apLayers)
    layer->Update(dt, m_fFill);
}

// A negative value selects the rate by mode: idling fills an empty gauge in 60 s, walking in 120
// s, and running drains a full one in 20 s. Another mode leaves the fill as it is.
void CGauge::StateRate(float dt, int mode, float value) {
  if (value >= 0)
    m_fFill = value;
  else if (mode == kModeIdle)
    m_fFill += dt / 60;
  else if (mode == kModeWalk)
    m_fFill += dt / 120;
  else if (mode == kModeRun)
    m_fFill -= 0.05f * dt;
  m_fFill = std::clamp(m_fFill, 0.0f, 1.0f);
  UpdateLayers(dt);
}

// Ignores mode and value until the gauge is full, 5 s from empty. The switch back to StateRate
// takes effect with the next Update.
void CGauge::StateRefill(float dt, int, float) {
  m_fFill += 0.2f * dt;
  if (m_fFill >= 1) {
    m_fFill = 1;
    m_pState = &CGauge::StateRate;
  }
  UpdateLayers(dt);
}

void CGauge::SetRect(const CScreenRect& rect, bool flag) {
  m_Outer = rect;
  m_Inner = rect;
  // A mirrored rectangle needs the opposite sign for its inset to shrink it: a width of -0.7
  // becomes -0.675 while the offset moves by -0.0125.
  const float s = flag ? 1.0f : -1.0f;
  m_Inner.m_fWidth -= 0.025f * s;
  m_Inner.m_fOffsetX += 0.0125f * s;
  m_Inner.m_fHeight -= 0.025f;
  m_Inner.m_fOffsetY += 0.0125f;
  // Each layer draws from its own copy of the rectangle, which would otherwise stay at the old
  // place.
  for (CGaugeLayer* layer : m_apLayers)
    layer->m_Rect = m_Inner;
}

void CGauge::Draw() const {
  DrawLayers();
  DrawFrame();
}

void CGauge::DrawLayers() const {
  SetBlendAlpha();
  SetZBufferState(false, false);
  // The plate keeps the full inner width whatever the fill, so it shows where the layers are cut
  // off.
  const CScreenRect plate = Shifted(m_Inner, m_fShiftX, m_fShiftY);
  const float a[3] = {plate.GetLeft2D(), plate.GetTop2D(), 1};
  const float b[3] = {a[0] + plate.GetWidth2D(), a[1] + plate.GetHeight2D(), 1};
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredRect(a, b, 10, 10, 10, 64);
  g_Sprite2D.Draw();
  for (const CGaugeLayer* layer : m_apLayers)
    layer->Draw(m_pLayer, m_fShiftX, m_fShiftY);
}

void CGauge::DrawFrame() const {
  DrawScreenRect(m_pFrame, Shifted(m_Outer, m_fShiftX, m_fShiftY), 127, 127, 127, 128, 0, 0, 1, 1, true, false);
}
