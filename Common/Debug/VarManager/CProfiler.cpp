// Profiler sections, the scope timing and the profiler page and dump.
#include "Common/Debug/VarManager/CProfiler.h"

#include <cstdio>

#include "Common/Debug/VarManager/DebugPageText.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatTime.h"

namespace {
// Times nested scopes and reports them as rows of average, minimum, maximum and total. A section
// registers itself with the one profiler when constructed, and its Enter and Leave must come in
// pairs, because they move a depth counter shared by all sections. The page and Dump use the same
// header and row formatting, one on screen and one in a text file. LoadPage supplies the font,
// without which the page draws nothing.
int g_iProfilerDepth = 0;
constexpr int kProfilerDown = 1, kProfilerUp = 3, kProfilerNumPad6 = 8;
}  // namespace

CProfiler* GetProfiler() {
  // Created on the first call, so sections built before the program entry can register whatever
  // the order of static construction.
  static CProfiler* profiler = new CProfiler;
  return profiler;
}

int GetProfilerDepth() { return g_iProfilerDepth; }

// The depth is taken once, here: a section constructed while two others are entered keeps depth 2
// and is indented by two spaces.
CProfilerSection::CProfilerSection(const char* name) : m_szName(name), m_iDepth(g_iProfilerDepth) {
  if (CProfiler* profiler = GetProfiler())
    profiler->AddSection(this);
}

void CProfilerSection::Enter() {
  ++g_iProfilerDepth;
  m_uStart = Plat_GetTickCount();
}

void CProfilerSection::Leave() {
  --g_iProfilerDepth;
  // The time of sections entered in between is included, so the totals of nested sections overlap
  // and do not add up.
  const uint64_t elapsed = static_cast<uint64_t>(Plat_GetTickCount()) - m_uStart;
  m_uTotal += elapsed;
  m_uRuns += 1;
  if (elapsed < m_uMin)
    m_uMin = elapsed;
  if (elapsed > m_uMax)
    m_uMax = elapsed;
}

void CProfilerSection::ResetStats() {
  m_uTotal = 0;
  m_uRuns = 0;
  // Starts at the largest 32-bit value so that the first run below it becomes the minimum.
  m_uMin = 4294967295u;
  m_uMax = 0;
}

float CProfilerSection::GetAverage() const {
  // A total of 6000 over 3 runs gives 2.0. The test avoids a division by zero for a section that
  // has not run.
  return m_uRuns ? static_cast<float>(m_uTotal) / static_cast<float>(m_uRuns) / 1000.0f : 0.0f;
}
// A section that never ran still holds the starting minimum, which no row could print.
float CProfilerSection::GetMinimum() const { return m_uRuns ? static_cast<float>(m_uMin) / 1000.0f : 0.0f; }
float CProfilerSection::GetMaximum() const { return static_cast<float>(m_uMax) / 1000.0f; }

void CProfiler::Reset() {
  // Only the page's font goes; the sections stay registered with their figures.
  delete m_pFont;
  m_pFont = nullptr;
  m_bLoaded = false;
}

void CProfiler::LoadPage(const char* fontFile, float lineHeight) {
  m_pFont = new CFont(fontFile ? fontFile : "console");
  m_pFont->m_fScaleY = lineHeight / static_cast<float>(m_pFont->GetLineHeight());
  m_pFont->m_fScaleX = m_pFont->m_fWidthMultiplier * m_pFont->m_fScaleY;
  m_pFont->SetFixedPitch(true, 0);
  m_bLoaded = true;
}

void CProfiler::UpdatePage() {
  if (!IsActive())
    return;
  const CGamePad* pad = g_pPad;
  m_fRepeatTimer -= g_fFrameTime;
  // Stopping at exactly 0 is what lets the key tests below compare with ==.
  if (m_fRepeatTimer < 0)
    m_fRepeatTimer = 0;
  const int count = static_cast<int>(m_Sections.size());
  if (pad->IsDown(kProfilerUp) && m_fRepeatTimer == 0) {
    // A held key moves one row every 0.07 seconds. Setting the timer here also blocks Down in the
    // same frame, so Up wins when both are held.
    m_fRepeatTimer = 0.07f;
    if (m_iSelected > 0) {
      --m_iSelected;
      if (m_iSelected < m_iFirstVisible)
        m_iFirstVisible = m_iSelected;
    }
  }
  if (pad->IsDown(kProfilerDown) && m_fRepeatTimer == 0) {
    m_fRepeatTimer = 0.07f;
    if (m_iSelected + 1 < count) {
      ++m_iSelected;
      if (m_iSelected >= m_iFirstVisible + m_iVisibleLines)
        ++m_iFirstVisible;
    }
  }
  if (pad->IsDown(kProfilerNumPad6) && pad->IsToggled(kProfilerNumPad6))
    for (CProfilerSection* section : m_Sections)
      section->ResetStats();
}

void CProfiler::FormatHeader(char* text, int size) {
  std::snprintf(text, size, "%-36s %5s %5s %5s %5s\n", "--PROFILER--", "avg", "min", "max", "total");
}

void CProfiler::FormatRow(const CProfilerSection& section, char* text, int size) {
  // Indent by the depth, then the name padded to the rest of 36 columns.
  char format[64];
  int depth = section.GetDepth();
  if (depth < 0)
    depth = 0;
  // The limit leaves at least 4 columns for the name and keeps the built format within its 64
  // bytes.
  if (depth > 32)
    depth = 32;
  int at = 0;
  for (int i = 0; i < depth; ++i)
    format[at++] = ' ';
  // The row format is itself built by printing: depth 2 gives two spaces and then %-34s, so the
  // figures start in the same column at every depth.
  std::snprintf(format + at, sizeof(format) - at, "%%-%d%s", 36 - depth, "s %5d %5d %5d %5d\n");
  // Multiplying by 1000 undoes the division in the getters, which puts these figures in the same
  // unit as the total.
  std::snprintf(text, size, format, section.GetName(), static_cast<int>(section.GetAverage() * 1000.0f),
                static_cast<int>(section.GetMinimum() * 1000.0f), static_cast<int>(section.GetMaximum() * 1000.0f),
                static_cast<int>(section.GetTotal()));
}

void CProfiler::DrawPage() {
  if (!IsActive() || !m_pFont)
    return;
  ResetRenderStates();
  g_Sprite2D.BeginColored();
  const float a[3] = {1842, 1970, 1.0f}, b[3] = {2259, 2131, 1.0f};
  g_Sprite2D.AddColoredRect(a, b, 0, 0, 0, 70);
  g_Sprite2D.Draw();

  char text[256];
  m_pFont->ResetBatch();
  // The page uses a fixed line height of 20 units, replacing the scale set in LoadPage; the same
  // 20 is passed with each printed line.
  m_pFont->m_fScaleY = 20.0f / static_cast<float>(m_pFont->GetLineHeight());
  m_pFont->m_fScaleX = m_pFont->m_fWidthMultiplier * m_pFont->m_fScaleY;
  m_pFont->m_fPenX = 1842;
  m_pFont->m_fPenY = 1970;
  m_pFont->SetColor(100, 100, 100, 128);
  FormatHeader(text, sizeof(text));
  DebugPagePrintf(m_pFont, 20.0f, "%s", text);
  m_pFont->Render(false);

  const int count = static_cast<int>(m_Sections.size());
  // Stops at the end of the window or of the list, whichever comes first.
  for (int i = m_iFirstVisible; i < m_iFirstVisible + m_iVisibleLines && i < count; ++i) {
    if (i == m_iSelected)
      m_pFont->SetColor(128, 128, 128, 128);
    else
      m_pFont->SetColor(100, 100, 100, 128);
    FormatRow(*m_Sections[i], text, sizeof(text));
    DebugPagePrintf(m_pFont, 20.0f, "%s", text);
  }
  m_pFont->Render(false);
}

void CProfiler::Dump(const char* path) {
  // The text console is cleared even if the file then cannot be opened.
  if (g_pTextConsole)
    g_pTextConsole->Clear();
  std::FILE* file = std::fopen(path, "w");
  if (!file)
    return;
  char text[256];
  FormatHeader(text, sizeof(text));
  std::fputs(text, file);
  // Writes all registered sections, not just the rows visible on the page.
  for (const CProfilerSection* section : m_Sections) {
    FormatRow(*section, text, sizeof(text));
    std::fputs(text, file);
  }
  std::fclose(file);
}
