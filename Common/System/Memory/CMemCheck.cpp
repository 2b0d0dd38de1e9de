// The memory counters, their page and the memory-maximum mark.
#include "Common/System/Memory/CMemCheck.h"

#include "Common/Debug/VarManager/DebugPageText.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
// Every counter lives in this one instance, so a pointer that AddCounter hands out stays good
// until static destruction.
CMemCheck g_MemCheck;
int g_iMemoryMaximum = 96798;
std::string g_MemoryMaximumLabel = "unknown";
constexpr int kMemCheckDown = 1, kMemCheckUp = 3, kNumPad2 = 9;

bool PressedMemCheck(const CGamePad* pad, int button) { return pad->IsDown(button) && pad->IsToggled(button); }
}  // namespace

CMemCheck* GetMemCheck() { return &g_MemCheck; }

// Finds the name by a linear search comparing text, not pointers. Callers keep the raw pointer,
// which survives later additions because the vector may move its unique_ptrs but not the counters
// they own.
CMemCounter* CMemCheck::AddCounter(const char* name) {
  for (const auto& counter : m_Counters)
    if (counter->name == name)
      return counter.get();
  m_Counters.push_back(std::make_unique<CMemCounter>());
  m_Counters.back()->name = name;
  return m_Counters.back().get();
}

int CMemCheck::Update() {
  // While the page is hidden the pad is not looked at, so selection and window stay where they
  // were.
  if (!m_bShown)
    return m_iFreeMem;
  const CGamePad* pad = g_pPad;
  const int count = GetCounterCount();
  if (PressedMemCheck(pad, kMemCheckUp) && m_iSelected > 0) {
    --m_iSelected;
    if (m_iSelected < m_iFirstVisible)
      m_iFirstVisible = m_iSelected;
  }
  if (PressedMemCheck(pad, kMemCheckDown) && m_iSelected + 1 < count) {
    ++m_iSelected;
    // The window moves just far enough to keep the selection visible. With 15 lines from entry 0,
    // stepping from 14 to 15 meets 15 >= 0 + 15, so the window becomes 1 to 15.
    if (m_iSelected >= m_iFirstVisible + m_iVisibleLines)
      ++m_iFirstVisible;
  }
  if (PressedMemCheck(pad, kNumPad2))
    m_iThirdMem = 0;
  return m_iFreeMem;
}

void CMemCheck::Draw(CFont* font) {
  if (!m_bShown)
    return;
  // One line of the font at its current scale.
  const float lh = static_cast<float>(font->GetLineHeight()) * font->m_fScaleY;
  font->m_fPenX = 1842;
  font->m_fPenY = 1970;
  font->SetColor(100, 100, 100, 128);
  DebugPagePrintf(font, lh, "%-36s %-4s\n", "--MEMCHECK--", "size");
  font->SetFixedPitch(true, 0);
  const int count = GetCounterCount();
  for (int i = m_iFirstVisible; i < m_iFirstVisible + m_iVisibleLines && i < count; ++i) {
    if (i == m_iSelected)
      font->SetColor(128, 128, 128, 128);
    else
      font->SetColor(100, 100, 100, 128);
    DebugPagePrintf(font, lh, "%-36s %5d\n", m_Counters[i]->name.c_str(), m_Counters[i]->value);
  }
  font->SetFixedPitch(false, 0);
  font->SetColor(128, 100, 100, 128);
  // Integer division drops a partial block: 2047 bytes print as 1.
  DebugPagePrintf(font, lh, "FreeMem: %d blocks with block size of %d B\n", m_iFreeMem / 1024, 1024);
  DebugPagePrintf(font, lh, "UsedMem: %d blocks with block size of %d B\n", m_iUsedMem / 1024, 1024);
  DebugPagePrintf(font, lh, "PoolMem: %d blocks with block size of %d B\n", m_iThirdMem, 1024);
}

CMemCounterHandle::CMemCounterHandle(const char* name, int mode)
    : m_pCounter(GetMemCheck()->AddCounter(name)), m_iMode(mode) {}

void CMemCounterHandle::Publish() {
  // Overwrites instead of adding, so when handles share a name the last one published is what the
  // page shows.
  if (m_iMode == 0 || m_iMode == 1)
    m_pCounter->value = m_iValue;
}

void ResetMemoryMaximum() {
  g_iMemoryMaximum = 96798;
  g_MemoryMaximumLabel = "unknown";
}

int GetMemoryMaximum() { return g_iMemoryMaximum; }
// The pointer goes stale once the label is reset or marked again.
const char* GetMemoryMaximumLabel() { return g_MemoryMaximumLabel.c_str(); }

// Stores the negated mark and the label before raising the error, because control does not come
// back afterwards.
void MemoryMaximumExceeded(const char* label) {
  if (g_iMemoryMaximum >= -96798) {
    g_iMemoryMaximum = -96798;
    g_MemoryMaximumLabel = label;
  }
  OSTREL_FATAL_AT("Common\\System\\Memory\\checkmem.cpp", 226, "Memory maximum exceeded at %s", label);
}

int GetFreeMemory() { return 0; }
