// RIFF wave files: the reader behind the game's wave-file class. It finds the
// "fmt " and "data" chunks of a "RIFF"/"WAVE" file (other chunks are skipped, in
// any order), checks every size against the file, and reads the sample data in
// pieces. It reports failures by return value; the caller decides what is fatal.
// One reader belongs to one thread at a time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The wave format as the "fmt " chunk stores it.
struct SPlatWaveFormat {
  uint16_t formatTag = 0;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;  // the extension bytes of a non-PCM format; empty for PCM
};

constexpr uint16_t PLAT_WAVE_FORMAT_PCM = 1;

enum class EPlatWaveError {
  None,
  CannotOpen,    // the file does not open
  NotRiffWave,   // no "RIFF" chunk of form "WAVE" at the start
  BadFormat,     // no "fmt " chunk, one shorter than 16 bytes, or a short extension
  NoData,        // no "data" chunk
  BadChunkSize,  // a chunk claims more bytes than its parent or the file holds
};

class CPlatWaveReader {
 public:
  CPlatWaveReader() = default;
  ~CPlatWaveReader();
  CPlatWaveReader(const CPlatWaveReader&) = delete;
  CPlatWaveReader& operator=(const CPlatWaveReader&) = delete;

  // Opens and checks the file, reads its format and positions the reader at the
  // start of the sample data. False (with GetError) when the file is missing or malformed.
  bool Open(const std::string& path);
  // Back to the start of the sample data.
  bool ResetFile();
  // Copies at most the remaining sample bytes; returns the count copied (0 at the end).
  uint32_t Read(void* destination, uint32_t size);

  const SPlatWaveFormat& GetFormat() const { return m_format; }
  uint32_t GetDataSize() const { return m_uDataSize; }
  EPlatWaveError GetError() const { return m_error; }
  const std::string& GetPath() const { return m_path; }

 private:
  bool Fail(EPlatWaveError error);
  void CloseFile();

  std::string m_path;
  FILE* m_pFile = nullptr;  // open while data remains to be read
  SPlatWaveFormat m_format;
  uint32_t m_uDataOffset = 0;
  uint32_t m_uDataSize = 0;
  uint32_t m_uRemaining = 0;
  EPlatWaveError m_error = EPlatWaveError::None;
};
