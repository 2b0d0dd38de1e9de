// The data-file opener and the buffered reader. Every game file is opened relative
// to the data folder ("QW_BigFile\" under the working directory) and read through a
// 64 KB window, so the many small typed reads of the binary loaders cost a memory
// copy each. Names may use backslashes and any letter case. Main thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Ostrel_src/CObjectList.h"

class CBufferedFile {
 public:
  static constexpr int WINDOW_SIZE = 65536;

  // Copies up to `count` bytes to `destination`; returns the bytes copied. With
  // `mustRead`, a read that passes the end of the file is fatal "End of file passed!",
  // with the file's name on the console line before it.
  int Read(void* destination, int count, bool mustRead) {
    // The common case, a request the window already holds, is one copy.
    if (m_iPosition >= m_iWindowStart && count > 0 && count <= m_iWindowEnd - m_iPosition) {
      std::memcpy(destination, m_aWindow + (m_iPosition - m_iWindowStart), static_cast<size_t>(count));
      m_iPosition += count;
      return count;
    }
    return ReadSlow(destination, count, mustRead);
  }
  uint8_t ReadByte();
  int8_t ReadChar();
  uint16_t ReadWord();
  int16_t ReadInt16();
  uint32_t ReadDword();
  float ReadFloat();
  // Reads a zero-terminated string into a buffer of `size` bytes (terminator
  // included). A string that ends at the end of the file is closed with a zero; a
  // string that does not fit is a fatal error naming the file.
  void ReadString(char* destination, size_t size);
  // The same without a length limit.
  std::string ReadString();
  // Position at or past the file size.
  bool IsEof();
  // Fatal "End of file passed!", as a read of that many bytes would be, when fewer
  // than `bytes` are left: loaders check a count before they make room for it.
  void Require(int64_t bytes);
  // Writes the file's name on a console line, then raises the fatal error at the
  // caller's source and line: for damage found while reading this file.
  [[noreturn]] void FatalWhileReading(const char* sourceFile, int line, const char* message);
  // Moves the stream (not the read position); returns the new stream position.
  long Seek(long offset, int origin);

  // Copies up to `count` bytes from byte `offset` of the file; returns the bytes
  // copied. Leaves the window and the read position alone and may be called from
  // any thread while the file is open.
  int ReadAt(void* destination, int count, int64_t offset) const;

  int GetPosition() const { return m_iPosition; }
  void SetPosition(int position) { m_iPosition = position; }
  int GetSize();
  // The name the file was opened with.
  const std::string& GetName() const { return m_name; }

 private:
  friend class CFileOpener;
  // Refills the window (or reads a large request directly) as often as needed.
  int ReadSlow(void* destination, int count, bool mustRead);

  CBufferedFile(FILE* stream, std::string name) : m_pStream(stream), m_name(std::move(name)) {}
  ~CBufferedFile();
  CBufferedFile(const CBufferedFile&) = delete;
  CBufferedFile& operator=(const CBufferedFile&) = delete;

  FILE* m_pStream;
  std::string m_name;
  int m_iPosition = 0;
  long m_lStreamPosition = 0;  // where the stream stands (it opens at 0)
  int m_iSize = -1;
  int m_iWindowStart = -1;
  int m_iWindowEnd = -1;
  unsigned char m_aWindow[WINDOW_SIZE];
};

class CFileOpener {
 public:
  // Base path = working directory + "\" + the data folder name.
  explicit CFileOpener(const char* dataFolder);
  // Closes and deletes every file still open through this opener.
  ~CFileOpener();
  CFileOpener(const CFileOpener&) = delete;
  CFileOpener& operator=(const CFileOpener&) = delete;

  // Opens base path + name for reading; null when it cannot be opened (a folder
  // of that name counts as a file that cannot be read). The opener owns the file
  // until Close (or its own deletion).
  CBufferedFile* Open(const char* name);
  // Why the last Open that returned null failed, to follow the file name in a
  // message: "not found", "is a folder" or "cannot be read: " and the reason.
  const std::string& GetOpenFailure() const { return m_openFailure; }
  // True when the last failed Open found no file of that name at all.
  bool OpenFoundNothing() const { return m_bOpenFoundNothing; }
  void Close(CBufferedFile* file);
  // Writes the resolved full path of a data file into the buffer (truncated to fit).
  void GetFullPath(char* buffer, size_t size, const char* name) const;
  // The resolved full path of a data file, for code that hands it to a library.
  std::string GetFullPath(const char* name) const;

  const std::string& GetBasePath() const { return m_basePath; }
  int GetOpenCount() const { return m_openFiles.GetCount(); }

 private:
  std::string m_rootDir;     // the working directory at creation (a Linux path)
  std::string m_dataFolder;  // as given, e.g. "QW_BigFile\\"
  std::string m_basePath;    // m_rootDir + "\\" + m_dataFolder
  CObjectList<CBufferedFile> m_openFiles;
  std::string m_openFailure;
  bool m_bOpenFoundNothing = false;
};

extern CFileOpener* g_pFileOpener;
