// Text tokenizer over the buffered reader.
#include "Ostrel_src/CParser.h"

#include <climits>
#include <cstdlib>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kParserFile[] = ".\\Ostrel_src\\CParser";

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsQuote(char c) { return c == '"'; }
bool IsCarriageReturn(char c) { return c == '\r'; }
}  // namespace

CParser::CParser(const char* name, int bufferSize) : m_iLimit(bufferSize - 1) {
  // A buffer always has room for the terminator; a limit of 0 makes every
  // non-empty token fatal rather than writing past the buffer.
  if (m_iLimit < 0)
    m_iLimit = 0;
  m_pBuffer = new char[m_iLimit + 1];
  m_pBuffer[0] = '\0';
  m_pOpener = g_pFileOpener;
  if (m_pOpener)
    m_pFile = m_pOpener->Open(name);
  m_bFailed = m_pFile == nullptr;
}

CParser::~CParser() {
  delete[] m_pBuffer;
  if (m_pFile)
    m_pOpener->Close(m_pFile);
}

bool CParser::AtEnd() const { return !m_pFile || m_pFile->IsEof(); }

char CParser::NextByte() { return static_cast<char>(m_pFile->ReadByte()); }

void CParser::Begin() {
  m_iLength = 0;
  m_pBuffer[0] = '\0';
}

// Stores one byte; a token that reaches the limit is fatal at the given line.
void CParser::Append(char c, int line) {
  m_pBuffer[m_iLength++] = c;
  if (m_iLength >= m_iLimit)
    m_pFile->FatalWhileReading(kParserFile, line, "Out of buffer space");
}

// Drops the byte after a carriage return (the line feed of a CR LF pair), if any.
void CParser::SkipOne() {
  if (!AtEnd())
    NextByte();
}

const char* CParser::ReadUntil(bool (*isEnd)(char), int line) {
  while (!AtEnd()) {
    char c = NextByte();
    if (isEnd(c)) {
      if (c == '\r')
        SkipOne();
      break;
    }
    Append(c, line);
  }
  m_pBuffer[m_iLength] = '\0';
  return m_pBuffer;
}

const char* CParser::GetWord() {
  Begin();
  while (!AtEnd()) {
    char c = NextByte();
    if (!IsBlank(c)) {
      Append(c, 31);
      break;
    }
  }
  return ReadUntil(IsBlank, 43);
}

const char* CParser::GetQuoted() {
  Begin();
  while (!AtEnd())
    if (IsQuote(NextByte()))
      break;
  return ReadUntil(IsQuote, 61);
}

const char* CParser::GetLine() {
  Begin();
  return ReadUntil(IsCarriageReturn, 77);
}

int CParser::GetInt() {
  // The standard decimal conversion, kept within int for numbers too large for it.
  long value = std::strtol(GetWord(), nullptr, 10);
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return static_cast<int>(value);
}

float CParser::GetFloat() { return static_cast<float>(std::strtod(GetWord(), nullptr)); }
