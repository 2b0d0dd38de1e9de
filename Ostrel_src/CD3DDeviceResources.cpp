// The device-resource registry. The texture kinds live in CD3DDeviceResources_Texture.cpp.
#include "Ostrel_src/CD3DDeviceResources.h"

#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kFile[] = ".\\Ostrel_src\\CD3DDeviceResources";
}

CD3DDeviceResources::~CD3DDeviceResources() {
  for (auto* node = m_Resources.GetHead(); node; node = node->next)
    delete node->item;
  m_Resources.Clear();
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
