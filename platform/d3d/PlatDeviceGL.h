// Inside the device layer only: what the device's source files share: the call
// scope every device operation opens and the counted OpenGL call.
#pragma once
#include <mutex>

#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatGLContexts.h"

// Every OpenGL call of the device goes through GL(name)(...), which counts it
// against the device operation in progress. Used inside CPlatDevice members.
#define GL(name) (CountGL(), m_gl->name)

// The framebuffer binding after read and draw bindings were set apart.
constexpr unsigned kMixedFramebuffers = 0xFFFFFFFFu;

// Holds the device lock for one device call, counts the call and charges the
// OpenGL calls made meanwhile to its operation.
class CPlatDevice::CCall {
 public:
  CCall(CPlatDevice* device, EPlatDeviceOp op);
  ~CCall();
  CCall(const CCall&) = delete;
  CCall& operator=(const CCall&) = delete;

 private:
  CPlatDevice* m_pDevice;
  std::lock_guard<std::recursive_mutex> m_guard;
  EPlatDeviceOp m_ePrevious;
};
