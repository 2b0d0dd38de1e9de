// The save file's checksummed buffer and its safe replacement on disk.
#include "game/CQWMemCard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "Ostrel_src/CTextConsole.h"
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
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps a copy of a damaged save file beside it under the first free name of
// DAMAGED_FILE_NAME, then that name followed by 1, 2, ...: an earlier copy is never
// overwritten, and a file that was kept already is not kept a second time. Returns
// the copy's name as the game names its files (empty when none could be kept).
std::string KeepDamagedCopy(const std::string& bytes) {
  for (int n = 0; n < CQWMemCard::MAX_DAMAGED_COPIES; ++n) {
    const std::string kept = std::string(CQWMemCard::DAMAGED_FILE_NAME) + (n == 0 ? "" : std::to_string(n));
    const std::string name = Plat_ResolvePath(kept);
    if (FILE* existing = std::fopen(name.c_str(), "rb")) {
      std::fclose(existing);
      if (ReadWhole(name) == bytes)
        return kept;
      continue;
    }
    FILE* copy = std::fopen(name.c_str(), "wbx");  // never replaces a file
    if (!copy)
      continue;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size();
    ok = std::fflush(copy) == 0 && ok;
    ok = ::fsync(fileno(copy)) == 0 && ok;
    ok = std::fclose(copy) == 0 && ok;
    if (!ok) {
      std::remove(name.c_str());
      return "";
    }
    return kept;
  }
  return "";
}

// The player is told where the damaged file went, as for a damaged settings file.
void SayDamaged(const std::string& kept) {
  const std::string message =
      std::string(CQWMemCard::FILE_NAME) + " is damaged (its checksum does not agree): " +
      (kept.empty() ? std::string("no copy of it could be kept") : "a copy of it is kept as " + kept) +
      "; the next save replaces it\n";
  if (g_pTextConsole)
    g_pTextConsole->Print(message.c_str());
  std::fputs(message.c_str(), stderr);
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
  std::fclose(file);
  const std::string bytes = ReadWhole(path);
  // A file shorter than the buffer fills only its own length.
  std::memcpy(m_buffer.data(), bytes.data(), std::min(bytes.size(), m_buffer.size()));
  const int length = GetLength();
  const uint32_t stored = static_cast<uint32_t>(ReadSaveInt(m_buffer.data() + length - 8));
  if (stored != static_cast<uint32_t>(UpdateChecksum())) {
    // The data read stays in use; the file as it was is kept for the player.
    SayDamaged(KeepDamagedCopy(bytes));
    return 1;
  }
  return 0;
}
