// CQWMemCard: the checksummed buffer behind the save file "Halvereen.sav" in the
// working directory. The buffer is the data rounded up to a multiple of 8, plus an
// 8-byte checksum area (a 32-bit checksum, then 4 bytes never written). The file
// is the buffer written whole. Main thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

class CQWMemCard {
 public:
  // The function that writes the save data into the open temporary file; fwrite's
  // contract. Tests put in one that fails part-way.
  using WriteFunction = size_t (*)(const void* data, size_t size, size_t count, FILE* stream);

  static constexpr const char* FILE_NAME = "Halvereen.sav";
  // Where a save is written before it replaces the file.
  static constexpr const char* TEMP_FILE_NAME = "Halvereen.sav.tmp";
  // Where a copy of a file whose checksum does not agree is kept; later copies of
  // other damaged files add 1, 2, ... to the name, up to this many copies.
  static constexpr const char* DAMAGED_FILE_NAME = "Halvereen.sav.damaged";
  static constexpr int MAX_DAMAGED_COPIES = 100;

  // Allocates the rounded size plus 8 bytes, zero-filled, and returns the buffer
  // through `buffer`. The buffer lives as long as the card.
  CQWMemCard(int dataSize, uint8_t** buffer);
  virtual ~CQWMemCard() = default;
  CQWMemCard(const CQWMemCard&) = delete;
  CQWMemCard& operator=(const CQWMemCard&) = delete;

  int GetLength() const { return static_cast<int>(m_buffer.size()); }
  uint8_t* GetBuffer() { return m_buffer.data(); }

  // Checksum of the first length - 8 bytes of `data`: per byte, t = s x 32 + b + 1
  // in 64 bits and s = low 32 bits XOR high 32 bits of t; the result is s XOR length.
  static uint32_t ComputeChecksum(const uint8_t* data, int length);
  // Stores the buffer's checksum at length - 8 and returns it.
  int UpdateChecksum();

  // Writes the checksummed buffer to a temporary file, flushes it to the disk and
  // renames it over the save file. Returns 0 when the file was replaced, 1 when
  // anything failed; the previous file is then left as it was.
  int Save();
  // Reads the save file into the buffer (a file shorter than the buffer fills only
  // its own length) and recomputes the checksum. Returns 0 when it agrees with the
  // stored one, 1 when it does not: the data read stays in the buffer, a copy of
  // the file is kept beside it (DAMAGED_FILE_NAME) and standard error and the text
  // console name the copy. Returns 1 without a file, leaving the buffer as it was.
  int Load();

  // Replaces the write function (null: fwrite).
  static void SetWriteFunction(WriteFunction write);

 private:
  std::vector<uint8_t> m_buffer;
};
