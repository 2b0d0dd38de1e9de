// The profiler: named timing sections (normally function-local statics at the
// place measured) timed in milliseconds of the system tick count by a scope
// object, listed on a page with average, minimum, maximum and total and dumpable
// to a text file. GetProfiler creates it on first use; it lives to process exit.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"

class CFont;

class CProfilerSection {
 public:
  // Depth = the current nesting depth; appended to the profiler's list.
  explicit CProfilerSection(const char* name);

  void Enter();
  void Leave();
  // Total and run count 0, minimum 4294967295, maximum 0.
  void ResetStats();

  const char* GetName() const { return m_szName; }
  int GetDepth() const { return m_iDepth; }
  // Seconds; the average and the minimum are 0 for a section that never ran.
  float GetAverage() const;
  float GetMinimum() const;
  float GetMaximum() const;
  // Milliseconds.
  uint64_t GetTotal() const { return m_uTotal; }
  uint64_t GetRunCount() const { return m_uRuns; }
  uint64_t GetMinimumMs() const { return m_uMin; }
  uint64_t GetMaximumMs() const { return m_uMax; }

 private:
  const char* m_szName;  // not copied
  int m_iDepth;
  uint64_t m_uStart = 0;
  uint64_t m_uTotal = 0;
  uint64_t m_uRuns = 0;
  uint64_t m_uMin = 4294967295u;
  uint64_t m_uMax = 0;
};

// Times the section from construction to destruction.
class CProfilerScope {
 public:
  explicit CProfilerScope(CProfilerSection& section) : m_Section(section) { m_Section.Enter(); }
  ~CProfilerScope() { m_Section.Leave(); }
  CProfilerScope(const CProfilerScope&) = delete;
  CProfilerScope& operator=(const CProfilerScope&) = delete;

 private:
  CProfilerSection& m_Section;
};

class CProfiler : public CActivator {
 public:
  CProfiler() = default;

  void AddSection(CProfilerSection* section) { m_Sections.push_back(section); }
  const std::vector<CProfilerSection*>& GetSections() const { return m_Sections; }
  // Deletes the page font; the world calls it when it unloads.
  void Reset();

  // The page: font (null: "console") at lineHeight per line, fixed pitch.
  void LoadPage(const char* fontFile, float lineHeight);
  bool IsLoaded() const { return m_bLoaded; }
  // Paging on the current pad while shown; NumPad6 resets every section.
  void UpdatePage();
  void DrawPage();
  // Writes the header and one row per section to the file ("c:\pf.txt" in the game).
  void Dump(const char* path);
  // The row text of a section, as the page and the dump print it.
  static void FormatRow(const CProfilerSection& section, char* text, int size);
  static void FormatHeader(char* text, int size);

  int GetSelected() const { return m_iSelected; }
  int GetFirstVisible() const { return m_iFirstVisible; }

 private:
  bool m_bLoaded = false;
  std::vector<CProfilerSection*> m_Sections;
  CFont* m_pFont = nullptr;
  float m_fRepeatTimer = 0.07f;
  int m_iSelected = 0;
  int m_iFirstVisible = 0;
  int m_iVisibleLines = 15;
};

CProfiler* GetProfiler();
// The current nesting depth of profiler scopes.
int GetProfilerDepth();
