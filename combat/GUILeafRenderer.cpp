// The rotating leaves of the battle menus.
#include "combat/GUILeafRenderer.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/GameServices.h"

namespace {
// Animates and draws the textured leaves that open and close the battle menus. A leaf keeps its
// resting corners untouched: the appear and disappear calls only set flags and clocks, the
// per-frame update moves the angle between the away angle and zero and turns a copy of the
// corners, and rendering draws that copy. A menu owns its leaves and passes calls on to the filled
// slots. The potion page joins one such menu with a counter menu for each main leaf, whose counts
// become visible at the next update.
const char kGUILeafRendererFile[] = "GUILeafRenderer";
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}  // namespace

// The leaf starts hidden at its away angle, kept in radians: 90 degrees becomes about 1.571. The
// corners are turned at once so that GetTurnedCorner has valid values before the first Update.
CGUILeaf::CGUILeaf(CTexture* texture, const CScreenRect& rect, const QVec3& pivot, float degrees)
    : m_fAngle(degrees * kDegreesToRadians),
      m_fAwayAngle(degrees * kDegreesToRadians),
      m_vPivot(pivot),
      m_pTexture(texture),
      m_Rect(rect) {
  const float left = rect.GetLeft2D(), top = rect.GetTop2D();
  const float right = left + rect.GetWidth2D(), bottom = top + rect.GetHeight2D();
  m_avCorners[0] = QVec3(left, top, 0);
  m_avCorners[1] = QVec3(right, top, 0);
  m_avCorners[2] = QVec3(right, bottom, 0);
  m_avCorners[3] = QVec3(left, bottom, 0);
  TurnCorners();
}

void CGUILeaf::Appear() {
  if (m_bAppearing || (m_bShown && !m_bDisappearing))
    return;
  m_bShown = true;
  m_bAppearing = true;
  if (m_bDisappearing) {
    m_bDisappearing = false;
    // Both swings cover the same arc in opposite directions, so the mirrored progress gives the
    // same angle. A 30 degree leaf interrupted at progress 0.4 on its way out stands at 12
    // degrees; appearing resumes at progress 0.6, which is 0.3 s into its 0.5 s, again at 12
    // degrees.
    m_fProgress = 1 - m_fProgress;
    m_fAppearElapsed = m_fProgress * m_fAppearTime;
  } else {
    m_fAngle = m_fAwayAngle;
    m_fProgress = 0;
    m_fAppearElapsed = 0;
  }
}

void CGUILeaf::Disappear() {
  if (m_bDisappearing || !m_bShown)
    return;
  // m_bShown stays true until Update ends the swing, since Render draws nothing once it is false.
  m_bDisappearing = true;
  if (m_bAppearing) {
    m_bAppearing = false;
    m_fProgress = 1 - m_fProgress;
    m_fDisappearElapsed = m_fProgress * m_fDisappearTime;
  } else {
    m_fAngle = m_fHomeAngle;
    m_fProgress = 0;
    m_fDisappearElapsed = 0;
  }
}

void CGUILeaf::Update(float dt) {
  if (m_bAppearing) {
    if (m_bDisappearing)
      OSTREL_FATAL_AT(kGUILeafRendererFile, 165, "disappear ...");
    m_fAppearElapsed += dt;
    if (m_fAppearElapsed >= m_fAppearTime) {
      // Clamping the clock makes progress exactly 1, so a long frame cannot carry the leaf past
      // its home angle.
      m_fAppearElapsed = m_fAppearTime;
      m_bAppearing = false;
    }
    m_fProgress = m_fAppearElapsed / m_fAppearTime;
    m_fAngle = m_fAwayAngle + m_fProgress * (m_fHomeAngle - m_fAwayAngle);
  }
  if (m_bDisappearing) {
    if (m_bAppearing)
      OSTREL_FATAL_AT(kGUILeafRendererFile, 184, "appear ...");
    m_fDisappearElapsed += dt;
    if (m_fDisappearElapsed >= m_fDisappearTime) {
      m_fDisappearElapsed = m_fDisappearTime;
      m_bDisappearing = false;
      m_bShown = false;
    }
    m_fProgress = m_fDisappearElapsed / m_fDisappearTime;
    m_fAngle = m_fHomeAngle + m_fProgress * (m_fAwayAngle - m_fHomeAngle);
  }
  TurnCorners();
}

void CGUILeaf::TurnCorners() {
  // Offsets in units that are equally long across and down the screen.
  const float sx = 256.0f / GetAspectRatio(), sy = 128.0f;
  // Turning starts from m_avCorners every time, so rounding does not build up from frame to frame.
  // Dividing by sx and sy and multiplying afterwards keeps the shape: with an aspect ratio of 4/3
  // sx is 192, and a corner 192 units right of the pivot lands 128 units below it after a quarter
  // turn.
  const float c = std::cos(m_fAngle), s = std::sin(m_fAngle);
  for (int i = 0; i < 4; ++i) {
    const float dx = (m_avCorners[i].x - m_vPivot.x) / sx;
    const float dy = (m_avCorners[i].y - m_vPivot.y) / sy;
    m_avTurned[i] = QVec3((dx * c - dy * s) * sx + m_vPivot.x, (dx * s + dy * c) * sy + m_vPivot.y, m_avCorners[i].z);
  }
}

void CGUILeaf::SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_byColour[0] = r;
  m_byColour[1] = g;
  m_byColour[2] = b;
  m_byColour[3] = a;
}

void CGUILeaf::Render() {
  if (!m_bShown || !m_pTexture || !m_bPresent)
    return;
  SetBlendAlpha();
  SetZBufferState(false, true);
  g_Triangle2D.Begin(m_pTexture, false);
  const float p[4][3] = {{m_avTurned[0].x, m_avTurned[0].y, m_avTurned[0].z},
                         {m_avTurned[1].x, m_avTurned[1].y, m_avTurned[1].z},
                         {m_avTurned[2].x, m_avTurned[2].y, m_avTurned[2].z},
                         {m_avTurned[3].x, m_avTurned[3].y, m_avTurned[3].z}};
  g_Triangle2D.AddQuad(p[0], p[1], p[2], p[3], m_byColour[0], m_byColour[1], m_byColour[2], m_byColour[3]);
  g_Triangle2D.DrawList();
}

// Menus ---------------------------------------------------------------------------

CGUILeafMenu::CGUILeafMenu(int count) : m_apLeaves(static_cast<size_t>(std::max(count, 0)), nullptr) {}

CGUILeafMenu::~CGUILeafMenu() {
  for (CGUILeaf* leaf : m_apLeaves)
    delete leaf;
}

CGUILeaf* CGUILeafMenu::GetLeaf(int index) const {
  return index >= 0 && index < GetCount() ? m_apLeaves[static_cast<size_t>(index)] : nullptr;
}

void CGUILeafMenu::SetLeaf(int index, CTexture* texture, const CScreenRect& rect, const QVec3& pivot, float degrees) {
  if (index < 0 || index >= GetCount())
    return;
  // The menu owns its leaves, so a pointer got earlier from GetLeaf for this slot is dead
  // afterwards. The new leaf starts hidden, present and in the default colour even if the menu is
  // open; a further Appear then moves only it, since leaves already in place ignore the call.
  delete m_apLeaves[static_cast<size_t>(index)];
  m_apLeaves[static_cast<size_t>(index)] = new CGUILeaf(texture, rect, pivot, degrees);
}

void CGUILeafMenu::SetPresent(int index, bool present) {
  if (CGUILeaf* leaf = GetLeaf(index))
    leaf->SetPresent(present);
}

bool CGUILeafMenu::IsLeafPresent(int index) const {
  const CGUILeaf* leaf = GetLeaf(index);
  return leaf && leaf->IsPresent();
}

void CGUILeafMenu::SetLeafColour(int index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (CGUILeaf* leaf = GetLeaf(index))
    leaf->SetColour(r, g, b, a);
}

void CGUILeafMenu::Appear() {
  for (CGUILeaf* leaf : m_apLeaves)
    if (leaf)
      leaf->Appear();
}

void CGUILeafMenu::Disappear() {
  for (CGUILeaf* leaf : m_apLeaves)
    if (leaf)
      leaf->Disappear();
}

void CGUILeafMenu::Update(float dt) {
  for (CGUILeaf* leaf : m_apLeaves)
    if (leaf)
      leaf->Update(dt);
}

void CGUILeafMenu::Render() {
  for (CGUILeaf* leaf : m_apLeaves)
    if (leaf)
      leaf->Render();
}

bool CGUILeafMenu::IsShown() const { return GetLeaf(0) && GetLeaf(0)->IsShown(); }
bool CGUILeafMenu::IsAppearing() const { return GetLeaf(0) && GetLeaf(0)->IsAppearing(); }
bool CGUILeafMenu::IsDisappearing() const { return GetLeaf(0) && GetLeaf(0)->IsDisappearing(); }

int CGUILeafMenu::GetState() const {
  // A swinging leaf also counts as shown, so testing IsShown first would hide both moving states.
  if (IsAppearing())
    return STATE_APPEARING;
  if (IsDisappearing())
    return STATE_DISAPPEARING;
  return IsShown() ? STATE_SHOWN : STATE_HIDDEN;
}

// The potion page -------------------------------------------------------------------

CPotionLeafMenu::CPotionLeafMenu() {
  for (int i = 0; i < kLeaves; ++i)
    m_apCounters.push_back(new CGUILeafMenu(kCounters));
}

CPotionLeafMenu::~CPotionLeafMenu() {
  for (CGUILeafMenu* menu : m_apCounters)
    delete menu;
}

void CPotionLeafMenu::SetLeaf(int leaf, CTexture* texture, const CScreenRect& rect, const QVec3& pivot,
                              float degrees) {
  m_Main.SetLeaf(leaf, texture, rect, pivot, degrees);
}

void CPotionLeafMenu::SetCounterLeaf(int menu, int counter, CTexture* texture, const CScreenRect& rect,
                                     const QVec3& pivot, float degrees) {
  if (menu >= 0 && menu < kLeaves)
    m_apCounters[static_cast<size_t>(menu)]->SetLeaf(counter, texture, rect, pivot, degrees);
}

void CPotionLeafMenu::SetCount(int leaf, int count) {
  if (leaf >= 0 && leaf < kLeaves)
    m_aiCounts[leaf] = count;
}

int CPotionLeafMenu::GetCount(int leaf) const { return leaf >= 0 && leaf < kLeaves ? m_aiCounts[leaf] : 0; }

void CPotionLeafMenu::SetLeafColour(int leaf, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (leaf < 0 || leaf >= kLeaves)
    return;
  m_Main.SetLeafColour(leaf, r, g, b, a);
  for (int c = 0; c < kCounters; ++c)
    m_apCounters[static_cast<size_t>(leaf)]->SetLeafColour(c, r, g, b, a);
}

void CPotionLeafMenu::Appear() {
  m_Main.Appear();
  for (CGUILeafMenu* menu : m_apCounters)
    menu->Appear();
}

void CPotionLeafMenu::Disappear() {
  m_Main.Disappear();
  for (CGUILeafMenu* menu : m_apCounters)
    menu->Disappear();
}

void CPotionLeafMenu::Update(float dt) {
  m_Main.Update(dt);
  for (int i = 0; i < kLeaves; ++i) {
    CGUILeafMenu& counters = *m_apCounters[static_cast<size_t>(i)];
    // Presence is only taken away here: a count that rises again does not bring the main leaf
    // back, SetPresent must. While the count is zero, a leaf set present goes absent again at the
    // next Update.
    if (m_aiCounts[i] <= 0)
      m_Main.SetPresent(i, false);
    // A count of 7 shows all 5 counters, 2 shows counters 0 and 1, and a negative count shows
    // none.
    const int shown = std::min(m_aiCounts[i], kCounters);
    for (int c = 0; c < kCounters; ++c)
      counters.SetPresent(c, c < shown);
    counters.Update(dt);
  }
}

void CPotionLeafMenu::Render() {
  m_Main.Render();
  // Going by the main leaf's presence matters when SetPresent has hidden a leaf that still has
  // potions: its counters are marked present but must not be drawn alone.
  for (int i = kLeaves - 1; i >= 0; --i)
    if (m_Main.IsLeafPresent(i))
      m_apCounters[static_cast<size_t>(i)]->Render();
}
