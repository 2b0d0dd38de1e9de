// CParser: reads a text file of the data folder as a stream of tokens (blank-
// separated words, double-quoted strings, numbers, whole lines). Every token comes
// back in one reusable buffer owned by the parser, valid until the next read; a
// token that does not fit the buffer is fatal "Out of buffer space". The material
// files and the shader classes' parameters are read with it. Main thread only.
#pragma once

class CBufferedFile;
class CFileOpener;

class CParser {
 public:
  // Opens `name` through g_pFileOpener (which must outlive the parser) and
  // allocates a token buffer of `bufferSize` bytes (terminator included). When the
  // file cannot be opened HasFailed() is true and every read returns an empty token.
  CParser(const char* name, int bufferSize);
  // Frees the buffer and closes the file.
  ~CParser();
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  // The next word. Blanks are tab, line feed, carriage return and space; a carriage
  // return that ends a word also consumes the byte after it (the line feed of CR LF).
  const char* GetWord();
  // The next double-quoted string without its quotes; an unclosed quote runs to the
  // end of the file.
  const char* GetQuoted();
  // The next word as a decimal integer (its leading number; 0 when it has none).
  int GetInt();
  // The next word as a floating-point number (0 when it has none).
  float GetFloat();
  // The rest of the current line. Only a carriage return ends a line (it is dropped
  // with the byte after it); a lone line feed stays in the line.
  const char* GetLine();

  // True when the file could not be opened.
  bool HasFailed() const { return m_bFailed; }

 private:
  bool AtEnd() const;
  char NextByte();
  void Begin();
  void Append(char c, int line);
  void SkipOne();
  // Appends bytes up to the first for which `isEnd` holds (dropped; a carriage
  // return drops the byte after it too) or the end of the file; closes the token.
  const char* ReadUntil(bool (*isEnd)(char), int line);

  CFileOpener* m_pOpener = nullptr;  // the opener the file belongs to
  CBufferedFile* m_pFile = nullptr;
  int m_iLimit;
  bool m_bFailed = false;
  char* m_pBuffer;
  int m_iLength = 0;
};
