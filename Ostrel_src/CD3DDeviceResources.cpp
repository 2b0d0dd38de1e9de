// The device-resource registry. The texture kinds live in CD3DDeviceResources_Texture.cpp.
#include "Ostrel_src/CD3DDeviceResources.h"

#include <cstdio>

#include <cstring>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatVertexShader.h"
#include "platform/d3d/VshProgram.h"
#include "platform/win/PlatTime.h"

namespace {
const char kFile[] = ".\\Ostrel_src\\CD3DDeviceResources";
using CRegistryHold = std::lock_guard<std::recursive_mutex>;
}

CD3DDeviceResources::~CD3DDeviceResources() {
  CRegistryHold hold(m_lock);
  // The list is cleared only after the walk, because the loop still needs each node to reach the
  // next one.
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    delete node->item;
  m_Resources.Clear();
}

void CD3DDeviceResources::Add(CResource* resource) {
  // The create methods already hold this lock when they call Add, which works because the mutex is
  // recursive.
  CRegistryHold hold(m_lock);
  m_Resources.PushFront(resource);
}

int CD3DDeviceResources::GetCount() {
  CRegistryHold hold(m_lock);
  return m_Resources.GetCount();
}

void CD3DDeviceResources::Delete(CResource* resource) {
  CRegistryHold hold(m_lock);
  // Membership is checked before anything is freed, so a pointer that was already deleted here
  // stops the program instead of being deleted twice.
  if (!m_Resources.Find(resource))
    OSTREL_FATAL_AT(kFile, 432, "%s", "");
  m_Resources.Remove(resource);
  delete resource;
}

// The resources stay registered and only lose their device objects, so RestoreAll can walk the
// same list afterwards.
void CD3DDeviceResources::ReleaseAll() {
  CRegistryHold hold(m_lock);
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    node->item->Release();
}

void CD3DDeviceResources::RestoreAll() {
  CRegistryHold hold(m_lock);
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    node->item->Restore();
  // The next selection sets its shader on the new device.
  g_pCurrentVertexShader = nullptr;
}

// Buffers -------------------------------------------------------------------------

namespace {
// The two overloads differ in the type of the out pointer, which lets the one buffer template
// create either kind. The format is an FVF code here and an index format in the other.
PLAT_RESULT CreateDeviceBuffer(uint32_t size, uint32_t format, CPlatVertexBuffer** out) {
  return g_Engine.pDevice->CreateVertexBuffer(size, PLAT_USAGE_WRITEONLY, format, PLAT_POOL_DEFAULT, out);
}
PLAT_RESULT CreateDeviceBuffer(uint32_t size, uint32_t format, CPlatIndexBuffer** out) {
  return g_Engine.pDevice->CreateIndexBuffer(size, PLAT_USAGE_WRITEONLY, static_cast<PLAT_FORMAT>(format),
                                             PLAT_POOL_DEFAULT, out);
}
}  // namespace

template <class T>
CResource_Buffer<T>::CResource_Buffer(const void* data, uint32_t format, uint32_t size)
    : m_uSize(size), m_uFormat(format) {
  // The bytes are copied, so the caller may free its data after the call. With null data only the
  // size is remembered, and Restore makes an unfilled buffer.
  if (data)
    m_data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
}

template <class T>
void CResource_Buffer<T>::Release() {
  // Clearing the pointer makes a second Release do nothing and tells Restore that the object has
  // to be made again.
  if (this->m_pObject) {
    this->m_pObject->Release();
    this->m_pObject = nullptr;
  }
}

template <class T>
void CResource_Buffer<T>::Restore() {
  // A resource made before there is a device simply stays empty until a later Restore, and one
  // that still has its object is not created twice.
  if (!g_Engine.pDevice || this->m_pObject)
    return;
  PLAT_RESULT r;
  // Only running out of memory is retried; any other result leaves the loop. The create methods
  // and RestoreAll hold the registry's lock during this wait, so other threads that need the
  // registry wait too.
  while ((r = CreateDeviceBuffer(GetSize(), m_uFormat, &this->m_pObject)) == PLAT_E_OUTOFMEMORY)
    Plat_Sleep(100);
  void* bytes = nullptr;
  // The creation result is tested first, since the object may be used only on success. Offset and
  // size 0 lock the whole buffer, and the kept data is exactly the buffer's size, so the copy
  // fits.
  if (PLAT_SUCCEEDED(r) && !m_data.empty() && PLAT_SUCCEEDED(this->m_pObject->Lock(0, 0, &bytes, 0))) {
    std::memcpy(bytes, m_data.data(), m_data.size());
    this->m_pObject->Unlock();
  }
}

// The members are defined in this source file, so both kinds must be instantiated here for users
// of the header to link.
template class CResource_Buffer<CPlatVertexBuffer>;
template class CResource_Buffer<CPlatIndexBuffer>;

CResource_VertexBuffer* CD3DDeviceResources::CreateVertexBuffer(const void* data, uint32_t fvf, uint32_t size) {
  // The constructor already creates the device object. Without the lock, a reset on another thread
  // could run before Add, and ReleaseAll would miss the new buffer.
  CRegistryHold hold(m_lock);
  auto* resource = new CResource_VertexBuffer(data, fvf, size);
  Add(resource);
  return resource;
}

CResource_IndexBuffer* CD3DDeviceResources::CreateIndexBuffer(const void* data, uint32_t format, uint32_t size) {
  CRegistryHold hold(m_lock);
  auto* resource = new CResource_IndexBuffer(data, format, size);
  Add(resource);
  return resource;
}

// Vertex shaders ------------------------------------------------------------------

CResource_VertexShader::CResource_VertexShader(const std::string& path) : m_path(path) { Restore(); }

CResource_VertexShader::~CResource_VertexShader() { Release(); }

void CResource_VertexShader::Release() {
  if (m_pObject) {
    m_pObject->Release();
    m_pObject = nullptr;
  }
}

// Only the path is kept, not the assembled program, so the file is read and assembled again after
// each device change and must still be available then.
void CResource_VertexShader::Restore() {
  if (!g_Engine.pDevice || m_pObject)
    return;
  SVshProgram program;
  std::string errors;
  // The path is relative to the working directory; names resolve without regard to case.
  if (!Plat_AssembleShaderFromFile(m_path, &program, &errors)) {
    g_pTextConsole->Printf("%s\n", errors.c_str());
    OSTREL_FATAL_AT(kFile, 337, "%s", "");
  }
  if (PLAT_FAILED(g_Engine.pDevice->CreateVertexShader(program, &m_pObject))) {
    g_pTextConsole->Printf("%s: the device refused the shader\n", m_path.c_str());
    OSTREL_FATAL_AT(kFile, 337, "%s", "");
  }
}

// The path must not be null, because it is converted to a std::string.
CResource_VertexShader* CD3DDeviceResources::CreateVertexShader(const char* path) {
  CRegistryHold hold(m_lock);
  auto* resource = new CResource_VertexShader(path);
  Add(resource);
  return resource;
}
