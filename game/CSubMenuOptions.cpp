// The options page and its volume and switch entries.
#include "game/CSubMenuOptions.h"

#include <algorithm>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "resources/xml.h"

// Keeps the volumes in force and runs the options page, where a change is heard and seen before it
// is confirmed. The entries hold the values being edited, ApplyToEngine passes them to these
// globals, the sound manager and the display, and a snapshot holds the values to go back to.
// Update moves the selection and leaves the rest of the input to OnAccept, which edits, cancels or
// confirms. Clicks depend on the hover flags that the entries set while drawing. The switch state
// is the opposite of the widescreen setting, so it is negated wherever the two meet.
float g_fSoundVolume = 0.9f;
float g_fMusicVolume = 0.9f;

namespace {
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

bool KeyPressed(CKeyAction* key) { return key && key->IsPressed(); }

// A null element is treated like a missing child, and the message then says "Unknown" instead of
// an ID.
const CXMLTag* RequiredChild(const CXMLTag* element, const char* name) {
  const CXMLTag* child = element ? element->GetChild(name) : nullptr;
  if (!child)
    OSTREL_FATAL_AT("menuitem.cpp", 2, "%s: entry %s lacks %s", GetMenuFileName(),
                    element ? element->GetString("ID", "Unknown") : "Unknown", name);
  return child;
}

const CXMLTag* RequiredEntry(const CXMLTag* page, const char* id) {
  const CXMLTag* entry = FindMenuElementById(page, id);
  if (!entry)
    OSTREL_FATAL_AT("menuitem.cpp", 3, "%s: options page lacks the entry %s", GetMenuFileName(), id);
  return entry;
}

// Falls from 127 without highlight to 0 at full highlight, truncated: 0.5 gives 63.5 and so 63.
int ItemAlpha(float highlight) { return static_cast<int>(127.0f - highlight * 127.0f); }
}  // namespace

// ---- CSwitchItem

CSwitchItem::CSwitchItem(const CXMLTag* element, bool state) : CMenuItem(element), m_bState(state) {
  const CXMLTag* sw = RequiredChild(element, "Switch");
  const CXMLTag* on = RequiredChild(sw, "UVOn");
  const CXMLTag* off = RequiredChild(sw, "UVOff");
  const CXMLTag* posX = RequiredChild(sw, "PosX");
  const CXMLTag* posY = RequiredChild(sw, "PosY");
  ReadUVWindow(on, 512.0f, 128.0f, m_afOn);
  ReadUVWindow(off, 512.0f, 128.0f, m_afOff);
  // One rectangle, made from "UVOff", serves both states, so toggling changes only the texture
  // window and never the place or size.
  m_SwitchRect = ReadScreenRect(off, posX, posY, 512.0f, 128.0f);
}

bool CSwitchItem::Render(CMyFont*) {
  const int alpha = ItemAlpha(GetHighlight());
  DrawScreenRect(GetMainTexture(), m_Layout.rect, 127, 127, 127, alpha, m_Layout.u, m_Layout.v, m_Layout.du,
                 m_Layout.dv, true, true);
  const float* window = m_bState ? m_afOn : m_afOff;
  DrawScreenRect(GetSelectedTexture(), m_SwitchRect, 127, 127, 127, alpha, window[0], window[1], window[2],
                 window[3], true, true);
  // The label and the switch picture both count as the entry, so a click on either one toggles it
  // in OnAccept.
  const bool hover = IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_Layout.rect) ||
                     IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_SwitchRect);
  SetHovered(hover);
  return hover;
}

// ---- CVolumeItem

CVolumeItem::CVolumeItem(const CXMLTag* element, int maximum, int level)
    : CMenuItem(element), m_iMaximum(maximum), m_iLevel(level) {
  const CXMLTag* volume = RequiredChild(element, "Volume");
  m_Bar = ReadScreenRect(RequiredChild(volume, "UV"), RequiredChild(volume, "PosX"), RequiredChild(volume, "PosY"),
                         512.0f, 128.0f);
}

// Turns the mouse position into a level. The bar's left edge and width are converted to virtual x
// coordinates, where 2048 is the middle and 512 the screen's width, because PixelToVirtualX gives
// the mouse in the same units.
void CVolumeItem::SetLevelFromMouse() {
  const float a = GetAspectRatio();
  const float left = ((m_Bar.m_fOffsetX / (2.0f * a) + m_Bar.m_fAnchorX) - 0.5f) * 512.0f + 2048.0f;
  const float width = (m_Bar.m_fWidth / (2.0f * a) + m_Bar.m_fSizeAnchorX) * 512.0f;
  // Avoids a division by zero as well as a level from a bar that cannot be hit.
  if (width <= 0.0f || m_iMaximum <= 0) {
    m_iLevel = 0;
    return;
  }
  const float x = PixelToVirtualX(g_MousePos.x);
  // Adding 1 before truncating makes a cell count as filled once the mouse is on it: in the middle
  // of the third of ten cells, 2.5 + 1 = 3.5 gives 3. The right end gives 11, which the clamp
  // brings back to 10.
  const int level = static_cast<int>((x - left) * static_cast<float>(m_iMaximum) / width + 1.0f);
  m_iLevel = std::clamp(level, 0, m_iMaximum);
}

bool CVolumeItem::Render(CMyFont*) {
  const float highlight = GetHighlight();
  DrawScreenRect(GetMainTexture(), m_Layout.rect, 127, 127, 127, ItemAlpha(highlight), m_Layout.u, m_Layout.v,
                 m_Layout.du, m_Layout.dv, true, true);
  bool hover = IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_Layout.rect);
  if (m_iMaximum > 0) {
    // Without cells there is nothing to divide by, so a maximum of 0 draws the label alone.
    const float cellWidth = m_Bar.m_fWidth / static_cast<float>(m_iMaximum);
    const int alpha = static_cast<int>((1.0f - highlight) * 128.0f);
    for (int i = 0; i < m_iMaximum; ++i) {
      CScreenRect cell = m_Bar;
      cell.m_fWidth = cellWidth;
      cell.m_fOffsetX = m_Bar.m_fOffsetX + static_cast<float>(i) * cellWidth;
      // Shades the cells from left to right: 0 for the first and 0.9 for the last of ten. At 0.5 a
      // filled cell gets the colour 27, 13, 74 and an empty one 105, 97, 125.
      const float v = static_cast<float>(i) / static_cast<float>(m_iMaximum);
      // Filled cells use the right half of the texture, empty ones the left half.
      if (i < m_iLevel)
        DrawScreenRect(GetSelectedTexture(), cell, static_cast<int>(12 + 31 * v), static_cast<int>(5 + 17 * v),
                       static_cast<int>(36 + 77 * v), alpha, 0.5f, 0, 0.5f, 1, true, true);
      else
        DrawScreenRect(GetSelectedTexture(), cell, static_cast<int>(93 + 25 * v), static_cast<int>(80 + 35 * v),
                       static_cast<int>(124 + 3 * v), alpha, 0, 0, 0.5f, 1, true, true);
      // Adds up over the label and all cells, so a click anywhere on them reaches the bar.
      hover = hover || IsPointInScreenRect(g_MousePos.x, g_MousePos.y, cell);
    }
  }
  SetHovered(hover);
  return hover;
}

// ---- CSubMenuOptions

CSubMenuOptions::CSubMenuOptions(CMenuSound* sounds, const CXMLTag* element) : CBetterSubMenu(element, sounds) {
  // All four entries are looked up before the first one is made. As each goes in at the front, the
  // list runs sound, music, aspect, apply.
  const CXMLTag* apply = RequiredEntry(element, "apply");
  const CXMLTag* aspect = RequiredEntry(element, "aspect");
  const CXMLTag* music = RequiredEntry(element, "music");
  const CXMLTag* sound = RequiredEntry(element, "sound");
  m_pApply = new CMenuItem(apply);
  m_Items.PushFront(m_pApply);
  m_pAspect = new CSwitchItem(aspect, !IsWidescreen());
  m_Items.PushFront(m_pAspect);
  // The levels taken from the globals are provisional: RestoreSnapshot below replaces them with
  // the saved ones, unless a saved one is out of range.
  m_pMusic = new CVolumeItem(music, 10, static_cast<int>(10.0f * g_fMusicVolume));
  m_Items.PushFront(m_pMusic);
  m_pSound = new CVolumeItem(sound, 10, static_cast<int>(10.0f * g_fSoundVolume));
  m_Items.PushFront(m_pSound);
  m_pSound->Select();

  CGameData* data = CGameData::GetInstance();
  // The snapshot is filled from the save data and then restored, which sets the entries and the
  // engine in one go. All entries must exist by then.
  data->GetVolumeSettings(&m_iSnapSound, &m_iSnapMusic);
  m_bSnapAspect = !data->GetWidescreenSetting();
  RestoreSnapshot();
}

void CSubMenuOptions::GetSnapshot(int* sound, int* music, bool* aspect) const {
  *sound = m_iSnapSound;
  *music = m_iSnapMusic;
  *aspect = m_bSnapAspect;
}

void CSubMenuOptions::TakeSnapshot() {
  m_iSnapSound = m_pSound->GetLevel();
  m_iSnapMusic = m_pMusic->GetLevel();
  m_bSnapAspect = m_pAspect->GetState();
}

void CSubMenuOptions::RestoreSnapshot() {
  // A level outside the bar's range, such as 11 of 10, is ignored and the entry keeps what it has.
  // The engine is updated in either case.
  if (m_iSnapSound >= 0 && m_iSnapSound <= m_pSound->GetMaximum())
    m_pSound->SetLevel(m_iSnapSound);
  if (m_iSnapMusic >= 0 && m_iSnapMusic <= m_pMusic->GetMaximum())
    m_pMusic->SetLevel(m_iSnapMusic);
  m_pAspect->SetState(m_bSnapAspect);
  ApplyToEngine();
}

void CSubMenuOptions::ApplyToEngine() {
  auto volume = [](const CVolumeItem* item) {
    // Level 7 of 10 becomes 0.7. Both bars are made with a maximum of 10, so the divisor is not
    // zero.
    return std::clamp(static_cast<float>(item->GetLevel()) / static_cast<float>(item->GetMaximum()), 0.0f, 1.0f);
  };
  g_fSoundVolume = volume(m_pSound);
  g_fMusicVolume = volume(m_pMusic);
  // The globals are set even without a sound manager.
  if (g_pSoundManager) {
    g_pSoundManager->SetSoundVolume(g_fSoundVolume, g_fSoundVolume);
    g_pSoundManager->SetMusicVolume(g_fMusicVolume, g_fMusicVolume);
  }
  SetWidescreen(!m_pAspect->GetState());
}

void CSubMenuOptions::StoreSettings() {
  // Writes the snapshot and not the entries, so TakeSnapshot has to come first when the player
  // confirms.
  CGameData::GetInstance()->SetSettings(m_iSnapSound, m_iSnapMusic, !m_bSnapAspect);
}

int CSubMenuOptions::Update(const CFrameTime* frame) {
  int result = -1;
  // Without a selected entry no key or click is handled, Escape included. The selection moves
  // before OnAccept, so Left or Right in the same update acts on the new entry.
  if (GetSelected()) {
    if (KeyPressed(g_KeysMenu.Up))
      SelectPrevious();
    if (KeyPressed(g_KeysMenu.Down))
      SelectNext();
    result = OnAccept();
  }
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    n->item->Update(frame);
  // Leaving the page by cancel or confirm resets the selection for the next visit.
  if (result != -1)
    ResetSelection();
  return result;
}

int CSubMenuOptions::OnAccept() {
  Node* selected = GetSelected();
  if (!selected)
    return -1;
  CMenuItem* entry = selected->item;
  const bool hover = entry->IsHovered();
  const bool click = hover && CKeyboard::IsPressed(kLeftButton);
  const bool select = KeyPressed(g_KeysMenu.Select);
  // Null for the switch and for "apply", so the comparison with the two members is what makes the
  // cast valid.
  CVolumeItem* bar = entry == m_pSound || entry == m_pMusic ? static_cast<CVolumeItem*>(entry) : nullptr;
  auto playTest = [&] {
    if (entry == m_pSound && m_pSounds)
      m_pSounds->PlayTest();
  };
  bool changed = false;
  // Left wins when both keys are pressed in one update.
  if (KeyPressed(g_KeysMenu.Left)) {
    if (bar) {
      bar->SetLevel(std::max(bar->GetLevel() - 1, 0));
      ApplyToEngine();
      playTest();
    }
    changed = true;
  } else if (KeyPressed(g_KeysMenu.Right)) {
    if (bar) {
      bar->SetLevel(std::min(bar->GetLevel() + 1, bar->GetMaximum()));
      playTest();
    }
    changed = true;
  }
  if (click && bar) {
    bar->SetLevelFromMouse();
    // The engine gets the level before the test sound, so the player hears it at the new volume.
    ApplyToEngine();
    playTest();
  }
  if (changed || select || click) {
    if (entry == m_pAspect) {
      // Left, Right, Select and a click all flip the switch; the direction does not matter, and
      // two of them in one update still flip it once.
      m_pAspect->SetState(!m_pAspect->GetState());
      if (m_pSounds)
        m_pSounds->PlaySelect();
    }
    ApplyToEngine();
  }
  // Tested after the edits and before "apply", so cancelling also undoes a change made in this
  // same update and wins over a confirmation.
  if (KeyPressed(g_KeysMenu.Escape) || CKeyboard::IsPressed(kRightButton)) {
    RestoreSnapshot();
    if (m_pSounds)
      m_pSounds->PlayBack();
    return OnBack();
  }
  if (!(select || click) || entry != m_pApply)
    return -1;
  // The order matters: the entries go into the snapshot, the snapshot into the save data's
  // settings, and Save comes after both.
  TakeSnapshot();
  StoreSettings();
  if (m_pSounds)
    m_pSounds->PlaySelect();
  CGameData::GetInstance()->Save();
  return OnBack();
}

void CSubMenuOptions::Render(CMyFont* font) {
  DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                 m_Header.dv, true, false);
  CSubMenu::Render(font);
}
