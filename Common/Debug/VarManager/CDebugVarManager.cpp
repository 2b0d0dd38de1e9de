// The debug-variable table, its value types and the variable console page.
#include "Common/Debug/VarManager/CDebugVarManager.h"

#include <cstdio>
#include <cstring>

#include "Common/Debug/VarManager/DebugPageText.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"

// Holds a fixed table of named pointers, where an entry's shared type object knows how to print
// and change the value behind the pointer. Update turns pad 0 input into selection moves or, in
// edit mode, into calls on the selected entry's type, which write straight into the game's
// variable. Draw prints the visible part of the table through the same type objects. The font is a
// global that is owned after Load and borrowed after SetFont; one of the two must run before the
// page is shown.
CDebugVarManager g_DebugVarManager;
CFont* g_pDebugVarFont = nullptr;

const CDebugVarInt g_DebugVarInt;
const CDebugVarFloat g_DebugVarFloat;
const CDebugVarChar g_DebugVarChar;
const CDebugVarBool g_DebugVarBool;
const CDebugVarVector3 g_DebugVarVector3;
const CDebugVarVector4 g_DebugVarVector4;
const CDebugVarMatrix4 g_DebugVarMatrix4;

int CDebugVarVector3::s_iElement = 0;
int CDebugVarVector4::s_iElement = 0;

namespace {
const char kDebugVarFile[] = "Common\\Debug\\VarManager\\debugvar.cpp";

// Pad 0 buttons the console reads.
constexpr int kLeft = 0, kDown = 1, kRight = 2, kUp = 3, kNumPad4 = 6, kNumPad6 = 8, kNumPad2 = 9;

bool Pressed(const CGamePad* pad, int button) { return pad->IsDown(button) && pad->IsToggled(button); }

// Both limits are allowed values. If they are both left at 0, any value ends as 0.
template <class T>
T ClampTo(T v, T low, T high) {
  if (v < low)
    return low;
  if (v > high)
    return high;
  return v;
}
}  // namespace

// ---- Value types --------------------------------------------------------------------

void CDebugVarInt::Format(const SDebugVar& entry, bool selected, char* text) const {
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, selected ? "[%+8d]" : "%+8d", *static_cast<int*>(entry.pVar));
}
void CDebugVarInt::Increase(SDebugVar& entry, float amount) const {
  int& v = *static_cast<int*>(entry.pVar);
  // The amount is cut to a whole number before it multiplies the step. With value 95, step 5,
  // maximum 100 and amount 10 the sum is 145, which is stored as 100.
  v = ClampTo(v + static_cast<int>(amount) * entry.iStep, entry.iMin, entry.iMax);
}
void CDebugVarInt::Decrease(SDebugVar& entry, float amount) const {
  int& v = *static_cast<int*>(entry.pVar);
  v = ClampTo(v - static_cast<int>(amount) * entry.iStep, entry.iMin, entry.iMax);
}

void CDebugVarFloat::Format(const SDebugVar& entry, bool selected, char* text) const {
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, selected ? "[%+8.4f]" : "%+8.4f",
                static_cast<double>(*static_cast<float*>(entry.pVar)));
}
void CDebugVarFloat::Increase(SDebugVar& entry, float amount) const {
  float& v = *static_cast<float*>(entry.pVar);
  // Unlike the int form, the amount keeps its fraction. A step of 0.1 and an amount of 10 add 1.0.
  v = ClampTo(v + entry.fStep * amount, entry.fMin, entry.fMax);
}
void CDebugVarFloat::Decrease(SDebugVar& entry, float amount) const {
  float& v = *static_cast<float*>(entry.pVar);
  v = ClampTo(v - entry.fStep * amount, entry.fMin, entry.fMax);
}

void CDebugVarChar::Format(const SDebugVar& entry, bool selected, char* text) const {
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, selected ? "[%+8d]" : "%+8d", *static_cast<int8_t*>(entry.pVar));
}
// The sum wraps in 8-bit signed arithmetic before the clamp.
void CDebugVarChar::Increase(SDebugVar& entry, float amount) const {
  int8_t& v = *static_cast<int8_t*>(entry.pVar);
  // With value 120, step 1 and amount 10 the sum 130 wraps to -126, and the clamp then works on
  // that.
  const auto sum = static_cast<int8_t>(static_cast<uint8_t>(v + static_cast<int>(amount) * entry.cStep));
  v = ClampTo(sum, entry.cMin, entry.cMax);
}
void CDebugVarChar::Decrease(SDebugVar& entry, float amount) const {
  int8_t& v = *static_cast<int8_t*>(entry.pVar);
  const auto sum = static_cast<int8_t>(static_cast<uint8_t>(v - static_cast<int>(amount) * entry.cStep));
  v = ClampTo(sum, entry.cMin, entry.cMax);
}

void CDebugVarBool::Format(const SDebugVar& entry, bool selected, char* text) const {
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, selected ? "[%8s]" : "%8s",
                *static_cast<bool*>(entry.pVar) ? "true" : "false");
}
void CDebugVarBool::Increase(SDebugVar& entry, float) const {
  bool& v = *static_cast<bool*>(entry.pVar);
  // Both directions flip the switch and the amount is ignored, so a held arrow flips it again at
  // every repeat.
  v = !v;
}
void CDebugVarBool::Decrease(SDebugVar& entry, float) const {
  bool& v = *static_cast<bool*>(entry.pVar);
  v = !v;
}

void CDebugVarVector3::Format(const SDebugVar& entry, bool selected, char* text) const {
  const float* v = static_cast<float*>(entry.pVar);
  const double x = v[0], y = v[1], z = v[2];
  const char* format = "%+8.2f %+8.2f %+8.2f";
  if (selected) {
    switch (s_iElement) {
      case 0: format = "[%+8.2f] %+8.2f %+8.2f"; break;
      case 1: format = "%+8.2f [%+6.2f] %+8.2f"; break;
      case 2: format = "%+8.2f %+8.2f [%+8.2f]"; break;
      default: format = "%+8.2f %+8.2f %+8.2f (BUG)"; break;
    }
  }
  // The format is chosen at run time, so all variants must take the same three doubles in the same
  // order.
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, format, x, y, z);
}
// Steps the shared element with wrap-around, 2 to 0 and 0 to 2. It returns false so that Update
// still handles the arrows in this frame, already on the new element.
bool CDebugVarVector3::HandleKeys() const {
  if (Pressed(g_pPad0, kNumPad6))
    s_iElement = s_iElement >= 2 ? 0 : s_iElement + 1;
  if (Pressed(g_pPad0, kNumPad4))
    s_iElement = s_iElement <= 0 ? 2 : s_iElement - 1;
  return false;
}
void CDebugVarVector3::Increase(SDebugVar& entry, float amount) const {
  // The range test keeps a bad shared index from writing outside the vector. Vectors have no step
  // or limits: the amount is added as it is, so Right adds 1 and Up adds 10 before any
  // acceleration.
  if (s_iElement >= 0 && s_iElement < 3)
    static_cast<float*>(entry.pVar)[s_iElement] += amount;
}
void CDebugVarVector3::Decrease(SDebugVar& entry, float amount) const {
  if (s_iElement >= 0 && s_iElement < 3)
    static_cast<float*>(entry.pVar)[s_iElement] -= amount;
}

void CDebugVarVector4::Format(const SDebugVar& entry, bool selected, char* text) const {
  const float* v = static_cast<float*>(entry.pVar);
  const double x = v[0], y = v[1], z = v[2], w = v[3];
  const char* format = "%+8.2f %+8.2f %+8.2f %+8.2f";
  if (selected) {
    switch (s_iElement) {
      case 0: format = "[%+8.2f] %+8.2f %+8.2f %+8.2f"; break;
      case 1: format = "%+8.2f [%+8.2f] %+8.2f %+8.2f"; break;
      case 2: format = "%+8.2f %+8.2f [%+8.2f] %+8.2f"; break;
      case 3: format = "%+8.2f %+8.2f %+8.2f [%+8.2f]"; break;
      default: format = "%+8.2f %+8.2f %+8.2f %+8.2f (BUG)"; break;
    }
  }
  std::snprintf(text, DEBUGVAR_TEXT_SIZE, format, x, y, z, w);
}
// Works as in the three-element form, with the wrap between 3 and 0. The element index is separate
// from that of the three-element vectors.
bool CDebugVarVector4::HandleKeys() const {
  if (Pressed(g_pPad0, kNumPad6))
    s_iElement = s_iElement >= 3 ? 0 : s_iElement + 1;
  if (Pressed(g_pPad0, kNumPad4))
    s_iElement = s_iElement <= 0 ? 3 : s_iElement - 1;
  return false;
}
void CDebugVarVector4::Increase(SDebugVar& entry, float amount) const {
  if (s_iElement >= 0 && s_iElement < 4)
    static_cast<float*>(entry.pVar)[s_iElement] += amount;
}
void CDebugVarVector4::Decrease(SDebugVar& entry, float amount) const {
  if (s_iElement >= 0 && s_iElement < 4)
    static_cast<float*>(entry.pVar)[s_iElement] -= amount;
}

void CDebugVarMatrix4::Format(const SDebugVar& entry, bool, char* text) const {
  const float* m = static_cast<float*>(entry.pVar);
  double d[16];
  for (int i = 0; i < 16; ++i)
    d[i] = m[i];
  // The empty strings padded to 31 columns line up rows two to four under the first. Draw prints
  // four characters for the type letter, 26 for the name and one space ahead of the value, which
  // makes 31. A change to that layout has to be matched here.
  std::snprintf(text, DEBUGVAR_TEXT_SIZE,
                "%+6.2f %+6.2f %+6.2f %+6.2f\n%-31s%+6.2f %+6.2f %+6.2f %+6.2f\n%-31s%+6.2f %+6.2f %+6.2f "
                "%+6.2f\n%-31s%+6.2f %+6.2f %+6.2f %+6.2f",
                d[0], d[1], d[2], d[3], "", d[4], d[5], d[6], d[7], "", d[8], d[9], d[10], d[11], "", d[12], d[13],
                d[14], d[15]);
}

// ---- The manager ----------------------------------------------------------------------

CDebugVarManager::~CDebugVarManager() {
  // A borrowed font is left to its owner. Unload clears the flag after deleting, so the font is
  // not deleted twice.
  if (m_bOwnsFont) {
    delete g_pDebugVarFont;
    g_pDebugVarFont = nullptr;
  }
}

void CDebugVarManager::Load(const char* fontFile, float lineHeight) {
  CFont* font = new CFont(fontFile);
  SetFont(font, lineHeight);
  // Must come after SetFont, which clears the flag because it treats every font as borrowed.
  m_bOwnsFont = true;
}

void CDebugVarManager::SetFont(CFont* font, float lineHeight) {
  g_pDebugVarFont = font;
  m_bOwnsFont = false;
  m_fLineHeight = lineHeight;
  // For a font 40 units high and a lineHeight of 10 the scale is 0.25; the width follows it
  // through the font's own multiplier.
  font->m_fScaleY = lineHeight / static_cast<float>(font->GetLineHeight());
  font->m_fScaleX = font->m_fWidthMultiplier * font->m_fScaleY;
  font->SetFixedPitch(true, 0);
  m_bLoaded = true;
}

// Run this before the registered variables go away, since the entries hold plain pointers to them.
// Visibility is left as it was, so a page that is still shown needs a new Load or SetFont before
// the next Update or Draw.
void CDebugVarManager::Unload() {
  if (m_bOwnsFont) {
    delete g_pDebugVarFont;
    g_pDebugVarFont = nullptr;
    m_bOwnsFont = false;
  }
  for (SDebugVar& entry : m_aEntries)
    entry = SDebugVar();
  m_iVarCount = 0;
  m_iSelected = 0;
  m_iFirstVisible = 0;
  m_bEditMode = false;
  m_bLoaded = false;
}

// A null type marks a free entry. Entries are freed all together, so the table fills from the
// front without gaps, and Update and Draw rely on that when they treat the count as the end of the
// list. Names are not compared, so a name added twice gets two entries. The caller must still set
// pVar, because the type objects read through it without a test.
SDebugVar* CDebugVarManager::AddVar(const char* name, const CDebugVarType* type) {
  for (SDebugVar& entry : m_aEntries) {
    if (entry.pType)
      continue;
    std::strncpy(entry.szName, name, DEBUGVAR_NAME_LENGTH);
    // strncpy leaves out the terminator when the name has 25 characters or more.
    entry.szName[DEBUGVAR_NAME_LENGTH] = '\0';
    entry.pType = type;
    ++m_iVarCount;
    return &entry;
  }
  return nullptr;
}

void CDebugVarManager::AddInt(const char* name, int* value, int step, int minimum, int maximum) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarInt)) {
    e->pVar = value;
    e->iStep = step;
    e->iMin = minimum;
    e->iMax = maximum;
  }
}

void CDebugVarManager::AddFloat(const char* name, float* value, float step, float minimum, float maximum) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarFloat)) {
    e->pVar = value;
    e->fStep = step;
    e->fMin = minimum;
    e->fMax = maximum;
  }
}

void CDebugVarManager::AddChar(const char* name, int8_t* value, int8_t step, int8_t minimum, int8_t maximum) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarChar)) {
    e->pVar = value;
    e->cStep = step;
    e->cMin = minimum;
    e->cMax = maximum;
  }
}

void CDebugVarManager::AddBool(const char* name, bool* value) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarBool))
    e->pVar = value;
}

void CDebugVarManager::AddVector3(const char* name, float* value) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarVector3))
    e->pVar = value;
}

void CDebugVarManager::AddVector4(const char* name, float* value) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarVector4))
    e->pVar = value;
}

void CDebugVarManager::AddMatrix4(const char* name, float* value) {
  if (SDebugVar* e = AddVar(name, &g_DebugVarMatrix4))
    e->pVar = value;
}

void CDebugVarManager::SetVisible(bool visible) {
  m_bVisible = visible;
  if (!visible)
    m_bEditMode = false;
}

void CDebugVarManager::ToggleVisible() {
  // The old state is tested here, so edit mode ends when the page is about to be hidden.
  if (m_bVisible)
    m_bEditMode = false;
  m_bVisible = !m_bVisible;
}

void CDebugVarManager::Update() {
  if (!m_bVisible)
    return;
  if (!m_bLoaded)
    OSTREL_FATAL_AT(kDebugVarFile, 780, "CDebugVarManager Load() not called");
  const float dt = GetFrameTime();
  // Both timers stop counting once they are below zero, and a negative value means expired.
  if (m_fRepeatTimer >= 0)
    m_fRepeatTimer -= dt;
  if (m_fAccelTimer >= 0)
    m_fAccelTimer -= dt;

  const CGamePad* pad = g_pPad0;
  const bool up = pad->IsDown(kUp), down = pad->IsDown(kDown);
  const bool left = pad->IsDown(kLeft), right = pad->IsDown(kRight);
  // With no arrow held, the acceleration starts over. The repeat timer is not touched, so a new
  // press soon after the last action still waits for the rest of its 0.3 seconds.
  if (!(up || down || left || right)) {
    m_fAccelTimer = 1.0f;
    m_fStepMultiplier = 1.0f;
    m_bRepeatFires = false;
  } else if (m_fRepeatTimer < 0) {
    m_bRepeatFires = true;
    // Doubling is checked only when a repeat fires. With an arrow held in edit mode, actions come
    // about every 0.3 seconds, and the one near 1.2 seconds is the first after the one-second
    // timer ran out, so it uses multiplier 2. Later ones go to 4, 8 and so on until the arrows are
    // released.
    if (m_bEditMode && m_fAccelTimer < 0) {
      m_fAccelTimer = 1.0f;
      m_fStepMultiplier *= 2.0f;
    }
    m_fRepeatTimer = 0.3f;
  } else {
    m_bRepeatFires = false;
  }

  if (m_bEditMode) {
    SDebugVar& entry = m_aEntries[m_iSelected];
    const CDebugVarType* type = entry.pType;
    if (!type)
      return;
    // Comes before the arrows so that a type can change what they act on, or take the whole frame
    // by returning true.
    if (type->HandleKeys())
      return;
    // Up and Down are the coarse pair, ten times Left and Right. An int with step 5 at multiplier
    // 2 moves by 100 on Up and by 10 on Right.
    if (up && m_bRepeatFires)
      type->Increase(entry, m_fStepMultiplier * 10.0f);
    if (down && m_bRepeatFires)
      type->Decrease(entry, m_fStepMultiplier * 10.0f);
    if (right && m_bRepeatFires)
      type->Increase(entry, m_fStepMultiplier);
    if (left && m_bRepeatFires)
      type->Decrease(entry, m_fStepMultiplier);
    if (Pressed(pad, kNumPad2))
      m_bEditMode = false;
    // Without this return, the press that has just ended edit mode would reach the test at the end
    // of the method and start it again.
    return;
  }

  // The selection stops at both ends of the list, and the visible window moves just enough to keep
  // it in view.
  if (up && m_bRepeatFires && m_iSelected > 0) {
    --m_iSelected;
    if (m_iSelected < m_iFirstVisible)
      m_iFirstVisible = m_iSelected;
  }
  if (down && m_bRepeatFires && m_iSelected + 1 < m_iVarCount) {
    ++m_iSelected;
    // With 15 visible lines starting at 0, moving to entry 15 makes entry 1 the first one shown.
    if (m_iSelected >= m_iFirstVisible + m_iVisibleLines)
      ++m_iFirstVisible;
  }
  if (Pressed(pad, kNumPad2) && m_iVarCount > 0) {
    m_bEditMode = true;
    m_fStepMultiplier = 1.0f;
    // An expired timer lets the first arrow press in edit mode act at once instead of waiting out
    // the last selection move.
    m_fRepeatTimer = -1.0f;
  }
}

void CDebugVarManager::Draw() {
  if (!m_bVisible)
    return;
  if (!m_bLoaded)
    OSTREL_FATAL_AT(kDebugVarFile, 930, "CDebugVarManager Load() not called");
  CFont* font = g_pDebugVarFont;
  font->ResetBatch();
  ResetRenderStates();

  // The dark backing goes out first so that the text, rendered at the end, lies over it.
  g_Sprite2D.BeginColored();
  const float a[3] = {1842, 1970, 1.0f}, b[3] = {2259, 2131, 1.0f};
  g_Sprite2D.AddColoredRect(a, b, 0, 0, 0, 70);
  g_Sprite2D.Draw();

  // The scale is set again for every draw because a borrowed font can be rescaled by its other
  // users.
  font->m_fScaleY = m_fLineHeight / static_cast<float>(font->GetLineHeight());
  font->m_fScaleX = font->m_fWidthMultiplier * font->m_fScaleY;
  font->m_fPenX = 1842;
  font->m_fPenY = 1970;
  font->SetColor(100, 100, 100, 128);
  font->m_iAlignH = 0;
  font->m_iAlignV = 1;
  DebugPagePrintf(font, m_fLineHeight, "--VAR CONSOLE--\n");

  char value[DEBUGVAR_TEXT_SIZE];
  for (int i = m_iFirstVisible; i < m_iFirstVisible + m_iVisibleLines && i < m_iVarCount; ++i) {
    const SDebugVar& entry = m_aEntries[i];
    if (!entry.pType)
      continue;
    const bool selected = i == m_iSelected;
    // Yellow marks the entry being edited, the brighter grey the selected one and the darker grey
    // the rest.
    if (selected && m_bEditMode)
      font->SetColor(128, 128, 0, 128);
    else if (selected)
      font->SetColor(128, 128, 128, 128);
    else
      font->SetColor(100, 100, 100, 128);
    // The type is told the entry is selected only in edit mode, so the brackets around a value
    // show that the arrows will change it.
    entry.pType->Format(entry, selected && m_bEditMode, value);
    DebugPagePrintf(font, m_fLineHeight, "[%c] %-26s %s\n", entry.pType->TypeLetter(), entry.szName, value);
  }
  font->Render(false);
}
