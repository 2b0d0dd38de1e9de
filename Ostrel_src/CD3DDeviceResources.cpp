// The device-resource registry and the file texture's bookkeeping.
#include "Ostrel_src/CD3DDeviceResources.h"

#include <cstdio>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kFile[] = ".\\Ostrel_src\\CD3DDeviceResources";
}

CResource_TextureFile::CResource_TextureFile(const std::string& path) : m_path(path) { Restore(); }

CResource_TextureFile::~CResource_TextureFile() { Release(); }

// The texture code makes the device object from m_path here (and writes a saved
// pixel copy back into it); until it does, the resource stays empty.
void CResource_TextureFile::Restore() {}

void CResource_TextureFile::Release() {}

void CResource_TextureFile::SaveContents() {}

CD3DDeviceResources::~CD3DDeviceResources() {
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    delete node->item;
  m_Resources.Clear();
}

CResource_TextureFile* CD3DDeviceResources::CreateTextureFile(const char* name) {
  char path[4096];
  if (g_pFileOpener)
    g_pFileOpener->GetFullPath(path, sizeof path, name);
  else
    std::snprintf(path, sizeof path, "%s", name);
  auto* resource = new CResource_TextureFile(path);
  Add(resource);
  return resource;
}

void CD3DDeviceResources::Add(CResource* resource) { m_Resources.PushFront(resource); }

void CD3DDeviceResources::Delete(CResource* resource) {
  if (!m_Resources.Find(resource))
    OSTREL_FATAL_AT(kFile, 432, "%s", "");
  m_Resources.Remove(resource);
  delete resource;
}

void CD3DDeviceResources::ReleaseAll() {
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    node->item->Release();
}

void CD3DDeviceResources::RestoreAll() {
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    node->item->Restore();
  // The vertex-shader registry forgets the shader it last set on the device here,
  // so that the next selection sets it on the new device.
}
