// The device-resource registry. Objects of the device's default pool are lost
// whenever the device is reset, released or made anew, so the engine never holds
// one directly: every texture, vertex buffer, index buffer, vertex shader and
// effect is a resource that remembers how to rebuild itself, registered here.
// Before a device change the registry makes every resource release its device
// object; afterwards every resource makes it again from what it kept. Owners hold
// the resource, which stays valid across device changes, and fetch the current
// device object from it when they draw.
//
// The registry owns its resources. Threads: resources are made on the main thread
// while a device reset may come from the loading-screen thread, so every change
// and every walk of the list holds the registry's lock, and a create holds it
// until the new resource is registered. Whoever needs both takes the registry's
// lock before the device's (Ostrel_ResetDevice holds both across the reset).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Ostrel_src/CObjectList.h"

// Device objects of the kinds of resource. Each kind's part of the device layer
// defines its class; here they are only held by pointer.
class CPlatTexture;

class CResource {
 public:
  explicit CResource(int kind) : m_iKind(kind) {}
  virtual ~CResource() = default;
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;

  // Releases the device object.
  virtual void Release() = 0;
  // Makes the device object (again).
  virtual void Restore() = 0;
  // 0 for textures, 1 for every other kind.
  int GetKind() const { return m_iKind; }

 protected:
  int m_iKind;
};

// A resource over one kind of device object; empty until restored.
template <class T, int Kind>
class CResourceFrom : public CResource {
 public:
  CResourceFrom() : CResource(Kind) {}
  T Get() const { return m_pObject; }

 protected:
  T m_pObject = nullptr;
};

class CResource_Texture : public CResourceFrom<CPlatTexture*, 0> {
 public:
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  // Keeps a copy of the pixels for the next restore; nothing for most kinds.
  virtual void SaveContents() {}

 protected:
  int m_iWidth = -1;
  int m_iHeight = -1;
};

// A texture made from a data file (full path under the data folder), with a full
// mip chain. A file that cannot be read or decoded leaves the resource empty
// (Get() null) with the reason in GetError().
class CResource_TextureFile : public CResource_Texture {
 public:
  explicit CResource_TextureFile(const std::string& path);
  ~CResource_TextureFile() override;
  void Release() override;
  void Restore() override;
  // Keeps a copy of level 0; the next restore writes it back, so pixels changed
  // at run time survive a device reset once saved.
  void SaveContents() override;
  const std::string& GetPath() const { return m_path; }
  const std::string& GetError() const { return m_error; }

 private:
  std::string m_path;
  std::vector<unsigned char> m_savedPixels;
  std::string m_error;
};

// A vertex or index buffer of the default pool filled from a copy of its data,
// which it keeps for every restore. Without data (a buffer the game fills through
// Lock before each draw, as a font's batch) it keeps nothing and is made empty.
// Creation that runs out of memory waits 100 ms and tries again.
template <class T>
class CResource_Buffer : public CResourceFrom<T*, 1> {
 public:
  ~CResource_Buffer() override { Release(); }
  void Release() override;
  void Restore() override;
  uint32_t GetSize() const { return m_uSize; }
  // The format: an FVF code for vertex buffers, an index format for index buffers.
  uint32_t GetFormat() const { return m_uFormat; }

 protected:
  CResource_Buffer(const void* data, uint32_t format, uint32_t size);
  std::vector<unsigned char> m_data;
  uint32_t m_uSize;
  uint32_t m_uFormat;
};

class CPlatVertexBuffer;
class CPlatIndexBuffer;
class CPlatVertexShader;

class CResource_VertexBuffer : public CResource_Buffer<CPlatVertexBuffer> {
 public:
  CResource_VertexBuffer(const void* data, uint32_t fvf, uint32_t size) : CResource_Buffer(data, fvf, size) {
    Restore();
  }
};

class CResource_IndexBuffer : public CResource_Buffer<CPlatIndexBuffer> {
 public:
  CResource_IndexBuffer(const void* data, uint32_t format, uint32_t size) : CResource_Buffer(data, format, size) {
    Restore();
  }
};

// A vertex shader assembled from a ".vsh" file (path relative to the working
// directory). A file that is missing or does not assemble puts the assembler's
// text into the text console and is fatal.
class CResource_VertexShader : public CResourceFrom<CPlatVertexShader*, 1> {
 public:
  explicit CResource_VertexShader(const std::string& path);
  ~CResource_VertexShader() override;
  void Release() override;
  void Restore() override;
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
};

// A texture from 32-bit A8R8G8B8 pixels (width x height x 4 bytes, kept for
// restores), one level, lockable.
class CResource_TextureMemory : public CResource_Texture {
 public:
  CResource_TextureMemory(int width, int height, const void* pixels);
  ~CResource_TextureMemory() override;
  void Release() override;
  void Restore() override;

 private:
  std::vector<unsigned char> m_pixels;
  int m_iBytesPerPixel = 4;
};

// A texture the device can draw into, in the back buffer's format, one level.
// Its contents do not survive a device reset (the game draws them again).
class CResource_RenderTargetTexture : public CResource_Texture {
 public:
  CResource_RenderTargetTexture(int width, int height);
  ~CResource_RenderTargetTexture() override;
  void Release() override;
  void Restore() override;
};

// The effect kind, CResource_Fx, is not made: nothing in the game creates an effect.

class CD3DDeviceResources {
 public:
  CD3DDeviceResources() = default;
  // Deletes every registered resource.
  ~CD3DDeviceResources();
  CD3DDeviceResources(const CD3DDeviceResources&) = delete;
  CD3DDeviceResources& operator=(const CD3DDeviceResources&) = delete;

  // A texture from a data file (the name is relative to the data folder).
  CResource_TextureFile* CreateTextureFile(const char* name);
  // A vertex buffer holding a copy of size bytes of data in the vertex format.
  CResource_VertexBuffer* CreateVertexBuffer(const void* data, uint32_t fvf, uint32_t size);
  // An index buffer (index format PLAT_FMT_INDEX16 or 32); nothing in the game calls it.
  CResource_IndexBuffer* CreateIndexBuffer(const void* data, uint32_t format, uint32_t size);
  // A vertex shader assembled from a ".vsh" file.
  CResource_VertexShader* CreateVertexShader(const char* path);
  // A texture from 32-bit pixels; the bytes per pixel are always 4.
  CResource_TextureMemory* CreateTextureMemory(int width, int height, int bytesPerPixel, const void* pixels);
  // A render-target texture.
  CResource_RenderTargetTexture* CreateRenderTarget(int width, int height);

  // Registers a resource at the front of the list; the registry owns it from now on.
  void Add(CResource* resource);
  // Unregisters and deletes it; fatal when it is not registered.
  void Delete(CResource* resource);
  // Release / Restore of every resource in list order.
  void ReleaseAll();
  void RestoreAll();
  int GetCount();
  // The registry's lock (recursive).
  std::recursive_mutex& Lock() { return m_lock; }

 private:
  std::recursive_mutex m_lock;
  CObjectList<CResource> m_Resources;
};

extern CD3DDeviceResources* g_pDeviceResources;
