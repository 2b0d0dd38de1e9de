// Memory counters: named counters that the loading steps of the world publish into,
// listed on a debug page with three memory figures. One static instance
// (GetMemCheck), built before the program entry. Main thread only.
//
// A counter is kept once per name: registering a name again (every world load
// registers its steps anew) returns the counter already made, so the list is
// bounded by the number of distinct names.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CFont;

struct CMemCounter {
  std::string name;
  int value = 0;
};

class CMemCheck {
 public:
  // The counter of that name, made (value 0) and appended on first use.
  CMemCounter* AddCounter(const char* name);
  int GetCounterCount() const { return static_cast<int>(m_Counters.size()); }
  const CMemCounter* GetCounter(int index) const { return m_Counters[index].get(); }

  // Paging on the current pad while shown; NumPad2 zeroes the third figure. Returns
  // the free-memory figure.
  int Update();
  // The page text into the font while shown; the caller renders the font.
  void Draw(CFont* font);

  bool m_bShown = false;  // the debug variable "Show mem"
  int m_iFreeMem = 0;
  int m_iUsedMem = 0;
  int m_iThirdMem = 0;

  int GetSelected() const { return m_iSelected; }
  int GetFirstVisible() const { return m_iFirstVisible; }

 private:
  std::vector<std::unique_ptr<CMemCounter>> m_Counters;
  int m_iSelected = 0;
  int m_iFirstVisible = 0;
  int m_iVisibleLines = 15;
};

CMemCheck* GetMemCheck();

// A value measured by the code on the stack; Publish copies it into its counter
// for modes 0 and 1 and does nothing for others.
class CMemCounterHandle {
 public:
  CMemCounterHandle(const char* name, int mode);
  void Publish();
  int m_iValue = 0;

 private:
  CMemCounter* m_pCounter;
  int m_iMode;
};

// The memory-maximum mark: 96798 and "unknown" after the reset.
void ResetMemoryMaximum();
int GetMemoryMaximum();
const char* GetMemoryMaximumLabel();
// Marks the maximum exceeded at the label, then stops with the fatal error
// "Memory maximum exceeded at %s".
[[noreturn]] void MemoryMaximumExceeded(const char* label);
// Always 0: the game keeps no free-memory pool of its own.
int GetFreeMemory();
