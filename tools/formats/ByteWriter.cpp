// Little-endian byte writer and game-folder file output.
#include "tools/formats/ByteWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>

CByteWriter& CByteWriter::U8(uint8_t v) {
  m_data.push_back(static_cast<char>(v));
  return *this;
}

CByteWriter& CByteWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  return U8(static_cast<uint8_t>(v >> 8));
}

CByteWriter& CByteWriter::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  return U16(static_cast<uint16_t>(v >> 16));
}

CByteWriter& CByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return U32(bits);
}

CByteWriter& CByteWriter::Bytes(const std::string& bytes) {
  m_data += bytes;
  return *this;
}

CByteWriter& CByteWriter::Bytes(const void* data, size_t size) {
  m_data.append(static_cast<const char*>(data), size);
  return *this;
}

CByteWriter& CByteWriter::CString(const std::string& text) {
  m_data += text;
  m_data.push_back('\0');
  return *this;
}

CByteWriter& CByteWriter::PadTo(size_t size) {
  if (m_data.size() < size)
    m_data.resize(size, '\0');
  return *this;
}

bool WriteGameFile(const std::string& root, const std::string& relative, const std::string& bytes) {
  std::string rel = relative;
  for (char& c : rel)
    if (c == '\\')
      c = '/';
  std::filesystem::path p = std::filesystem::path(root) / rel;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  // A new file rather than the old one written over: a game folder may share the
  // old one with another folder through a hard link.
  std::filesystem::remove(p, ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
