// The RIFF wave reader: chunk walk, format read and sample reads.
#include "platform/sound/PlatWave.h"

#include <cstring>

namespace {

// Walks the chunks of a RIFF file once to check their sizes, keep the format and note where the
// sample data lies, then hands that data out in pieces. Open must succeed before the other calls
// do anything useful; it ends in ResetFile, which puts the file at the first sample byte. Read
// closes the file when the data is used up, and ResetFile opens it again from the stored path. A
// failed Open leaves an error code behind that makes ResetFile refuse until the next Open.
uint32_t Le32Wave(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}
// Low byte first: the bytes 44 AC give 0xAC44, which is 44100.
uint16_t Le16Wave(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// The offset counts from the start of the file, and a short read counts as failure.
bool ReadAt(FILE* f, uint64_t offset, void* out, size_t size) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

}  // namespace

CPlatWaveReader::~CPlatWaveReader() { CloseFile(); }

// Can be called repeatedly, since the pointer is cleared.
void CPlatWaveReader::CloseFile() {
  if (m_pFile)
    std::fclose(m_pFile);
  m_pFile = nullptr;
}

// Returns false so that Open can close, record the error and leave in one statement. Format fields
// read before the failure stay in m_format.
bool CPlatWaveReader::Fail(EPlatWaveError error) {
  CloseFile();
  m_error = error;
  m_uDataSize = m_uRemaining = 0;
  return false;
}

bool CPlatWaveReader::Open(const std::string& path) {
  CloseFile();
  m_path = path;
  m_format = SPlatWaveFormat();
  m_error = EPlatWaveError::None;
  m_pFile = std::fopen(path.c_str(), "rb");
  if (!m_pFile)
    return Fail(EPlatWaveError::CannotOpen);
  std::fseek(m_pFile, 0, SEEK_END);
  long end = std::ftell(m_pFile);
  uint64_t fileSize = end > 0 ? static_cast<uint64_t>(end) : 0;

  uint8_t head[12];
  if (!ReadAt(m_pFile, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return Fail(EPlatWaveError::NotRiffWave);
  // The RIFF chunk may not claim more than the file holds.
  uint64_t riffEnd = 8 + static_cast<uint64_t>(Le32Wave(head + 4));
  // The size field leaves out its own 8-byte header, hence the 8 added above. An end below 12
  // would not even cover the "WAVE" tag; bytes after riffEnd are ignored.
  if (riffEnd > fileSize || riffEnd < 12)
    return Fail(EPlatWaveError::BadChunkSize);

  bool haveFormat = false, haveData = false;
  uint64_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and are passed over.
  while (at + 8 <= riffEnd) {
    uint8_t chunk[8];
    if (!ReadAt(m_pFile, at, chunk, 8))
      return Fail(EPlatWaveError::BadChunkSize);
    uint64_t size = Le32Wave(chunk + 4);
    uint64_t body = at + 8;
    // Done in 64 bits, so a size near 4 GB cannot wrap round and pass the test.
    if (body + size > riffEnd)
      return Fail(EPlatWaveError::BadChunkSize);
    // The first format chunk and the first data chunk count; repeated ones are skipped like
    // unknown chunks.
    if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t f[16];
      if (size < 16 || !ReadAt(m_pFile, body, f, 16))
        return Fail(EPlatWaveError::BadFormat);
      m_format.formatTag = Le16Wave(f);
      m_format.channels = Le16Wave(f + 2);
      m_format.samplesPerSec = Le32Wave(f + 4);
      m_format.avgBytesPerSec = Le32Wave(f + 8);
      m_format.blockAlign = Le16Wave(f + 12);
      m_format.bitsPerSample = Le16Wave(f + 14);
      // Any format but PCM carries an extension: its size, then that many bytes.
      if (m_format.formatTag != PLAT_WAVE_FORMAT_PCM) {
        uint8_t cb[2];
        // 18 is the 16 fixed bytes plus the 2-byte extension size, so an extension of 22 bytes
        // needs a chunk of at least 40.
        if (size < 18 || !ReadAt(m_pFile, body + 16, cb, 2))
          return Fail(EPlatWaveError::BadFormat);
        uint16_t extraSize = Le16Wave(cb);
        if (18 + static_cast<uint64_t>(extraSize) > size)
          return Fail(EPlatWaveError::BadFormat);
        m_format.extra.resize(extraSize);
        if (extraSize && !ReadAt(m_pFile, body + 18, m_format.extra.data(), extraSize))
          return Fail(EPlatWaveError::BadFormat);
      }
      haveFormat = true;
    } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
      // Just the place is noted, as the format chunk may still follow.
      m_uDataOffset = static_cast<uint32_t>(body);
      m_uDataSize = static_cast<uint32_t>(size);
      haveData = true;
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1);
  }
  if (!haveFormat)
    return Fail(EPlatWaveError::BadFormat);
  if (!haveData)
    return Fail(EPlatWaveError::NoData);
  return ResetFile();
}

bool CPlatWaveReader::ResetFile() {
  if (m_error != EPlatWaveError::None || m_path.empty())
    return false;
  // The handle is gone after the data has been read to its end, so playing again needs a new one.
  if (!m_pFile && !(m_pFile = std::fopen(m_path.c_str(), "rb")))
    return false;
  if (std::fseek(m_pFile, static_cast<long>(m_uDataOffset), SEEK_SET) != 0)
    return false;
  m_uRemaining = m_uDataSize;
  return true;
}

// Gives 0 once the file is closed. A short read also closes it, even with bytes outstanding, and
// reading resumes after ResetFile.
uint32_t CPlatWaveReader::Read(void* destination, uint32_t size) {
  if (!m_pFile)
    return 0;
  uint32_t want = size < m_uRemaining ? size : m_uRemaining;
  uint32_t got = want ? static_cast<uint32_t>(std::fread(destination, 1, want, m_pFile)) : 0;
  m_uRemaining -= got;
  // A sound may be kept for a whole game mode: hold no file handle once its data is read.
  if (m_uRemaining == 0 || got < want)
    CloseFile();
  return got;
}
