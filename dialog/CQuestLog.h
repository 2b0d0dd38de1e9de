// Quest logs: the title and objectives of a quest or mission, read from
// "Dialogs\QuestLogs\<name>.xml". Each objective's state lives in the integer
// script variable named after it (0 not done, 1 done, -1 impossible, -2 or missing
// invisible); the log follows these variables, moves the minimap marks of the
// objective's targets, keeps the remaining counts of counting objectives and
// reports objectives that have just been done. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CFont;
class CFontLayout;
class CWordArray;
class CXMLTag;

// Minimap marks an objective points at (bit 1 quest, 2 mission).
class CQuestTargets {
 public:
  // The "ID" of every child.
  void Load(const CXMLTag* element);
  // Only while not set: SetMark on every mark; set afterwards unless empty.
  void SetMarks(int bit);
  void ClearMarks(int bit);
  bool AreMarksSet() const { return m_bMarksSet; }
  const std::vector<std::string>& GetNames() const { return m_names; }

 private:
  std::vector<std::string> m_names;
  bool m_bMarksSet = false;
};

class CQuestObjective {
 public:
  enum EState { NOT_DONE = 0, DONE = 1, INVISIBLE_IMPOSSIBLE = 2 };
  static constexpr int NAME_SIZE = 128;
  // Longest line before the text is split into two rows.
  static constexpr float MAX_LINE_WIDTH = 416.4f;
  static constexpr float HALF_ROW = 4.375f;

  CQuestObjective(const CXMLTag* element, int markBit);
  ~CQuestObjective();

  // The state variable, -2 when it does not exist.
  int ReadState() const;
  // One step of the state machine.
  void Refresh();
  // The state from the variable, nothing else.
  void Reset();
  void UpdateCounter();
  bool IsJustDone() const { return m_bJustDone; }

  // Check-box glyph at (x - 30, y) and the text (final text once done).
  void Draw(CFont* font, int r, int g, int b, int a, float y, float x, int checkBox) const;
  float GetTextWidth(CFontLayout* font) const;
  // Where Draw puts each word of the shown text (one or two rows).
  struct SPlace {
    float x, y;
  };
  std::vector<SPlace> Layout(CFontLayout* font, float y, float x, const CWordArray** shown) const;

  const char* GetID() const { return m_szID; }
  EState GetState() const { return m_eState; }
  int GetMaxCount() const { return m_iMaxCount; }
  const char* GetQuestVar() const { return m_szQuestVar; }
  CQuestTargets& GetPrimary() { return m_primary; }
  CQuestTargets& GetSecondary() { return m_secondary; }
  const CWordArray& GetText() const { return *m_pText; }

 private:
  void ChangeState(EState state, const char* from, const char* to);

  char m_szID[NAME_SIZE] = {};
  CQuestTargets m_primary;
  CQuestTargets m_secondary;
  std::unique_ptr<CWordArray> m_pText;
  std::unique_ptr<CWordArray> m_pFinal;  // null: the text shows once done too
  int m_iMaxCount = 0;
  char m_szReferenceVar[NAME_SIZE] = {};
  char m_szQuestVar[NAME_SIZE] = {};
  int m_iMarkBit;
  bool m_bJustDone = false;
  EState m_eState = NOT_DONE;
};

class CQuestLog {
 public:
  static constexpr int TITLE_SIZE = 64;
  // Reads "Dialogs\QuestLogs\<name>.xml"; a missing file gives an empty log.
  explicit CQuestLog(const char* name);
  ~CQuestLog();

  void Reset();
  // Luna's items into variables, then every counting objective.
  void UpdateCounters();
  void Refresh();
  CQuestObjective* FindObjective(const char* id) const;

  const char* GetName() const { return m_name.c_str(); }
  const char* GetTitle() const { return m_szTitle; }
  int GetCount() const { return static_cast<int>(m_objectives.size()); }
  CQuestObjective* Get(int index) const { return m_objectives[static_cast<size_t>(index)].get(); }

 private:
  std::string m_name;
  char m_szTitle[TITLE_SIZE] = {};
  std::vector<std::unique_ptr<CQuestObjective>> m_objectives;
};

// The inline image code of a check-box index 0..4 (codes 1..5).
inline int CheckBoxCode(int index) { return index + 1; }
