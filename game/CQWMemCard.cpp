// The save file's checksummed buffer and its safe replacement on disk.
#include "game/CQWMemCard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "Ostrel_src/Ostrel_Error.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatFile.h"

namespace {
CQWMemCard::WriteFunction g_pfnWrite = nullptr;

// Makes the rename itself durable. The new file is complete either way, so a
// failure here changes nothing about the result.
void SyncDirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

void CQWMemCard::SetWriteFunction(WriteFunction write) { g_pfnWrite = write; }

CQWMemCard::CQWMemCard(int dataSize, uint8_t** buffer) {
  size_t length = (static_cast<size_t>(dataSize) + 7) / 8 * 8 + 8;
  try {
    m_buffer.assign(length, 0);
  } catch (const std::bad_alloc&) {
    OSTREL_FATAL_AT("qwmemcard.h", 30, "Out of mem");
  }
  *buffer = m_buffer.data();
}

uint32_t CQWMemCard::ComputeChecksum(const uint8_t* data, int length) {
  uint32_t s = 0;
  for (int i = 0; i < length - 8; ++i) {
    uint64_t t = static_cast<uint64_t>(s) * 32 + data[i] + 1;
    s = static_cast<uint32_t>(t) ^ static_cast<uint32_t>(t >> 32);
  }
  return s ^ static_cast<uint32_t>(length);
}

int CQWMemCard::UpdateChecksum() {
  uint32_t sum = ComputeChecksum(m_buffer.data(), GetLength());
  WriteSaveInt(m_buffer.data() + GetLength() - 8, static_cast<int32_t>(sum));
  return static_cast<int>(sum);
}

int CQWMemCard::Save() {
  UpdateChecksum();
  const std::string path = Plat_ResolvePath(FILE_NAME);
  const std::string temp = Plat_ResolvePath(TEMP_FILE_NAME);
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file)
    return 1;
  WriteFunction write = g_pfnWrite ? g_pfnWrite : &std::fwrite;
  bool ok = write(m_buffer.data(), 1, m_buffer.size(), file) == m_buffer.size();
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
    SyncDirectoryOf(path);
    return 0;
  }
  std::remove(temp.c_str());
  return 1;
}

int CQWMemCard::Load() {
  const std::string path = Plat_ResolvePath(FILE_NAME);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return 1;
  // Read over a copy, so that nothing unverified reaches the buffer.
  std::vector<uint8_t> data = m_buffer;
  std::fread(data.data(), 1, data.size(), file);
  std::fclose(file);
  const int length = GetLength();
  if (static_cast<uint32_t>(ReadSaveInt(data.data() + length - 8)) != ComputeChecksum(data.data(), length)) {
    std::rename(path.c_str(), Plat_ResolvePath(DAMAGED_FILE_NAME).c_str());
    return 1;
  }
  std::memcpy(m_buffer.data(), data.data(), data.size());
  return 0;
}
