// Line statements: a Test or Execute element holds one "Line" text of at most three
// tokens, "name operator operand", for example "Joe.Met += 1" or "Luna.Moons ge 100".
// Lines read and write integer script variables only.
#pragma once
#include <cstdint>
#include <string>

#include "dialog/CStatetment.h"

class CXMLTag;

// Operator codes: 0..4 assign ("+=", "-=", "*=", "/=", "="), 5..10 compare ("eq",
// "ne", "gt", "lt", "ge", "le").
enum ELineOperator : int {
  LINE_ADD = 0,
  LINE_SUB,
  LINE_MUL,
  LINE_DIV,
  LINE_SET,
  LINE_EQ,
  LINE_NE,
  LINE_GT,
  LINE_LT,
  LINE_GE,
  LINE_LE,
  LINE_OPERATOR_COUNT,
};

// The code of an operator text in any letter case, or -1.
int ParseLineOperator(const char* text);
// The operator's value for variable value v and operand n in 32-bit two's
// complement: sums, differences and products wrap; "/=" truncates toward zero,
// INT_MIN / -1 wraps to INT_MIN, and a division by 0 leaves v (with a console line).
// Comparisons give 1 or 0.
int32_t ApplyLineOperator(int32_t v, int op, int32_t n);
inline bool IsAssignmentOperator(int op) { return op >= LINE_ADD && op <= LINE_SET; }

class CLineStatetment : public CStatetment {
 public:
  static constexpr int MAX_LINE = 127;

  // Reads and parses the element's "Line"; an element without one is fatal.
  explicit CLineStatetment(const CXMLTag* element);
  // Parses a line text: at most its first 127 characters, split at runs of spaces;
  // the first three tokens are name, operator (default "+=") and operand (a decimal
  // integer, default 0); further tokens are ignored. An unknown operator is fatal,
  // and so is a line without any token.
  void Parse(const char* line);

  const std::string& GetName() const { return m_name; }
  int GetOperator() const { return m_iOperator; }
  int32_t GetOperand() const { return m_iOperand; }

 protected:
  CLineStatetment() = default;

  std::string m_name;
  int m_iOperator = LINE_ADD;
  int32_t m_iOperand = 0;
};

// A condition: the keywords "Komi.LevelUp", "true", "false", "ContinueQuest" and
// "StartQuest", or a comparison of a variable; an assignment line is false.
class CTestStatetment : public CLineStatetment {
 public:
  explicit CTestStatetment(const CXMLTag* element) : CLineStatetment(element) {}
  bool Execute(CStatetmentPath& path, float dt) override;
};

// An assignment to a variable; a comparison line stops the run (false, flag clear).
class CExecuteStatetment : public CLineStatetment {
 public:
  // A comparison is refused (fatal, naming the script file): it would assign
  // nothing and restart its script every frame.
  explicit CExecuteStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;
};
