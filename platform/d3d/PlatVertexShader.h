// Device objects for drawing: vertex shaders (our vs_1_1 programs translated to
// GLSL) and vertex and index buffers (OpenGL buffers with a system-memory copy that
// Lock hands out and Unlock sends).
#pragma once
#include <cstdlib>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatResource.h"
#include "platform/d3d/VshProgram.h"

// Reads a ".vsh" file (the name resolved without regard to letter case) and
// assembles it. On failure returns false with the assembler's text ("file(line):
// reason") in *errors.
bool Plat_AssembleShaderFromFile(const std::string& path, SVshProgram* program, std::string* errors);

class CPlatVertexShader : public CPlatResource {
 public:
  // The GLSL the program became (diagnostics and tests).
  const std::string& GetSource() const { return m_source; }

 private:
  friend class CPlatDevice;
  CPlatVertexShader(CPlatDevice* device, std::string source, uint64_t id);
  ~CPlatVertexShader() override;

  std::string m_source;
  uint64_t m_uId;       // key of the programs made with it
  unsigned m_uGLShader = 0;
};

// What vertex and index buffers share.
class CPlatBuffer : public CPlatResource {
 public:
  // Pointer to `size` bytes from `offset` (size 0: to the end). Fails when already
  // locked or out of range.
  PLAT_RESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  // Sends what was locked (unless read-only).
  PLAT_RESULT Unlock();
  uint32_t GetSize() const { return m_uSize; }

 protected:
  friend class CPlatDevice;
  CPlatBuffer(CPlatDevice* device, PLAT_POOL pool, uint32_t size);
  ~CPlatBuffer() override;
  unsigned char* Bytes() const { return m_pBytes.get(); }

  struct SFree {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  // The buffer's contents as the game last wrote them, zero until then. A large
  // buffer's pages are taken from the system only where it is written: a font's
  // batch buffer, made for 65536 vertices, holds a few hundred.
  std::unique_ptr<unsigned char, SFree> m_pBytes;
  uint32_t m_uSize;
  unsigned m_uGLBuffer = 0;
  // The OpenGL store covers the first m_uGLSize bytes: it grows to what is written or
  // drawn (the driver clears and keeps every byte of a store it is given).
  uint32_t m_uGLSize = 0;
  bool m_bLocked = false;
  bool m_bReadOnly = false;
  uint32_t m_uLockOffset = 0, m_uLockSize = 0;
};

class CPlatVertexBuffer : public CPlatBuffer {
 public:
  uint32_t GetFVF() const { return m_uFVF; }

 private:
  friend class CPlatDevice;
  CPlatVertexBuffer(CPlatDevice* device, PLAT_POOL pool, uint32_t size, uint32_t fvf)
      : CPlatBuffer(device, pool, size), m_uFVF(fvf) {}
  uint32_t m_uFVF;
};

class CPlatIndexBuffer : public CPlatBuffer {
 public:
  PLAT_FORMAT GetFormat() const { return m_eFormat; }

 private:
  friend class CPlatDevice;
  CPlatIndexBuffer(CPlatDevice* device, PLAT_POOL pool, uint32_t size, PLAT_FORMAT format)
      : CPlatBuffer(device, pool, size), m_eFormat(format) {}
  PLAT_FORMAT m_eFormat;
};
