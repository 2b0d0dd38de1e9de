// Little-endian byte writer shared by every binary format writer, and helpers that
// write files into a game folder (creating folders, backslash names accepted).
#pragma once
#include <cstdint>
#include <string>

class CByteWriter {
 public:
  CByteWriter& U8(uint8_t v);
  CByteWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
  CByteWriter& U16(uint16_t v);
  CByteWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  CByteWriter& U32(uint32_t v);
  CByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  CByteWriter& F32(float v);
  // Raw bytes, no terminator.
  CByteWriter& Bytes(const std::string& bytes);
  CByteWriter& Bytes(const void* data, size_t size);
  // Bytes followed by a zero byte.
  CByteWriter& CString(const std::string& text);
  // Pads with zero bytes up to `size` bytes in all.
  CByteWriter& PadTo(size_t size);

  const std::string& Data() const { return m_data; }
  size_t Size() const { return m_data.size(); }

 private:
  std::string m_data;
};

// Writes bytes to root/relative (backslashes become slashes), creating folders.
// Returns false when the file cannot be written.
bool WriteGameFile(const std::string& root, const std::string& relative, const std::string& bytes);
