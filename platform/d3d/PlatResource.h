// CPlatResource: base of the objects a device makes (textures, surfaces, vertex
// and index buffers, shaders). A resource keeps a reference to its device and is
// known to it, and resources of the default pool block a Reset until they are all
// released, as the game's device-loss recovery expects: it releases every such
// object before the reset and makes it again afterwards. The kinds of resource
// derive from this class and free their OpenGL objects in their destructors.
#pragma once
#include "platform/d3d/PlatD3DTypes.h"
#include "platform/d3d/PlatRefCounted.h"

class CPlatDevice;

class CPlatResource : public CPlatRefCounted {
 public:
  PLAT_POOL GetPool() const { return m_ePool; }
  // The device, without a new reference.
  CPlatDevice* GetDevice() const { return m_pDevice; }

 protected:
  // Registers with the device (taking a reference to it). The count starts at 1.
  CPlatResource(CPlatDevice* device, PLAT_POOL pool);
  ~CPlatResource() override;

 private:
  CPlatDevice* m_pDevice;
  PLAT_POOL m_ePool;
};
