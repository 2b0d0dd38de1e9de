// The minimap, its icons and the global list of map marks.
#include "world/minimap.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/Utils.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "scene/property.h"

namespace {

// Keeps the minimap's icons and the story's map marks and places them on a square picture. Marks
// live in the single list from GetMiniMapMarks: a map's constructor loads them and restores their
// states from the live slot, and its destructor writes the states back and empties the list.
// Update turns the zoom key into scale and alpha and advances the blink timers; Render turns those
// values into rectangles and draws. Icons read positions and matrices through pointers, so what
// they track must outlive them.
constexpr float kHalfPi = 1.5707964f;
constexpr float kMarkIconSize = 0.0625f;
constexpr int kFirstSector = 1;
constexpr int kLastSector = 6;

CTexture* FindTextureMinimap(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

}  // namespace

// ---- icons ----

CMiniMapIcon::CMiniMapIcon(CTexture* texture, float size, const float* position, const QMatrix* matrix,
                           const char* name, bool blink)
    : m_pTexture(texture), m_fSize(size), m_pPosition(position), m_pMatrix(matrix), m_bBlink(blink) {
  StrCopyField(m_szName, NAME_SIZE, name);
}

// The period restarts in full and the overshoot is dropped. With a period of 1 and the step of 2 *
// dt that CMiniMap::Update passes, one blink takes 0.5 in dt's unit.
bool CMiniMapIcon::Advance(float step) {
  m_fTimeLeft -= step;
  if (m_fTimeLeft < 0.0f) {
    m_fTimeLeft = m_fPeriod;
    return true;
  }
  return false;
}

// Works from the second matrix row. A mark's matrix has (0, -1) there, so acos(0) gives pi/2, the
// negative y flips it to -pi/2, and adding kHalfPi leaves 0: mark icons are drawn unrotated.
float CMiniMapIcon::GetAngle() {
  if (!m_pMatrix)
    return m_fLastAngle;
  const float fx = m_pMatrix->_21, fy = m_pMatrix->_22;
  const float length = std::sqrt(fx * fx + fy * fy);
  // A forward row pointing straight up or down has no heading: keep the last one.
  if (!(length > 0.0f))
    return m_fLastAngle;
  // Rounding can push the ratio just past 1, where acos would return NaN. acos covers 0 to pi, so
  // the sign of fy picks the half.
  float angle = std::acos(std::clamp(fx / length, -1.0f, 1.0f));
  if (fy / length < 0.0f)
    angle = -angle;
  m_fLastAngle = angle + kHalfPi;
  return m_fLastAngle;
}

// ---- marks ----

CMiniMapMark::CMiniMapMark(const QVec3& position, const char* id, int sector) : m_position(position), m_iSector(sector) {
  MatrixScaling(&m_matrix, 1.0f, -1.0f, 1.0f);
  StrCopyField(m_szID, ID_SIZE, id);
}

void CMiniMapMark::MakeIcons(CTexture* first, CTexture* second) {
  // Both icons point into this mark's own m_position and m_matrix. That holds because the list
  // keeps marks behind unique_ptr, so growing the vector does not move them.
  m_pFirst = std::make_unique<CMiniMapIcon>(first, kMarkIconSize, &m_position.x, &m_matrix, m_szID, true);
  m_pSecond = std::make_unique<CMiniMapIcon>(second, kMarkIconSize, &m_position.x, &m_matrix, m_szID, true);
  m_bSecondNext = false;
}

void CMiniMapMark::DeleteIcons() {
  m_pFirst.reset();
  m_pSecond.reset();
}

CMiniMapIcon* CMiniMapMark::GetShownIcon() const {
  switch (m_iState) {
    case 1:
      return m_pFirst.get();
    case 2:
      return m_pSecond.get();
    case 3:
      return m_bSecondNext ? m_pSecond.get() : m_pFirst.get();
    default:
      return nullptr;
  }
}

void CMiniMapMark::Advance(float step) {
  if (!m_pFirst || !m_pSecond)
    return;
  switch (m_iState) {
    case 1:
      m_pFirst->Advance(step);
      break;
    case 2:
      m_pSecond->Advance(step);
      break;
    case 3:
      // In state 3 the shown icon's timer runs while the other waits with a full period. When it
      // runs out the turn passes, so the two icons blink alternately.
      if (GetShownIcon()->Advance(step))
        m_bSecondNext = !m_bSecondNext;
      break;
    default:
      break;
  }
}

// ---- the list ----

CMiniMapMarkList* GetMiniMapMarks() {
  static CMiniMapMarkList s_marks;
  return &s_marks;
}

bool CMiniMapMarkList::Load(const char* fileName) { return Load(fileName, CGameData::GetInstance()->GetLiveSlot()); }

bool CMiniMapMarkList::Load(const char* fileName, const CSaveSlot& slot) {
  CLevelLoaderSector loader;
  const bool loaded = loader.LoadBlv(fileName);
  int skipped = 0;
  for (CSceneDummy* dummy : loader.GetDummies()) {
    if (strcasecmp(dummy->properties->GetString("Loader", "Unknown"), "mark") != 0)
      continue;
    // The slot has room for 25 marks; more would be saved over the records after it.
    if (GetCount() >= MAX_MARKS) {
      ++skipped;
      continue;
    }
    const char* id = dummy->properties->GetString("ID", "Unknown");
    const int sector = static_cast<int>(dummy->properties->GetFloat("Sector", 1.0f));
    // Inserting at the front makes the list newest first. Saved states are matched by ID, so they
    // do not depend on this order.
    m_marks.insert(m_marks.begin(), std::make_unique<CMiniMapMark>(dummy->position, id, sector));
  }
  if (skipped > 0 && g_pTextConsole)
    g_pTextConsole->Printf("Minimap: %d marks beyond %d not loaded\n", skipped, MAX_MARKS);
  for (int i = 0; i < MAX_MARKS; ++i) {
    const uint8_t* entry = slot.Region(CSaveSlot::OFS_MINIMAP_MARKS + i * CSaveSlot::MINIMAP_MARK_SIZE);
    char id[CMiniMapMark::ID_SIZE];
    std::memcpy(id, entry, sizeof id);
    // The saved ID may fill all 128 bytes, so the last one is forced to zero before it is compared
    // as a string.
    id[sizeof id - 1] = 0;
    // A mark just made has state 0, so ORing restores the saved value as it was; in a locked
    // sector it stays 0.
    SetMark(id, ReadSaveInt(entry + CMiniMapMark::ID_SIZE));
  }
  return loaded;
}

void CMiniMapMarkList::Unload() {
  for (auto& mark : m_marks)
    mark->DeleteIcons();
  m_bIconsMade = false;
  // Must come before clear(), or the slot would be given an empty list.
  Save();
  m_marks.clear();
}

void CMiniMapMarkList::Save(CSaveSlot& slot) const {
  int written = 0;
  for (const auto& mark : m_marks) {
    if (written >= MAX_MARKS)
      break;
    uint8_t* entry = slot.Region(CSaveSlot::OFS_MINIMAP_MARKS + written * CSaveSlot::MINIMAP_MARK_SIZE);
    // Clears leftovers of a longer ID saved here before; the zeros after the copied ID also
    // terminate it.
    std::memset(entry, 0, CMiniMapMark::ID_SIZE);
    std::memcpy(entry, mark->m_szID, std::strlen(mark->m_szID));
    WriteSaveInt(entry + CMiniMapMark::ID_SIZE, mark->m_iState);
    ++written;
  }
  // Ends the written entries. With 7 marks, entry 7 counted from 0 gets state 0 and keeps its old
  // ID, so a later Load ORs nothing in for it.
  if (written < MAX_MARKS)
    WriteSaveInt(slot.Region(CSaveSlot::OFS_MINIMAP_MARKS + written * CSaveSlot::MINIMAP_MARK_SIZE) +
                     CMiniMapMark::ID_SIZE,
                 0);
}

void CMiniMapMarkList::Save() const { Save(CGameData::GetInstance()->GetLiveSlot()); }

// Setting 2 on a mark in state 1 gives 3, and its icons then alternate. The blink restart below
// reaches marks that do not match too, which puts them all back in step, even for a null id.
void CMiniMapMarkList::SetMark(const char* id, int bits) {
  const CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  for (auto& mark : m_marks) {
    if (id && strcasecmp(mark->m_szID, id) == 0) {
      // Only sectors 1..6 have a lock byte; a mark of any other number is never locked.
      const bool hasLock = mark->m_iSector >= kFirstSector && mark->m_iSector <= kLastSector;
      if (!hasLock || !slot.IsSectorLocked(mark->m_iSector))
        mark->m_iState |= bits;
    }
    if (mark->m_pFirst)
      mark->m_pFirst->RestartBlink();
    if (mark->m_pSecond)
      mark->m_pSecond->RestartBlink();
    mark->m_bSecondNext = false;
  }
}

void CMiniMapMarkList::ClearMark(const char* id, int bits) {
  // The final & 3 keeps the two bits that select icons. Clearing 1 from state 3 gives 3 & ~1 & 3 =
  // 2, leaving the second icon. An unknown ID changes nothing.
  if (CMiniMapMark* mark = Find(id))
    mark->m_iState = mark->m_iState & ~bits & 3;
}

void CMiniMapMarkList::ClearAll(int bits) {
  for (auto& mark : m_marks)
    mark->m_iState = mark->m_iState & ~bits & 3;
}

void CMiniMapMarkList::MakeIcons(CTexture* first, CTexture* second) {
  for (auto& mark : m_marks)
    mark->MakeIcons(first, second);
  m_bIconsMade = true;
}

void CMiniMapMarkList::Advance(float step) {
  for (auto& mark : m_marks)
    mark->Advance(step);
}

CMiniMapMark* CMiniMapMarkList::Find(const char* id) const {
  if (!id)
    return nullptr;
  for (const auto& mark : m_marks)
    if (strcasecmp(mark->m_szID, id) == 0)
      return mark.get();
  return nullptr;
}

// ---- the map ----

CMiniMap::CMiniMap(const char* picture, float worldSize, bool markIcons) : m_fWorldSize(worldSize) {
  m_pTexture = FindTextureMinimap(picture);
  if (!m_pTexture)
    OSTREL_FATAL_AT("minimap", 453, "Could not find texture %s for minimap", picture);
  CMiniMapMarkList* marks = GetMiniMapMarks();
  marks->Load("World\\Levels\\Marks.blv");
  // Has to follow Load, because MakeIcons covers the marks already in the list. Unload clears the
  // flag again.
  if (markIcons && !marks->AreIconsMade()) {
    CTexture* first = FindTextureMinimap("mapmark");
    CTexture* second = FindTextureMinimap("mapmark2");
    if (!first || !second)
      OSTREL_FATAL_AT("minimap", 41, "Could not find texture %s for minimap object", "mapmark");
    marks->MakeIcons(first, second);
  }
  m_pZoomSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "ZoomMiniMap");
  m_pShrinkSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "ShrinkMiniMap");
}

CMiniMap::~CMiniMap() {
  if (s_pCurrent == this)
    s_pCurrent = nullptr;
  GetMiniMapMarks()->Unload();
}

void CMiniMap::Update(float dt) {
  const float step = 2.0f * dt;
  const CKeyAction* zoom = g_KeysCommon.Zoom;
  const bool down = zoom && zoom->IsDown();
  m_fZoom += down ? step : -step;
  if (zoom && zoom->IsToggled()) {
    CSoundRes* sound = down ? m_pZoomSound : m_pShrinkSound;
    if (sound)
      sound->Play(1, 1.0f);
  }
  m_fZoom = std::clamp(m_fZoom, 0.0f, 1.0f);
  // The sine slows the growth near full size. At zoom 0.5, g is about 0.707, so the scale is 0.3 +
  // 0.707 * 0.4 = 0.583 and the alpha 75 + 17 = 92.
  const float g = std::sin(m_fZoom * kHalfPi);
  m_fScale = MIN_SCALE + g * (MAX_SCALE - MIN_SCALE);
  m_iAlpha = MIN_ALPHA + static_cast<int>(g * static_cast<float>(MAX_ALPHA - MIN_ALPHA));
  m_fader.Update(step);
  for (auto& icon : m_icons)
    icon->Advance(step);
  GetMiniMapMarks()->Advance(step);
}

void CMiniMap::GetMapRect(CScreenRect* rect) const {
  *rect = CScreenRect{};
  rect->m_fAnchorX = 1.0f;
  // Backs off by the map's full width, so with m_fOffsetX at 0 the right edge lies on the anchor:
  // at scale 0.3 the offset is -0.6 and the width 0.6.
  rect->m_fOffsetX = m_fOffsetX - 2.0f * m_fScale;
  rect->m_fWidth = rect->m_fHeight = 2.0f * m_fScale;
}

void CCenteredMiniMap::GetMapRect(CScreenRect* rect) const {
  *rect = CScreenRect{};
  rect->m_fAnchorX = 0.5f;
  rect->m_fOffsetX = -m_fScale;
  rect->m_fWidth = rect->m_fHeight = 2.0f * m_fScale;
}

void CMiniMap::GetIconRect(const CScreenRect& map, const CMiniMapIcon& icon, CScreenRect* rect) const {
  *rect = CScreenRect{};
  rect->m_fAnchorX = map.m_fAnchorX;
  rect->m_fWidth = map.m_fWidth * icon.m_fSize;
  rect->m_fHeight = map.m_fHeight * icon.m_fSize;
  const float x = icon.m_pPosition ? icon.m_pPosition[0] : 0.0f;
  const float y = icon.m_pPosition ? icon.m_pPosition[1] : 0.0f;
  // The world origin sits at the map's centre. With world size 100 and a map 0.6 wide, an object
  // at x = 25 lands 0.6 / 100 * 25 = 0.15 right of it. On the next line y is subtracted, so a
  // larger world y gives a smaller offset.
  rect->m_fOffsetX = map.m_fOffsetX + map.m_fWidth / 2 - rect->m_fWidth / 2 + (map.m_fWidth / m_fWorldSize) * x;
  rect->m_fOffsetY = map.m_fHeight / 2 - rect->m_fHeight / 2 - (map.m_fHeight / m_fWorldSize) * y;
}

void CMiniMap::DrawIcon(const CScreenRect& map, CMiniMapIcon& icon, int alpha) {
  if (!icon.IsVisible())
    return;
  CScreenRect rect;
  GetIconRect(map, icon, &rect);
  DrawScreenRectRotated(icon.m_pTexture, rect, icon.GetAngle(), 128, 128, 128, alpha, 0, 0, 1, 1, false);
}

void CMiniMap::Render() {
  CScreenRect map;
  GetMapRect(&map);
  const float fade = m_fader.GetValue();
  DrawScreenRect(m_pTexture, map, 128, 128, 128, static_cast<int>(fade * static_cast<float>(m_iAlpha)), 0, 0, 1, 1,
                 true, false);
  // Icons get 20 more alpha than the picture: 75 becomes 95 and 100 becomes 120, before the fade
  // scales them.
  const int alpha = static_cast<int>(fade * static_cast<float>(m_iAlpha + 20));
  for (auto& icon : m_icons)
    DrawIcon(map, *icon, alpha);
  CMiniMapMarkList* marks = GetMiniMapMarks();
  for (int i = 0; i < marks->GetCount(); ++i)
    if (CMiniMapIcon* icon = marks->Get(i)->GetShownIcon())
      DrawIcon(map, *icon, alpha);
}

void CCenteredMiniMap::Render() {
  CScreenRect map;
  GetMapRect(&map);
  const float fade = m_fader.GetValue();
  DrawScreenRect(m_pTexture, map, 128, 128, 128, static_cast<int>(fade * static_cast<float>(m_iAlpha)), 0, 0, 1, 1,
                 true, false);
  for (auto& icon : m_icons)
    DrawIcon(map, *icon, m_iAlpha);
}

CMiniMapIcon* CMiniMap::AddIcon(CTexture* texture, float size, const float* position, const QMatrix* matrix,
                                const char* name, bool blink) {
  // Names are compared without case and a null name counts as empty, so a second unnamed icon is
  // refused. Callers must be ready for null.
  for (const auto& icon : m_icons)
    if (strcasecmp(icon->m_szName, name ? name : "") == 0)
      return nullptr;
  m_icons.insert(m_icons.begin(), std::make_unique<CMiniMapIcon>(texture, size, position, matrix, name, blink));
  return m_icons.front().get();
}

CMiniMapIcon* CMiniMap::AddIconByName(const char* textureName, float size, const float* position,
                                      const QMatrix* matrix, const char* name, bool blink) {
  CTexture* texture = FindTextureMinimap(textureName);
  if (!texture)
    OSTREL_FATAL_AT("minimap", 569, "Could not find texture %s for minimap object", textureName);
  return AddIcon(texture, size, position, matrix, name, blink);
}

// Does nothing when no icon matches. A pointer AddIcon returned for this name is invalid
// afterwards.
void CMiniMap::RemoveIcon(const char* name) {
  std::erase_if(m_icons, [name](const std::unique_ptr<CMiniMapIcon>& icon) {
    return strcasecmp(icon->m_szName, name ? name : "") == 0;
  });
}
