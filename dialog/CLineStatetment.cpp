// Line parsing, the operator table and the Test, Execute and Interrupt statements.
#include "dialog/CLineStatetment.h"

#include <strings.h>

#include <cstring>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInterruptStatetment.h"
#include "game/CPetStats.h"
#include "resources/xml.h"

namespace {

// Turns one line of script, such as "Luna.Moons ge 100", into a name, an operator and an operand,
// and runs it on the dialog variables. Parsing happens once in the constructor, where an empty
// line or an unknown operator is fatal; Execute() then works from the three parts. Test and
// Execute share ApplyLineOperator(), whose result is a truth value for comparisons and the new
// variable value for assignments. Interrupt uses no line and only signals the dialog manager.
constexpr const char* kOperatorTexts[LINE_OPERATOR_COUNT] = {"+=", "-=", "*=", "/=", "=", "eq",
                                                             "ne", "gt", "lt", "ge", "le"};

// Optional sign, then the leading digits, wrapping in 32 bits; no digits give 0.
int32_t ParseOperand(const std::string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+'))
    negative = token[i++] == '-';
  uint32_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(token[i] - '0');
  // Negated as unsigned, so that -2147483648 comes out without overflow. "-12x" gives -12, and
  // "4294967297" wraps to 1.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

// The index into the table is the operator value itself, so the texts must stay in the order of
// the LINE_ constants. Case is ignored, and an unknown text gives -1, which Parse() makes fatal.
int ParseLineOperator(const char* text) {
  for (int op = 0; op < LINE_OPERATOR_COUNT; ++op) {
    if (strcasecmp(kOperatorTexts[op], text) == 0)
      return op;
  }
  return -1;
}

int32_t ApplyLineOperator(int32_t v, int op, int32_t n) {
  // Unsigned copies make overflow wrap instead of being undefined: 2147483647 + 1 gives
  // -2147483648.
  const uint32_t uv = static_cast<uint32_t>(v), un = static_cast<uint32_t>(n);
  switch (op) {
    case LINE_ADD:
      return static_cast<int32_t>(uv + un);
    case LINE_SUB:
      return static_cast<int32_t>(uv - un);
    case LINE_MUL:
      return static_cast<int32_t>(uv * un);
    case LINE_DIV:
      if (n == 0) {
        if (g_pTextConsole)
          g_pTextConsole->Printf("Division of %d by 0 in a script line ignored\n", v);
        return v;
      }
      // Dividing the lowest int32 by -1 would overflow, so the negation is done unsigned.
      if (n == -1)
        return static_cast<int32_t>(0u - uv);
      return v / n;
    case LINE_SET:
      return n;
    case LINE_EQ:
      return v == n;
    case LINE_NE:
      return v != n;
    case LINE_GT:
      return v > n;
    case LINE_LT:
      return v < n;
    case LINE_GE:
      return v >= n;
    case LINE_LE:
      return v <= n;
    default:
      return 0;
  }
}

CLineStatetment::CLineStatetment(const CXMLTag* element) {
  const CXMLTag* line = element->GetChild("Line");
  const char* text = line ? line->GetValue().GetString(nullptr) : nullptr;
  if (!text)
    OSTREL_FATAL_AT("linestatetment", __LINE__, "No line sub tag in statetment %s", element->GetName());
  Parse(text);
}

// Splits at spaces into at most three tokens; later ones and text past MAX_LINE are ignored.
// "Luna.Moons -= 50" gives the name, LINE_SUB and 50. A name alone becomes LINE_ADD with 0, which
// leaves the value as it is in Execute and makes Test false for an ordinary variable.
void CLineStatetment::Parse(const char* line) {
  std::string text(line, strnlen(line, MAX_LINE));
  std::string tokens[3];
  int count = 0;
  for (size_t i = 0; i < text.size() && count < 3;) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos)
      end = text.size();
    tokens[count++] = text.substr(i, end - i);
    i = end;
  }
  if (count == 0)
    OSTREL_FATAL_AT("linestatetment", __LINE__, "No line sub tag in statetment %s", "(empty line)");
  m_name = tokens[0];
  m_iOperator = LINE_ADD;
  if (count > 1) {
    m_iOperator = ParseLineOperator(tokens[1].c_str());
    if (m_iOperator < 0)
      OSTREL_FATAL_AT("linestatetment", 105, "Operation %s is not supported", tokens[1].c_str());
  }
  m_iOperand = count > 2 ? ParseOperand(tokens[2]) : 0;
}

bool CTestStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  const char* name = m_name.c_str();
  CDialogVars* vars = CDialogVars::GetInstance();
  if (strcasecmp(name, "Komi.LevelUp") == 0) {
    vars->ImportPetData();
    return CPetStats::GetInstance()->GetLevel() > vars->GetInt("Komi.Level", 0);
  }
  if (strcasecmp(name, "false") == 0)
    return false;
  if (strcasecmp(name, "true") == 0)
    return true;
  if (strcasecmp(name, "ContinueQuest") == 0) {
    CDialogManager* manager = CDialogManager::GetInstance();
    return manager && manager->CanContinueQuest();
  }
  if (strcasecmp(name, "StartQuest") == 0) {
    CDialogManager* manager = CDialogManager::GetInstance();
    return manager && manager->HasNewQuest();
  }
  if (IsAssignmentOperator(m_iOperator))
    return false;
  // An unset variable reads as 0. With 120 moons, "Luna.Moons ge 100" gives 1 and so true.
  return ApplyLineOperator(vars->GetInt(name, 0), m_iOperator, m_iOperand) != 0;
}

CExecuteStatetment::CExecuteStatetment(const CXMLTag* element) : CLineStatetment(element) {
  if (!IsAssignmentOperator(m_iOperator))
    OSTREL_FATAL_AT("linestatetment", __LINE__, "Execute %s compares instead of assigning in %s", m_name.c_str(),
                    CScriptFileScope::Current());
}

bool CExecuteStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (!IsAssignmentOperator(m_iOperator))
    return false;
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt(m_name.c_str(), ApplyLineOperator(vars->GetInt(m_name.c_str(), 0), m_iOperator, m_iOperand));
  // Matched anywhere in the name and with exact case, unlike the special names in Test.
  if (m_name.find("Komi.") != std::string::npos)
    vars->ImportPetData();
  return true;
}

// Returns true even without a manager, when no interrupt is requested.
bool CInterruptStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (CDialogManager* manager = CDialogManager::GetInstance())
    manager->RequestInterrupt();
  return true;
}
