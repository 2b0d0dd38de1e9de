// File opener over the data folder and the 64 KB windowed reader.
#include "Ostrel_src/CVFS.h"

#include <cerrno>
#include <cstring>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/win/PlatFile.h"

namespace {
const char kVFSFile[] = ".\\Ostrel_src\\CVFS";
}

CFileOpener* g_pFileOpener = nullptr;

CBufferedFile::~CBufferedFile() {
  if (m_pStream)
    std::fclose(m_pStream);
}

int CBufferedFile::ReadSlow(void* destination, int count, bool mustRead) {
  auto* out = static_cast<unsigned char*>(destination);
  int copied = 0;
  bool shortRefill = false;
  while (count > 0 && m_iPosition >= 0) {
    if (m_iPosition < m_iWindowStart || m_iPosition >= m_iWindowEnd) {
      // Sequential reads find the stream where it must be and skip the seek.
      if (m_lStreamPosition != m_iPosition) {
        std::fseek(m_pStream, m_iPosition, SEEK_SET);
        m_lStreamPosition = std::ftell(m_pStream);
      }
      if (count >= WINDOW_SIZE) {
        // A whole window or more goes straight to the destination: the same bytes
        // as through the window, without copying them twice. A short read means
        // the end of the file, as it would for the window.
        int got = static_cast<int>(std::fread(out + copied, 1, static_cast<size_t>(count), m_pStream));
        m_lStreamPosition += got;
        m_iPosition += got;
        copied += got;
        count -= got;
        break;
      }
      m_iWindowStart = static_cast<int>(m_lStreamPosition);
      size_t got = std::fread(m_aWindow, 1, WINDOW_SIZE, m_pStream);
      m_lStreamPosition += static_cast<long>(got);
      m_iWindowEnd = m_iWindowStart + static_cast<int>(got);
      shortRefill = got < static_cast<size_t>(WINDOW_SIZE);
      if (got == 0 || m_iPosition >= m_iWindowEnd)
        break;
    }
    int k = m_iWindowEnd - m_iPosition;
    if (k > count)
      k = count;
    std::memcpy(out + copied, m_aWindow + (m_iPosition - m_iWindowStart), k);
    m_iPosition += k;
    copied += k;
    count -= k;
    if (shortRefill)
      break;
  }
  if (mustRead && count > 0)
    FatalWhileReading(kVFSFile, 43, "End of file passed!");
  return copied;
}

int CBufferedFile::ReadAt(void* destination, int count, int64_t offset) const {
  return count > 0 && offset >= 0 ? Plat_ReadAt(m_pStream, destination, count, offset) : 0;
}

void CBufferedFile::Require(int64_t bytes) {
  if (bytes > static_cast<int64_t>(GetSize()) - m_iPosition)
    FatalWhileReading(kVFSFile, 43, "End of file passed!");
}

void CBufferedFile::FatalWhileReading(const char* sourceFile, int line, const char* message) {
  // The console keeps 80 columns: the name gets a line of its own.
  g_pTextConsole->Printf("While reading \"%s\":\n", m_name.c_str());
  OSTREL_FATAL_AT(sourceFile, line, "%s", message);
}

uint8_t CBufferedFile::ReadByte() {
  uint8_t b;
  Read(&b, 1, true);
  return b;
}

int8_t CBufferedFile::ReadChar() { return static_cast<int8_t>(ReadByte()); }

uint16_t CBufferedFile::ReadWord() {
  uint8_t b[2];
  Read(b, 2, true);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t CBufferedFile::ReadInt16() { return static_cast<int16_t>(ReadWord()); }

uint32_t CBufferedFile::ReadDword() {
  uint8_t b[4];
  Read(b, 4, true);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float CBufferedFile::ReadFloat() {
  uint32_t bits = ReadDword();
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

int CBufferedFile::GetSize() {
  if (m_iSize < 0) {
    long where = std::ftell(m_pStream);
    std::fseek(m_pStream, 0, SEEK_END);
    m_iSize = static_cast<int>(std::ftell(m_pStream));
    std::fseek(m_pStream, where, SEEK_SET);
  }
  return m_iSize;
}

bool CBufferedFile::IsEof() { return m_iPosition >= GetSize(); }

void CBufferedFile::ReadString(char* destination, size_t size) {
  size_t n = 0;
  for (;;) {
    // The end of the file closes the string as its zero would.
    char c = m_iPosition >= GetSize() ? '\0' : static_cast<char>(ReadByte());
    if (n >= size)
      OSTREL_FATAL_AT(kVFSFile, __LINE__, "String longer than %zu bytes in file %s", size ? size - 1 : 0,
                      m_name.c_str());
    destination[n++] = c;
    if (c == '\0')
      return;
  }
}

std::string CBufferedFile::ReadString() {
  std::string s;
  while (m_iPosition < GetSize()) {
    char c = static_cast<char>(ReadByte());
    if (c == '\0')
      break;
    s.push_back(c);
  }
  return s;
}

long CBufferedFile::Seek(long offset, int origin) {
  std::fseek(m_pStream, offset, origin);
  long position = std::ftell(m_pStream);
  m_lStreamPosition = position;
  if (position < m_iWindowStart || position >= m_iWindowEnd)
    m_iWindowStart = m_iWindowEnd = -1;
  return position;
}

CFileOpener::CFileOpener(const char* dataFolder)
    : m_rootDir(Plat_GetCurrentDirectory()), m_dataFolder(dataFolder), m_basePath(m_rootDir + "\\" + m_dataFolder) {}

CFileOpener::~CFileOpener() {
  while (auto* node = m_openFiles.GetNext(nullptr)) {
    delete node->item;
    m_openFiles.PopFront();
  }
}

CBufferedFile* CFileOpener::Open(const char* name) {
  std::string path = GetFullPath(name);
  FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) {
    const int error = errno;
    m_bOpenFoundNothing = error == ENOENT || error == ENOTDIR;
    m_openFailure = m_bOpenFoundNothing ? "not found" : std::string("cannot be read: ") + std::strerror(error);
    return nullptr;
  }
  // A folder opens as a stream, but has neither a size nor bytes to read.
  if (Plat_IsFolderStream(stream)) {
    std::fclose(stream);
    m_bOpenFoundNothing = false;
    m_openFailure = "is a folder";
    return nullptr;
  }
  auto* file = new CBufferedFile(stream, name);
  m_openFiles.PushFront(file);
  return file;
}

void CFileOpener::Close(CBufferedFile* file) {
  if (!file)
    return;
  m_openFiles.Remove(file);
  delete file;
}

std::string CFileOpener::GetFullPath(const char* name) const {
  // Only the data part is in the game's form (backslashes, any case); the working
  // directory is a Linux path and is taken as it is.
  return Plat_ResolvePath(m_rootDir, m_dataFolder + name);
}

void CFileOpener::GetFullPath(char* buffer, size_t size, const char* name) const {
  if (size == 0)
    return;
  std::string path = GetFullPath(name);
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
}
