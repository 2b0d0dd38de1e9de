// A device on a small window (64 x 48 client pixels) for the device-layer tests:
// created windowed with depth and stencil, released with its window afterwards.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatDirect3D.h"

// Gives each device-layer test a fresh window and Direct3D object, and tears both down afterwards.
// The device is not made in SetUp: a test calls Create first, optionally with multisampling, then
// draws and reads the result through Pixels.
inline PLAT_LRESULT DeviceTestProc(PLAT_HWND w, unsigned m, PLAT_WPARAM wp, PLAT_LPARAM lp) {
  return Plat_DefWindowProc(w, m, wp, lp);
}

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before every test, but the class is registered once per process; a failed
    // registration leaves the flag false, so the next test tries again.
    static bool registered = false;
    if (!registered) {
      PLAT_WNDCLASS c;
      c.lpfnWndProc = DeviceTestProc;
      c.lpszClassName = "DeviceTestWindow";
      registered = Plat_RegisterClass(&c);
    }
    m_window = Plat_CreateWindow("DeviceTestWindow", "device test", PLAT_WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr);
    ASSERT_NE(m_window, nullptr);
    m_d3d = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
    ASSERT_NE(m_d3d, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed assertion or the test never called Create,
    // so either pointer may still be null.
    if (m_device)
      m_device->Release();
    if (m_d3d)
      m_d3d->Release();
    Plat_DestroyWindow(m_window);
    PLAT_MSG msg;
    // Empties the queue so that messages left by this window don't reach the next test.
    while (Plat_PeekMessage(&msg, nullptr, 0, 0, PLAT_PM_REMOVE)) {
    }
    Plat_ClearMessageQueue();
  }

  // Returns the result unchecked, leaving the test to judge it. The back buffer size stays zero,
  // which in windowed mode means the window's client size.
  PLAT_RESULT Create(PLAT_MULTISAMPLE_TYPE samples = PLAT_MULTISAMPLE_NONE) {
    m_params = PLAT_PRESENT_PARAMETERS{};
    m_params.BackBufferFormat = PLAT_FMT_A8R8G8B8;
    m_params.BackBufferCount = 1;
    m_params.SwapEffect = PLAT_SWAPEFFECT_DISCARD;
    m_params.hDeviceWindow = m_window;
    m_params.Windowed = true;
    m_params.EnableAutoDepthStencil = true;
    m_params.AutoDepthStencilFormat = PLAT_FMT_D24S8;
    m_params.Flags = PLAT_PRESENTFLAG_DISCARD_DEPTHSTENCIL;
    m_params.PresentationInterval = PLAT_PRESENT_INTERVAL_IMMEDIATE;
    m_params.MultiSampleType = samples;
    return m_d3d->CreateDevice(0, PLAT_DEVTYPE_HAL, m_window,
                               PLAT_CREATE_SOFTWARE_VERTEXPROCESSING | PLAT_CREATE_MULTITHREADED, &m_params, &m_device);
  }

  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    // EXPECT, because ASSERT can't be used in a function that returns a value; after a failure the
    // caller still gets the vector.
    EXPECT_EQ(m_device->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 48u);
    return pixels;
  }

  PLAT_HWND m_window = nullptr;
  CPlatDirect3D* m_d3d = nullptr;
  CPlatDevice* m_device = nullptr;
  PLAT_PRESENT_PARAMETERS m_params;
};
