// vs_1_1 text to SVshProgram: a line-by-line parser with the register checks of
// the D3D assembler.
#include "platform/d3d/VshAssembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <optional>

namespace {

// Checks vs_1_1 source and turns it into an SVshProgram in one pass, with one statement to a line.
// Vsh_Assemble makes a CAssembler and calls Run, which strips comments and hands each remaining
// line to Statement; that chooses Declaration, Define or Instruction, and these read their
// operands through ParseRegister. What has been declared and written so far is kept in the
// assembler, so a statement is judged against those above it. The first fault ends the run through
// Fail, which puts its text in the caller's string.
struct SOpInfo {
  const char* name;
  EVshOp op;
  int sources;
};

// Vsh_SourceCount and Vsh_OpName read this table as well as the parser. An operation without an
// entry would be unknown as text, count zero sources and be named "?". Names are in lower case
// because Statement lowers the word before comparing.
const SOpInfo kOps[] = {
    {"mov", EVshOp::Mov, 1},   {"add", EVshOp::Add, 2},   {"sub", EVshOp::Sub, 2},
    {"mul", EVshOp::Mul, 2},   {"mad", EVshOp::Mad, 3},   {"dp3", EVshOp::Dp3, 2},
    {"dp4", EVshOp::Dp4, 2},   {"m4x4", EVshOp::M4x4, 2}, {"m4x3", EVshOp::M4x3, 2},
    {"m3x3", EVshOp::M3x3, 2}, {"rcp", EVshOp::Rcp, 1},   {"rsq", EVshOp::Rsq, 1},
    {"min", EVshOp::Min, 2},   {"max", EVshOp::Max, 2},   {"slt", EVshOp::Slt, 2},
    {"sge", EVshOp::Sge, 2},   {"expp", EVshOp::Expp, 1}, {"lit", EVshOp::Lit, 1},
};

struct SUsageName {
  const char* name;
  EVshUsage usage;
};

// The names carry no index, since Declaration takes trailing digits off before the lookup.
const SUsageName kUsages[] = {
    {"position", EVshUsage::Position},       {"normal", EVshUsage::Normal},
    {"color", EVshUsage::Color},             {"texcoord", EVshUsage::TexCoord},
    {"blendweight", EVshUsage::BlendWeight}, {"blendindices", EVshUsage::BlendIndices},
};

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, so the cast is needed for bytes
  // above 127 where char is signed.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

// Removes every blank: operands are read without spaces ("c[ a0.x + 4 ]").
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += c;
  return out;
}

// Parses a whole string as a non-negative decimal integer.
std::optional<int> ParseIndex(const std::string& s) {
  // Six digits keep the result at 999999 or below, so v cannot overflow. Longer text is refused
  // even if it is all leading zeros.
  if (s.empty() || s.size() > 6)
    return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::optional<float> ParseFloat(const std::string& s) {
  if (s.empty())
    return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // strtof stops at the first character it cannot use, so the whole string must have been
  // consumed: "0.5" passes and "0.5x" does not.
  if (end != s.c_str() + s.size())
    return std::nullopt;
  return v;
}

// The colour letters are aliases, so y and g both give 1. The result also serves as the bit number
// in write masks. Other characters give -1, which ParseDest and ParseSource turn into a failure.
int ComponentOf(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

const char kComponentNames[] = "xyzw";

// Good for one text: Run clears the program's lists but not the flags below, so a second Run on
// the same object would report a second version line. The program and the error string belong to
// the caller and must outlive the object.
class CAssembler {
 public:
  CAssembler(const std::string& fileName, SVshProgram* program, std::string* error)
      : m_fileName(fileName), m_pProgram(program), m_pError(error) {}

  bool Run(const std::string& text);

 private:
  // Returns false in every case, so a caller can report and give up in one return statement. The
  // line number is that of the line Run is working on.
  bool Fail(const std::string& reason) {
    *m_pError = m_fileName + "(" + std::to_string(m_iLine) + "): " + reason;
    return false;
  }

  bool Statement(const std::string& statement);
  bool Declaration(const std::string& usageText, const std::string& operands);
  bool Define(const std::string& operands);
  bool Instruction(const SOpInfo& info, const std::string& operands);

  bool ParseRegister(const std::string& text, EVshReg* reg, int* index, bool* relative);
  bool ParseDest(const std::string& text, SVshDest* dst);
  bool ParseSource(const std::string& text, SVshSource* src);

  bool CheckSources(const SVshInstruction& ins);
  bool CheckRead(const SVshSource& src, unsigned components);
  void NoteWrite(const SVshDest& dst);

  std::string m_fileName;
  SVshProgram* m_pProgram;
  std::string* m_pError;
  int m_iLine = 0;
  bool m_bSawVersion = false;
  // Ends the part of the text where dcl_ and def are allowed.
  bool m_bSawInstruction = false;
  bool m_bWroteAddress = false;
  bool m_bWrotePos = false;
  bool m_bInputDeclared[VSH_INPUT_COUNT] = {};
  // One write mask for each temporary, bit 0 for x up to bit 3 for w. After mov r0.xy, v0 the
  // entry for r0 is 0x3, and reading r0.z is still a fault.
  uint8_t m_tempWritten[VSH_TEMP_COUNT] = {};
};

// Stops at the first failure and leaves in the program what earlier lines added, so its contents
// are complete only when the result is true.
bool CAssembler::Run(const std::string& text) {
  m_pProgram->inputs.clear();
  m_pProgram->defines.clear();
  m_pProgram->code.clear();
  size_t pos = 0;
  m_iLine = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(pos, end - pos);
    ++m_iLine;
    pos = end + 1;
    // npos is the largest size_t, so min picks whichever comment mark comes first, and gives npos
    // only when the line has neither.
    size_t cut = std::min(line.find(';'), line.find("//"));
    if (cut != std::string::npos)
      line.resize(cut);
    // Trimming also drops the carriage return of a CRLF line. Blank lines are skipped after being
    // counted, so reported numbers match the text.
    line = Trim(line);
    if (!line.empty() && !Statement(line))
      return false;
  }
  // Faults of the whole file are reported on its last line.
  m_iLine = std::max(m_iLine, 1);
  if (!m_bSawVersion)
    return Fail("the version line vs.1.1 is missing");
  if (!m_bWrotePos)
    return Fail("oPos is never written");
  return true;
}

// Splits at the first blank. The word is lowered here, while the operands keep their case and are
// lowered by the handlers.
bool CAssembler::Statement(const std::string& statement) {
  size_t split = 0;
  while (split < statement.size() && !std::isspace(static_cast<unsigned char>(statement[split])))
    ++split;
  std::string word = Lower(statement.substr(0, split));
  std::string operands = Trim(statement.substr(split));

  if (!m_bSawVersion) {
    if ((word == "vs.1.1" || word == "vs_1_1") && operands.empty()) {
      m_bSawVersion = true;
      return true;
    }
    // rfind from position 0 can match only at the front, which makes it a prefix test. A line such
    // as vs.2.0 thus gets a message about its version.
    if (word.rfind("vs.", 0) == 0 || word.rfind("vs_", 0) == 0)
      return Fail("unsupported shader version '" + word + "' (only vs.1.1)");
    return Fail("expected the version line vs.1.1 before '" + word + "'");
  }
  if (word == "vs.1.1" || word == "vs_1_1")
    return Fail("a second version line");
  if (word.rfind("dcl_", 0) == 0)
    return Declaration(word.substr(4), operands);
  if (word == "def")
    return Define(operands);
  for (const SOpInfo& info : kOps)
    if (word == info.name)
      return Instruction(info, operands);
  return Fail("unknown instruction '" + word + "'");
}

bool CAssembler::Declaration(const std::string& usageText, const std::string& operands) {
  if (m_bSawInstruction)
    return Fail("declarations must come before the first instruction");
  // Walks back over the trailing digits: texcoord3 becomes texcoord with index 3, and color,
  // having none, gets index 0.
  size_t digits = usageText.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(usageText[digits - 1])))
    --digits;
  std::string name = usageText.substr(0, digits);
  std::optional<int> usageIndex = digits < usageText.size() ? ParseIndex(usageText.substr(digits)) : 0;
  const SUsageName* found = nullptr;
  for (const SUsageName& u : kUsages)
    if (name == u.name)
      found = &u;
  if (!found)
    return Fail("unknown input usage 'dcl_" + usageText + "'");
  // These limits match Plat_VertexInputLocation, so every accepted usage has an attribute
  // location. Raising one here needs the same change there.
  int limit = found->usage == EVshUsage::TexCoord ? 8 : found->usage == EVshUsage::Color ? 2 : 1;
  if (!usageIndex || *usageIndex >= limit)
    return Fail("unsupported usage index in 'dcl_" + usageText + "'");

  std::string operand = Lower(Squeeze(operands));
  EVshReg reg;
  int index;
  bool relative;
  if (operand.find(',') != std::string::npos || !ParseRegister(operand, &reg, &index, &relative))
    return false;
  if (reg != EVshReg::Input)
    return Fail("dcl_" + usageText + " needs a v register");
  if (operand.find('.') != std::string::npos)
    return Fail("declarations take the whole register");
  if (m_bInputDeclared[index])
    return Fail(Vsh_RegisterName('v', index) + " is declared twice");
  // An attribute location follows from usage and index alone, so two registers declared with the
  // same pair would share one.
  for (const SVshInput& in : m_pProgram->inputs)
    if (in.usage == found->usage && in.usageIndex == *usageIndex)
      return Fail("usage dcl_" + usageText + " is declared twice");
  m_bInputDeclared[index] = true;
  m_pProgram->inputs.push_back({index, found->usage, *usageIndex});
  return true;
}

// Expects a register and four numbers: def c4, 0, 0.5, 1, 2 stores those values for register 4.
// The define is added only after all four have parsed.
bool CAssembler::Define(const std::string& operands) {
  if (m_bSawInstruction)
    return Fail("def must come before the first instruction");
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = operands.find(',', start);
    // Without a further comma the length is far beyond the text, and substr stops at its end.
    // After a trailing comma start equals the size, which gives an empty part.
    parts.push_back(Trim(operands.substr(start, comma - start)));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  if (parts.size() != 5)
    return Fail("def needs a constant register and four numbers");
  EVshReg reg;
  int index;
  bool relative;
  if (!ParseRegister(Lower(parts[0]), &reg, &index, &relative))
    return false;
  if (reg != EVshReg::Const || relative)
    return Fail("def needs a c register");
  if (m_pProgram->FindDefine(index))
    return Fail(Vsh_RegisterName('c', index) + " is defined twice");
  SVshDefine def;
  def.reg = index;
  for (int i = 0; i < 4; ++i) {
    std::optional<float> v = ParseFloat(parts[i + 1]);
    if (!v)
      return Fail("'" + parts[i + 1] + "' is not a number");
    def.value[i] = *v;
  }
  m_pProgram->defines.push_back(def);
  return true;
}

// Register name with its index: v3, r0, c12, c[a0.x + 4], a0, oPos, oD1, oT2.
bool CAssembler::ParseRegister(const std::string& t, EVshReg* reg, int* index, bool* relative) {
  *relative = false;
  *index = 0;
  // The names compared here are in lower case, so callers lower the text first. a0 and oPos are
  // single registers and keep index 0.
  if (t == "a0") {
    *reg = EVshReg::Address;
    return true;
  }
  if (t == "opos") {
    *reg = EVshReg::OutPos;
    return true;
  }
  struct SPrefix {
    const char* prefix;
    EVshReg reg;
    int count;
  };
  static const SPrefix kPrefixes[] = {
      {"od", EVshReg::OutColor, 2}, {"ot", EVshReg::OutTexCoord, VSH_TEXCOORD_OUTPUTS},
      {"v", EVshReg::Input, VSH_INPUT_COUNT}, {"r", EVshReg::Temp, VSH_TEMP_COUNT},
      {"c", EVshReg::Const, VSH_CONST_COUNT}};
  for (const SPrefix& p : kPrefixes) {
    size_t n = std::strlen(p.prefix);
    if (t.compare(0, n, p.prefix) != 0)
      continue;
    std::string rest = t.substr(n);
    *reg = p.reg;
    if (p.reg == EVshReg::Const && !rest.empty() && rest.front() == '[') {
      if (rest.back() != ']')
        return Fail("unclosed '[' in '" + t + "'");
      // The last character is known to be ']', so rest has at least two characters and the
      // subtraction cannot wrap. The inside is split at plus signs, with the terms in either
      // order: a0.x+4 gives index 4 and relative true, a0.x alone index 0, and 7 alone plain c7.
      std::string inside = rest.substr(1, rest.size() - 2);
      bool sawAddress = false, sawOffset = false;
      size_t start = 0;
      for (;;) {
        size_t plus = inside.find('+', start);
        std::string term = inside.substr(start, plus - start);
        if (term == "a0.x" || term == "a0") {
          if (sawAddress)
            return Fail("a0.x appears twice in '" + t + "'");
          sawAddress = true;
        } else if (std::optional<int> v = ParseIndex(term)) {
          if (sawOffset)
            return Fail("two offsets in '" + t + "'");
          sawOffset = true;
          *index = *v;
        } else {
          return Fail("bad constant index '" + inside + "' (use c[a0.x + n])");
        }
        if (plus == std::string::npos)
          break;
        start = plus + 1;
      }
      *relative = sawAddress;
      // With a0.x the register is known only when the shader runs, so just a plain index can be
      // checked against the range.
      if (!sawAddress && *index >= p.count)
        return Fail("constant register c" + std::to_string(*index) + " is out of range (c0..c" +
                    std::to_string(p.count - 1) + ")");
      return true;
    }
    // Text that is no number, as in "rx", leaves the loop for the unknown-register message; a
    // number that is too high gets the range message.
    std::optional<int> v = ParseIndex(rest);
    if (!v)
      break;
    if (*v >= p.count) {
      std::string name = p.reg == EVshReg::OutColor ? "oD" : p.reg == EVshReg::OutTexCoord ? "oT" : p.prefix;
      return Fail("register " + name + std::to_string(*v) + " is out of range (" + name + "0.." + name +
                  std::to_string(p.count - 1) + ")");
    }
    *index = *v;
    return true;
  }
  return Fail("unknown register '" + t + "'");
}

bool CAssembler::ParseDest(const std::string& text, SVshDest* dst) {
  if (!text.empty() && text[0] == '-')
    return Fail("a destination cannot be negated");
  size_t dot = text.find('.', text.find(']') == std::string::npos ? 0 : text.find(']'));
  std::string name = text.substr(0, dot);
  bool relative;
  if (!ParseRegister(name, &dst->reg, &dst->index, &relative))
    return false;
  if (dst->reg == EVshReg::Input || dst->reg == EVshReg::Const)
    return Fail("'" + name + "' cannot be written");
  // Without a mask all four components are written. A mask of .xz sets bits 0 and 2, which is 0x5.
  dst->mask = 0xF;
  if (dot != std::string::npos) {
    std::string mask = text.substr(dot + 1);
    if (mask.empty() || mask.size() > 4)
      return Fail("bad write mask '." + mask + "'");
    dst->mask = 0;
    int last = -1;
    for (char c : mask) {
      int comp = ComponentOf(c);
      // Since last starts at -1, this one test refuses an unknown letter, a repeated component and
      // a wrong order: in .yx, x is 0 and does not exceed 1.
      if (comp <= last)
        return Fail("bad write mask '." + mask + "' (components must be in x, y, z, w order)");
      last = comp;
      dst->mask |= static_cast<uint8_t>(1u << comp);
    }
  }
  return true;
}

bool CAssembler::ParseSource(const std::string& text, SVshSource* src) {
  std::string t = text;
  src->negate = !t.empty() && t[0] == '-';
  if (src->negate)
    t = t.substr(1);
  size_t close = t.find(']');
  // The dot in c[a0.x+4] belongs to the index, so with brackets the search for the swizzle starts
  // at the closing one.
  size_t dot = t.find('.', close == std::string::npos ? 0 : close);
  std::string name = t.substr(0, dot);
  if (!ParseRegister(name, &src->reg, &src->index, &src->relative))
    return false;
  for (int i = 0; i < 4; ++i)
    src->swizzle[i] = static_cast<uint8_t>(i);
  if (dot != std::string::npos) {
    std::string sw = t.substr(dot + 1);
    if (sw.empty() || sw.size() > 4)
      return Fail("bad swizzle '." + sw + "'");
    // A short swizzle repeats its last letter: .x reads as x, x, x, x and .xy as x, y, y, y.
    for (size_t i = 0; i < 4; ++i) {
      int comp = ComponentOf(sw[std::min(i, sw.size() - 1)]);
      if (comp < 0)
        return Fail("bad swizzle '." + sw + "'");
      src->swizzle[i] = static_cast<uint8_t>(comp);
    }
  }
  // Only the kind of register is judged here. Whether it was declared or written depends on the
  // components the operation reads, which CheckRead looks at later.
  switch (src->reg) {
    case EVshReg::Address:
      return Fail("a0 can only be used as a constant index, c[a0.x + n]");
    case EVshReg::OutPos:
    case EVshReg::OutColor:
    case EVshReg::OutTexCoord:
      return Fail("output register '" + name + "' cannot be read");
    default:
      return true;
  }
}

// Components of each source an instruction reads, given its write mask (bit i = source
// component i after swizzling).
unsigned ReadComponents(EVshOp op, int source, uint8_t mask) {
  switch (op) {
    case EVshOp::Dp3: return 0x7;
    case EVshOp::Dp4: return 0xF;
    // The second source gives 0 because Instruction accepts only constant registers there, and
    // CheckRead uses the components for temporaries alone.
    case EVshOp::M4x4:
    case EVshOp::M4x3: return source == 0 ? 0xF : 0;
    case EVshOp::M3x3: return source == 0 ? 0x7 : 0;
    // These read the fourth component after swizzling. A single letter fills all four places, so
    // rcp r0.x, r1.y needs r1.y to have been written.
    case EVshOp::Rcp:
    case EVshOp::Rsq:
    case EVshOp::Expp: return 0x8;
    case EVshOp::Lit: return 0xB;  // x, y, w
    // The others work component by component, so mov r1.xy, r0 needs only r0.x and r0.y.
    default: return mask;
  }
}

bool CAssembler::CheckRead(const SVshSource& src, unsigned components) {
  if (src.reg == EVshReg::Input && !m_bInputDeclared[src.index])
    return Fail(Vsh_RegisterName('v', src.index) + " is read but not declared with dcl_");
  if (src.reg == EVshReg::Const && src.relative && !m_bWroteAddress)
    return Fail("a0 is used before it is written (mov a0.x, ...)");
  if (src.reg == EVshReg::Temp) {
    for (int i = 0; i < 4; ++i) {
      if (!(components & (1u << i)))
        continue;
      // The written mask is in terms of the register's own components, so the swizzle is applied
      // first: add r1.x, r0.w, c0 needs bit 3 of r0's mask.
      int comp = src.swizzle[i];
      if (!(m_tempWritten[src.index] & (1u << comp)))
        return Fail(Vsh_RegisterName('r', src.index) + "." + kComponentNames[comp] +
                    " is read before it is written");
    }
  }
  return true;
}

// Checks each source by itself, then the limit of one input and one constant register for an
// instruction. Naming the same register again is allowed, even with another swizzle, as in mul r0,
// c1.x, c1.y.
bool CAssembler::CheckSources(const SVshInstruction& ins) {
  int count = Vsh_SourceCount(ins.op);
  const SVshSource* constant = nullptr;
  const SVshSource* input = nullptr;
  for (int s = 0; s < count; ++s) {
    const SVshSource& src = ins.src[s];
    if (!CheckRead(src, ReadComponents(ins.op, s, ins.dst.mask)))
      return false;
    if (src.reg == EVshReg::Input) {
      if (input && input->index != src.index)
        return Fail("an instruction may read only one input register");
      input = &src;
    }
    if (src.reg != EVshReg::Const)
      continue;
    // c4 and c[a0.x+4] share index 4 but can be different registers, so the relative flag must
    // agree as well.
    if (constant && (constant->index != src.index || constant->relative != src.relative))
      return Fail("an instruction may read only one constant register");
    constant = &src;
  }
  return true;
}

void CAssembler::NoteWrite(const SVshDest& dst) {
  switch (dst.reg) {
    case EVshReg::Temp: m_tempWritten[dst.index] |= dst.mask; break;
    case EVshReg::Address: m_bWroteAddress = true; break;
    case EVshReg::OutPos: m_bWrotePos = true; break;
    default: break;
  }
}

// Checks the operand count, then each operand, then the rules that join them. Only an instruction
// that passes everything reaches NoteWrite and the code list.
bool CAssembler::Instruction(const SOpInfo& info, const std::string& operands) {
  m_bSawInstruction = true;
  std::vector<std::string> parts;
  std::string all = Lower(Squeeze(operands));
  size_t start = 0;
  // A trailing comma adds an empty last part, which can satisfy the count but is refused by the
  // check for empty operands. With no operands at all the list stays empty and the count is 0.
  while (!all.empty()) {
    size_t comma = all.find(',', start);
    parts.push_back(all.substr(start, comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  if (static_cast<int>(parts.size()) != info.sources + 1)
    return Fail(std::string(info.name) + " takes " + std::to_string(info.sources + 1) + " operands, found " +
                std::to_string(parts.size()));
  for (const std::string& p : parts)
    if (p.empty() || p == "-")
      return Fail(std::string("an operand of ") + info.name + " is empty");

  SVshInstruction ins;
  ins.op = info.op;
  ins.line = m_iLine;
  if (!ParseDest(parts[0], &ins.dst))
    return false;
  for (int s = 0; s < info.sources; ++s)
    if (!ParseSource(parts[s + 1], &ins.src[s]))
      return false;

  if (ins.dst.reg == EVshReg::Address) {
    if (ins.op != EVshOp::Mov)
      return Fail("only mov can write a0");
    // A missing mask means 0xF, so mov a0, c0 is refused and mov a0.x, c0 accepted.
    if (ins.dst.mask != 0x1)
      return Fail("a0 is written as a0.x");
  }
  bool matrix = ins.op == EVshOp::M4x4 || ins.op == EVshOp::M4x3 || ins.op == EVshOp::M3x3;
  if (matrix) {
    const SVshSource& m = ins.src[1];
    if (m.reg != EVshReg::Const)
      return Fail(std::string(info.name) + " needs its matrix in constant registers");
    if (m.negate || m.swizzle[0] != 0 || m.swizzle[1] != 1 || m.swizzle[2] != 2 || m.swizzle[3] != 3)
      return Fail(std::string(info.name) + ": the matrix operand takes no swizzle or negation");
    // The matrix occupies consecutive registers from the one named: m4x4 with c4 takes c4 to c7,
    // m4x3 and m3x3 take c4 to c6.
    int rows = ins.op == EVshOp::M4x4 ? 4 : 3;
    if (!m.relative && m.index + rows > VSH_CONST_COUNT)
      return Fail(std::string(info.name) + ": the matrix runs past c" + std::to_string(VSH_CONST_COUNT - 1));
    // Since a missing mask includes w, the three-row forms need one written out, such as .xyz.
    if (ins.op != EVshOp::M4x4 && (ins.dst.mask & 0x8))
      return Fail(std::string(info.name) + " writes only x, y and z");
    // Each result component is a dot product with the same source vector, so writing one into that
    // vector would change what the next row reads. Inputs cannot be written, which leaves
    // temporaries to compare.
    if (ins.src[0].reg == ins.dst.reg && ins.src[0].index == ins.dst.index && ins.dst.reg == EVshReg::Temp)
      return Fail(std::string(info.name) + ": destination and source must differ");
  }
  if (!CheckSources(ins))
    return false;
  NoteWrite(ins.dst);
  m_pProgram->code.push_back(ins);
  return true;
}

}  // namespace

// Gives null for a register without a def, which Define relies on to detect duplicates. The
// pointer refers into the list itself, so it should not be kept across a change to defines.
const SVshDefine* SVshProgram::FindDefine(int reg) const {
  for (const SVshDefine& d : defines)
    if (d.reg == reg)
      return &d;
  return nullptr;
}

int Vsh_SourceCount(EVshOp op) {
  for (const SOpInfo& info : kOps)
    if (info.op == op)
      return info.sources;
  return 0;
}

std::string Vsh_RegisterName(char letter, int index) {
  // Appended rather than a one-letter literal + a temporary, which GCC 12 takes
  // for an overlapping copy (-Wrestrict) once inlined.
  std::string name(1, letter);
  name += std::to_string(index);
  return name;
}

const char* Vsh_OpName(EVshOp op) {
  for (const SOpInfo& info : kOps)
    if (info.op == op)
      return info.name;
  return "?";
}

// A new assembler for each call starts with all flags unset. Both pointers must be valid: the
// program's lists are cleared at once, and the error string is written only on failure. The file
// name is used in messages and nothing is opened.
bool Vsh_Assemble(const std::string& text, const std::string& fileName, SVshProgram* program,
                  std::string* error) {
  CAssembler assembler(fileName, program, error);
  return assembler.Run(text);
}
