// The device over OpenGL: clears and read-back in the game's orientation, state
// changes that cost OpenGL calls only when they change something, device loss and
// reset, multisampling, and a second thread with its own context.
#include "platform/d3d/PlatDevice.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/d3d/PlatDirect3D.h"
#include "platform/d3d/PlatGLContexts.h"
#include "platform/d3d/PlatResource.h"
#include "support/DeviceFixture.h"

namespace {
// The window surface's bottom-left pixel as the window holds it (the main thread's
// context stays on the window).
uint32_t DeviceTestWindowPixel() {
  auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
  auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
  uint32_t pixel = 0;
  if (!bind || !readBuffer || !readPixels)
    return pixel;
  bind(GL_READ_FRAMEBUFFER, 0);
  readBuffer(GL_BACK);
  readPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
  return pixel;
}

// A window without alpha in place of the fixture's (the window's contexts are made
// on surfaces of the same kind as the window): a device made on it draws into its
// own framebuffers and copies the frame onto the window at a present. Windows made
// after the scope have alpha again.
class CDeviceTestPlainWindow {
 public:
  explicit CDeviceTestPlainWindow(PLAT_HWND* window) {
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    PLAT_HWND plain = Plat_CreateWindow("DeviceTestWindow", "plain", PLAT_WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr);
    if (!plain)
      return;
    Plat_DestroyWindow(*window);
    *window = plain;
    m_bMade = true;
  }
  ~CDeviceTestPlainWindow() { SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8); }
  bool Made() const { return m_bMade; }

 private:
  bool m_bMade = false;
};
}  // namespace

namespace {

TEST_F(DeviceTest, WindowedBackBufferTakesTheClientSize) {
  ASSERT_EQ(Create(), PLAT_OK);
  EXPECT_EQ(m_params.BackBufferWidth, 64u);
  EXPECT_EQ(m_params.BackBufferHeight, 48u);
  EXPECT_EQ(m_device->GetPresentParameters(), m_params);
  PLAT_VIEWPORT vp;
  ASSERT_EQ(m_device->GetViewport(&vp), PLAT_OK);
  EXPECT_EQ(vp, (PLAT_VIEWPORT{0, 0, 64, 48, 0.0f, 1.0f}));
}

TEST_F(DeviceTest, ClearedColourReadsBackTopRowFirst) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->BeginScene(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER | PLAT_CLEAR_STENCIL, 0x80FF0000u, 0.0f, 0),
            PLAT_OK);
  // A rectangle in the top-left corner: the game's y grows downward.
  PLAT_RECT corner{0, 0, 10, 5};
  ASSERT_EQ(m_device->Clear(1, &corner, PLAT_CLEAR_TARGET, 0xFF00FF00u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->EndScene(), PLAT_OK);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[0], 0xFF00FF00u);
  EXPECT_EQ(p[4 * 64 + 9], 0xFF00FF00u);
  EXPECT_EQ(p[5 * 64 + 0], 0x80FF0000u);
  EXPECT_EQ(p[0 * 64 + 10], 0x80FF0000u);
  EXPECT_EQ(p[47 * 64 + 63], 0x80FF0000u);
}

// What the window shows after a present: its own rows count from the bottom, so
// the game's top-left corner lands in the window's last rows. (The headless
// window keeps its single buffer after the swap, so it can be read back.)
TEST_F(DeviceTest, PresentShowsTheTopRowAtTheWindowsTop) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF0000FFu, 0.0f, 0), PLAT_OK);
  PLAT_RECT corner{0, 0, 10, 5};
  ASSERT_EQ(m_device->Clear(1, &corner, PLAT_CLEAR_TARGET, 0xFF00FF00u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
  auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
  ASSERT_TRUE(bind && readBuffer && readPixels);
  bind(GL_READ_FRAMEBUFFER, 0);  // the main thread's context stays on the window
  readBuffer(GL_BACK);
  std::vector<uint32_t> window(64 * 48);
  readPixels(0, 0, 64, 48, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, window.data());
  EXPECT_EQ(window[47 * 64 + 0], 0xFF00FF00u);  // the window's top-left pixel
  EXPECT_EQ(window[43 * 64 + 9], 0xFF00FF00u);
  EXPECT_EQ(window[42 * 64 + 0], 0xFF0000FFu);
  EXPECT_EQ(window[0], 0xFF0000FFu);  // its bottom-left pixel
}

// The main thread draws straight on a window surface that has what the back
// buffer needs; a window without alpha gets the device's own framebuffers, so
// the picture's alpha is kept for the game all the same.
TEST_F(DeviceTest, FramesGoStraightOnAWindowWithAlphaAndKeepAlphaOnOneWithout) {
  const auto windowPixel = DeviceTestWindowPixel;
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x80112233u, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(windowPixel(), 0x80112233u);
  EXPECT_EQ(Pixels()[0], 0x80112233u);
  m_device->Release();
  m_device = nullptr;

  CDeviceTestPlainWindow plain(&m_window);
  ASSERT_TRUE(plain.Made());
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x80445566u, 0.0f, 0), PLAT_OK);
  EXPECT_NE(windowPixel() & 0xFFFFFFu, 0x445566u);  // not drawn on the window yet
  EXPECT_EQ(Pixels()[0], 0x80445566u);
  ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  EXPECT_EQ(windowPixel() & 0xFFFFFFu, 0x445566u);
  m_device->Release();
  m_device = nullptr;
}

// Where the desktop blends windows by their alpha, the window's surface is made
// opaque before the swap: the colours stay, and so do the viewport, scissor and write
// mask the game had set.
TEST_F(DeviceTest, APresentOnADesktopThatBlendsByAlphaShowsTheFrameOpaqueAndKeepsTheState) {
  ASSERT_EQ(Create(), PLAT_OK);
  m_device->ForceWindowAlphaFill();
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x40112233u, 0.0f, 0), PLAT_OK);
  PLAT_VIEWPORT vp{8, 4, 16, 8, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetViewport(&vp), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0x1), PLAT_OK);
  ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  EXPECT_EQ(DeviceTestWindowPixel(), 0xFF112233u);
  // The next clear still keeps to the viewport; the write mask stays the game's.
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x000000FFu, 0.0f, 0), PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[4 * 64 + 8], 0x000000FFu);
  EXPECT_EQ(p[0], 0xFF112233u);
  uint32_t mask = 0;
  ASSERT_EQ(m_device->GetRenderState(PLAT_RS_COLORWRITEENABLE, &mask), PLAT_OK);
  EXPECT_EQ(mask, 0x1u);
}

// A frame made with rasterizing off (a test's unread frame) holds no picture: its
// present succeeds and leaves the window as it was, and the next frame drawn with
// rasterizing on shows. (A window without alpha: the frame is copied onto it.)
TEST_F(DeviceTest, APresentWithRasterizingOffLeavesTheWindowsPictureAndTheNextFrameShows) {
  const auto shown = [] { return DeviceTestWindowPixel() & 0xFFFFFFu; };
  struct SRasterizingBack {
    ~SRasterizingBack() { Plat_SetRasterizing(true); }
  } rasterizingBack;
  CDeviceTestPlainWindow plain(&m_window);
  ASSERT_TRUE(plain.Made());
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF445566u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  EXPECT_EQ(shown(), 0x445566u);
  Plat_SetRasterizing(false);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF778899u, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  EXPECT_EQ(shown(), 0x445566u);
  Plat_SetRasterizing(true);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF778899u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  EXPECT_EQ(shown(), 0x778899u);
  EXPECT_EQ(Pixels()[0], 0xFF778899u);
}

TEST_F(DeviceTest, ClearKeepsToTheViewport) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);
  PLAT_VIEWPORT vp{8, 4, 16, 8, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetViewport(&vp), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF0000FFu, 0.0f, 0), PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[4 * 64 + 8], 0xFF0000FFu);
  EXPECT_EQ(p[11 * 64 + 23], 0xFF0000FFu);
  EXPECT_EQ(p[3 * 64 + 8], 0xFF000000u);
  EXPECT_EQ(p[12 * 64 + 23], 0xFF000000u);
  EXPECT_EQ(p[4 * 64 + 24], 0xFF000000u);
}

TEST_F(DeviceTest, WriteMasksDoNotLimitTheClear) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0x1), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x11223344u, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(Pixels()[100], 0x11223344u);
  uint32_t mask = 0;
  ASSERT_EQ(m_device->GetRenderState(PLAT_RS_COLORWRITEENABLE, &mask), PLAT_OK);
  EXPECT_EQ(mask, 0x1u);
}

TEST_F(DeviceTest, OnlyAChangedStateCostsAnOpenGLCall) {
  ASSERT_EQ(Create(), PLAT_OK);
  m_device->ResetCounters();
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL), PLAT_OK);
  SPlatDeviceCounters c = m_device->GetCounters();
  EXPECT_EQ(c.calls[PLAT_OP_SETRENDERSTATE], 1u);
  EXPECT_EQ(c.glCalls[PLAT_OP_SETRENDERSTATE], 1u);  // glDepthFunc alone
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL), PLAT_OK);
  c = m_device->GetCounters();
  EXPECT_EQ(c.calls[PLAT_OP_SETRENDERSTATE], 2u);
  EXPECT_EQ(c.glCalls[PLAT_OP_SETRENDERSTATE], 1u);
  // A state OpenGL does not hold (fog) is stored without any call.
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_FOGENABLE, 1), PLAT_OK);
  EXPECT_EQ(m_device->GetCounters().glCalls[PLAT_OP_SETRENDERSTATE], 1u);
  // A clear with unchanged masks leaves the state alone: clear values and the clear itself.
  m_device->ResetCounters();
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0.0f, 0), PLAT_OK);
  uint64_t first = m_device->GetCounters().glCalls[PLAT_OP_CLEAR];
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(m_device->GetCounters().glCalls[PLAT_OP_CLEAR] - first, 1u);  // glClear alone
}

TEST_F(DeviceTest, InvalidStatesAndScenesAreRefused) {
  ASSERT_EQ(Create(), PLAT_OK);
  EXPECT_EQ(m_device->SetRenderState(static_cast<PLAT_RENDERSTATETYPE>(PLAT_RS_SLOT_COUNT), 0), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->SetSamplerState(PLAT_MAX_SAMPLERS, PLAT_SAMP_MINFILTER, 0), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->EndScene(), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->BeginScene(), PLAT_OK);
  EXPECT_EQ(m_device->BeginScene(), PLAT_ERR_INVALIDCALL);
  PLAT_VIEWPORT tooBig{0, 0, 65, 48, 0.0f, 1.0f};
  EXPECT_EQ(m_device->SetViewport(&tooBig), PLAT_ERR_INVALIDCALL);
}

TEST_F(DeviceTest, DefaultStatesAreTheDocumentedOnes) {
  ASSERT_EQ(Create(), PLAT_OK);
  struct {
    PLAT_RENDERSTATETYPE state;
    uint32_t value;
  } const cases[] = {
      {PLAT_RS_ZENABLE, PLAT_ZB_TRUE},          {PLAT_RS_CULLMODE, PLAT_CULL_CCW},
      {PLAT_RS_ZFUNC, PLAT_CMP_LESSEQUAL},      {PLAT_RS_SRCBLEND, PLAT_BLEND_ONE},
      {PLAT_RS_DESTBLEND, PLAT_BLEND_ZERO},     {PLAT_RS_ALPHABLENDENABLE, 0},
      {PLAT_RS_CLIPPING, 1},                    {PLAT_RS_LIGHTING, 1},
      {PLAT_RS_COLORWRITEENABLE, 0xF},          {PLAT_RS_STENCILMASK, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    uint32_t v = 0;
    ASSERT_EQ(m_device->GetRenderState(c.state, &v), PLAT_OK);
    EXPECT_EQ(v, c.value) << "state " << c.state;
  }
  uint32_t v = 0;
  ASSERT_EQ(m_device->GetSamplerState(0, PLAT_SAMP_MINFILTER, &v), PLAT_OK);
  EXPECT_EQ(v, PLAT_TEXF_POINT);
  ASSERT_EQ(m_device->GetTextureStageState(0, PLAT_TSS_COLOROP, &v), PLAT_OK);
  EXPECT_EQ(v, PLAT_TOP_MODULATE);
  ASSERT_EQ(m_device->GetTextureStageState(1, PLAT_TSS_COLOROP, &v), PLAT_OK);
  EXPECT_EQ(v, PLAT_TOP_DISABLE);
}

// A default-pool object for the loss tests.
class CTestResource : public CPlatResource {
 public:
  explicit CTestResource(CPlatDevice* device) : CPlatResource(device, PLAT_POOL_DEFAULT) {}
};

TEST_F(DeviceTest, ForcedLossWaitsForResetAndResetNeedsTheDefaultPoolEmpty) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATER), PLAT_OK);
  m_device->ForceDeviceLost();
  EXPECT_EQ(m_device->TestCooperativeLevel(), PLAT_OK);  // lost only when presenting
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_ERR_DEVICELOST);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_ERR_DEVICELOST);
  EXPECT_EQ(m_device->TestCooperativeLevel(), PLAT_ERR_DEVICENOTRESET);

  auto* resource = new CTestResource(m_device);
  PLAT_PRESENT_PARAMETERS params = m_params;
  EXPECT_EQ(m_device->Reset(&params), PLAT_ERR_INVALIDCALL);
  resource->Release();
  ASSERT_EQ(m_device->Reset(&params), PLAT_OK);
  EXPECT_EQ(params, m_params);
  EXPECT_EQ(m_device->TestCooperativeLevel(), PLAT_OK);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
  uint32_t v = 0;
  ASSERT_EQ(m_device->GetRenderState(PLAT_RS_ZFUNC, &v), PLAT_OK);
  EXPECT_EQ(v, PLAT_CMP_LESSEQUAL);  // a reset brings back the defaults
}

TEST_F(DeviceTest, ResetTakesANewBackBufferSize) {
  ASSERT_EQ(Create(), PLAT_OK);
  PLAT_PRESENT_PARAMETERS params = m_params;
  params.BackBufferWidth = 32;
  params.BackBufferHeight = 16;
  ASSERT_EQ(m_device->Reset(&params), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF123456u, 0.0f, 0), PLAT_OK);
  std::vector<uint32_t> p;
  unsigned w = 0, h = 0;
  ASSERT_EQ(m_device->ReadBackBuffer(&p, &w, &h), PLAT_OK);
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 16u);
  EXPECT_EQ(p.back(), 0xFF123456u);
}

// The window grown, as a player's resize or a full-screen mode makes it, and the
// device reset to its size: a clear fills the whole new back buffer, not only the
// part the window's first surface had.
TEST_F(DeviceTest, AGrownWindowsResetBackBufferIsDrawnWhole) {
  ASSERT_EQ(Create(), PLAT_OK);
  ASSERT_TRUE(Plat_MoveWindow(m_window, 0, 0, 96, 72));
  PLAT_RECT client{};
  ASSERT_TRUE(Plat_GetClientRect(m_window, &client));
  PLAT_PRESENT_PARAMETERS params = m_params;
  params.BackBufferWidth = static_cast<unsigned>(client.right - client.left);
  params.BackBufferHeight = static_cast<unsigned>(client.bottom - client.top);
  ASSERT_GT(params.BackBufferWidth, 64u);
  ASSERT_GT(params.BackBufferHeight, 48u);
  ASSERT_EQ(m_device->Reset(&params), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF123456u, 0.0f, 0), PLAT_OK);
  std::vector<uint32_t> p;
  unsigned w = 0, h = 0;
  ASSERT_EQ(m_device->ReadBackBuffer(&p, &w, &h), PLAT_OK);
  ASSERT_EQ(w, params.BackBufferWidth);
  ASSERT_EQ(h, params.BackBufferHeight);
  const size_t cleared = static_cast<size_t>(std::count(p.begin(), p.end(), 0xFF123456u));
  EXPECT_EQ(cleared, p.size()) << "the top-left pixel " << std::hex << p[0] << ", the bottom-right " << p.back();
}

TEST_F(DeviceTest, MultisampledBackBufferReadsBackResolved) {
  ASSERT_EQ(Create(PLAT_MULTISAMPLE_2_SAMPLES), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF336699u, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(Pixels()[64 * 48 - 1], 0xFF336699u);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), PLAT_OK);
}

TEST_F(DeviceTest, MultisampleCountBeyondTheDriverIsNotAvailable) {
  EXPECT_EQ(Create(PLAT_MULTISAMPLE_16_SAMPLES), PLAT_ERR_NOTAVAILABLE);
  EXPECT_EQ(m_device, nullptr);
}

TEST_F(DeviceTest, SecondThreadDrawsThroughItsOwnContextWithTheDeviceState) {
  ASSERT_EQ(Create(), PLAT_OK);
  PLAT_VIEWPORT vp{0, 0, 32, 48, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetViewport(&vp), PLAT_OK);
  bool syncedBefore = true, syncedAfter = false;
  PLAT_RESULT cleared = PLAT_ERR_INVALIDCALL;
  std::thread worker([&] {
    syncedBefore = m_device->IsContextInSync();
    cleared = m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFFABCDEFu, 0.0f, 0);
    syncedAfter = m_device->IsContextInSync();
  });
  worker.join();
  EXPECT_FALSE(syncedBefore);
  EXPECT_TRUE(syncedAfter);
  EXPECT_EQ(cleared, PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[0], 0xFFABCDEFu);
  EXPECT_EQ(p[31], 0xFFABCDEFu);
  EXPECT_NE(p[32], 0xFFABCDEFu);  // the viewport set on the main thread held
  // A later thread reuses the context the first one gave back.
  std::thread again([&] { cleared = m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000001u, 0.0f, 0); });
  again.join();
  EXPECT_EQ(cleared, PLAT_OK);
  EXPECT_EQ(Pixels()[0], 0xFF000001u);
}

// The main thread's context stays on the window from one present to the next; a
// second thread that presents gets the window once the main thread has made a call,
// and the main thread takes it back for good when that thread has ended.
TEST_F(DeviceTest, MainThreadKeepsTheWindowAndLendsItToASecondThread) {
  ASSERT_EQ(Create(), PLAT_OK);
  auto present = [&] { return m_device->Present(nullptr, nullptr, nullptr, nullptr); };
  std::shared_ptr<CPlatGLContexts> contexts = CPlatGLContexts::ForWindow(m_window);
  ASSERT_NE(contexts, nullptr);
  ASSERT_EQ(present(), PLAT_OK);
  EXPECT_TRUE(contexts->IsWindowHeld());
  contexts->ResetPresentCounts();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(present(), PLAT_OK);
  EXPECT_EQ(contexts->GetPresentCounts().shown, 3u);
  EXPECT_EQ(contexts->GetPresentCounts().switches, 0u);

  std::mutex lock;
  std::condition_variable changed;
  int stage = 0;  // 1: the worker holds a context; 2: the main thread made a call
  auto await = [&](int wanted) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return stage >= wanted; });
  };
  auto advance = [&](int to) {
    std::lock_guard<std::mutex> hold(lock);
    stage = to;
    changed.notify_all();
  };
  PLAT_RESULT presented = PLAT_ERR_INVALIDCALL;
  std::thread worker([&] {
    m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF204060u, 0.0f, 0);
    advance(1);
    await(2);
    presented = present();
  });
  await(1);
  EXPECT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_ZBUFFER, 0, 0.0f, 0), PLAT_OK);  // lets the window go
  EXPECT_FALSE(contexts->IsWindowHeld());
  contexts->ResetPresentCounts();
  advance(2);
  worker.join();
  EXPECT_EQ(presented, PLAT_OK);
  EXPECT_EQ(contexts->GetPresentCounts().shown, 1u);
  EXPECT_EQ(contexts->GetPresentCounts().switches, 1u);
  EXPECT_FALSE(contexts->IsWindowHeld());  // the worker's context went back to its own surface

  // Alone again: one switch onto the window, then none.
  contexts->ResetPresentCounts();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(present(), PLAT_OK);
  EXPECT_EQ(contexts->GetPresentCounts().shown, 3u);
  EXPECT_EQ(contexts->GetPresentCounts().switches, 1u);
  EXPECT_TRUE(contexts->IsWindowHeld());
  EXPECT_EQ(Pixels()[0], 0xFF204060u);
}

}  // namespace

namespace {

// The OpenGL state of the calling thread's context as the driver reports it: the
// settings by value, the bindings by whether they hold an object (names differ
// from one context to the next), the switches by whether they are on.
using SContextState = std::map<std::string, std::vector<double>>;

template <typename F>
F GLEntry(const char* name) {
  return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

SContextState ReadContextState() {
  auto getDoublev = GLEntry<PFNGLGETDOUBLEVPROC>("glGetDoublev");
  auto getIntegerv = GLEntry<PFNGLGETINTEGERVPROC>("glGetIntegerv");
  auto getIntegeri = GLEntry<PFNGLGETINTEGERI_VPROC>("glGetIntegeri_v");
  auto isEnabled = GLEntry<PFNGLISENABLEDPROC>("glIsEnabled");
  auto activeTexture = GLEntry<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
  auto getError = GLEntry<PFNGLGETERRORPROC>("glGetError");
  SContextState state;
  struct {
    const char* name;
    GLenum pname;
    int count;
  } const values[] = {
      {"viewport", GL_VIEWPORT, 4},
      {"scissor box", GL_SCISSOR_BOX, 4},
      {"depth range", GL_DEPTH_RANGE, 2},
      {"clear colour", GL_COLOR_CLEAR_VALUE, 4},
      {"clear depth", GL_DEPTH_CLEAR_VALUE, 1},
      {"clear stencil", GL_STENCIL_CLEAR_VALUE, 1},
      {"blend colour", GL_BLEND_COLOR, 4},
      {"blend source", GL_BLEND_SRC_RGB, 1},
      {"blend destination", GL_BLEND_DST_ALPHA, 1},
      {"blend equation", GL_BLEND_EQUATION_ALPHA, 1},
      {"colour mask", GL_COLOR_WRITEMASK, 4},
      {"depth function", GL_DEPTH_FUNC, 1},
      {"depth mask", GL_DEPTH_WRITEMASK, 1},
      {"cull face", GL_CULL_FACE_MODE, 1},
      {"front face", GL_FRONT_FACE, 1},
      {"stencil function", GL_STENCIL_BACK_FUNC, 1},
      {"stencil reference", GL_STENCIL_REF, 1},
      {"stencil value mask", GL_STENCIL_VALUE_MASK, 1},
      {"stencil fail", GL_STENCIL_BACK_FAIL, 1},
      {"stencil pass", GL_STENCIL_PASS_DEPTH_PASS, 1},
      {"stencil write mask", GL_STENCIL_BACK_WRITEMASK, 1},
      {"pack alignment", GL_PACK_ALIGNMENT, 1},
      {"unpack alignment", GL_UNPACK_ALIGNMENT, 1},
      {"pack row length", GL_PACK_ROW_LENGTH, 1},
      {"unpack row length", GL_UNPACK_ROW_LENGTH, 1},
      {"unpack skip rows", GL_UNPACK_SKIP_ROWS, 1},
      {"active texture", GL_ACTIVE_TEXTURE, 1},
      {"read buffer", GL_READ_BUFFER, 1},
      {"draw buffer", GL_DRAW_BUFFER, 1},
      {"clip origin", GL_CLIP_ORIGIN, 1},
      {"clip depth mode", GL_CLIP_DEPTH_MODE, 1},
  };
  for (const auto& v : values) {
    std::vector<double> got(static_cast<size_t>(v.count), -1.0);
    getDoublev(v.pname, got.data());
    state[v.name] = got;
  }
  struct {
    const char* name;
    GLenum pname;
  } const bindings[] = {
      {"program", GL_CURRENT_PROGRAM},
      {"array buffer", GL_ARRAY_BUFFER_BINDING},
      {"uniform buffer", GL_UNIFORM_BUFFER_BINDING},
      {"pixel pack buffer", GL_PIXEL_PACK_BUFFER_BINDING},
      {"pixel unpack buffer", GL_PIXEL_UNPACK_BUFFER_BINDING},
      {"renderbuffer", GL_RENDERBUFFER_BINDING},
      {"vertex array", GL_VERTEX_ARRAY_BINDING},
      {"draw framebuffer", GL_DRAW_FRAMEBUFFER_BINDING},
      {"read framebuffer", GL_READ_FRAMEBUFFER_BINDING},
  };
  for (const auto& b : bindings) {
    GLint name = -1;
    getIntegerv(b.pname, &name);
    state[b.name] = {name != 0 ? 1.0 : 0.0};
  }
  GLint active = GL_TEXTURE0;
  getIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (GLuint unit = 0; unit < 4; ++unit) {
    GLint texture = -1, sampler = -1, block = -1;
    activeTexture(GL_TEXTURE0 + unit);
    getIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    getIntegerv(GL_SAMPLER_BINDING, &sampler);
    getIntegeri(GL_UNIFORM_BUFFER_BINDING, unit, &block);
    const std::string n = std::to_string(unit);
    state["texture on unit " + n] = {texture != 0 ? 1.0 : 0.0};
    state["sampler on unit " + n] = {sampler != 0 ? 1.0 : 0.0};
    state["uniform block " + n] = {block != 0 ? 1.0 : 0.0};
  }
  activeTexture(static_cast<GLenum>(active));
  struct {
    const char* name;
    GLenum cap;
  } const switches[] = {
      {"culling", GL_CULL_FACE},       {"depth test", GL_DEPTH_TEST},
      {"blending", GL_BLEND},          {"stencil test", GL_STENCIL_TEST},
      {"scissor test", GL_SCISSOR_TEST}, {"clip distance 0", GL_CLIP_DISTANCE0},
      {"clip distance 1", GL_CLIP_DISTANCE1}, {"polygon offset", GL_POLYGON_OFFSET_FILL},
      {"dither", GL_DITHER},           {"multisample", GL_MULTISAMPLE},
      {"alpha to coverage", GL_SAMPLE_ALPHA_TO_COVERAGE}, {"primitive restart", GL_PRIMITIVE_RESTART},
      {"depth clamp", GL_DEPTH_CLAMP}, {"sRGB writes", GL_FRAMEBUFFER_SRGB},
      {"logic op", GL_COLOR_LOGIC_OP}, {"seamless cube maps", GL_TEXTURE_CUBE_MAP_SEAMLESS},
  };
  for (const auto& s : switches)
    state[s.name] = {isEnabled(s.cap) ? 1.0 : 0.0};
  while (getError() != GL_NO_ERROR) {
  }
  return state;
}

// Shared objects the disturbance below makes, deleted when the test ends (its
// framebuffer and vertex array belong to their context alone).
struct SStrayObjects {
  GLuint textures[4] = {};
  GLuint samplers[4] = {};
  GLuint buffer = 0;
  GLuint renderbuffer = 0;
  ~SStrayObjects() {
    // Deleted from whichever context is current; the names are the share group's.
    if (!SDL_GL_GetCurrentContext())
      return;
    GLEntry<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(4, textures);
    GLEntry<PFNGLDELETESAMPLERSPROC>("glDeleteSamplers")(4, samplers);
    GLEntry<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers")(1, &buffer);
    GLEntry<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers")(1, &renderbuffer);
  }
};

// Leaves the calling thread's context as far from a new one's state as the
// device layer's entry points could take it: every switch flipped, every setting
// changed, objects bound everywhere.
void DisturbContextState(SStrayObjects* objects) {
  auto enable = GLEntry<PFNGLENABLEPROC>("glEnable");
  auto disable = GLEntry<PFNGLDISABLEPROC>("glDisable");
  for (GLenum cap : {GL_CULL_FACE, GL_DEPTH_TEST, GL_BLEND, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CLIP_DISTANCE0,
                     GL_CLIP_DISTANCE1, GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_PRIMITIVE_RESTART,
                     GL_DEPTH_CLAMP, GL_FRAMEBUFFER_SRGB, GL_COLOR_LOGIC_OP, GL_TEXTURE_CUBE_MAP_SEAMLESS})
    enable(cap);
  disable(GL_DITHER);
  disable(GL_MULTISAMPLE);
  GLEntry<PFNGLVIEWPORTPROC>("glViewport")(3, 4, 5, 6);
  GLEntry<PFNGLSCISSORPROC>("glScissor")(1, 2, 3, 4);
  GLEntry<PFNGLDEPTHRANGEPROC>("glDepthRange")(0.25, 0.5);
  GLEntry<PFNGLCLEARCOLORPROC>("glClearColor")(0.5f, 0.25f, 0.125f, 1.0f);
  GLEntry<PFNGLCLEARDEPTHPROC>("glClearDepth")(0.5);
  GLEntry<PFNGLCLEARSTENCILPROC>("glClearStencil")(7);
  GLEntry<PFNGLBLENDCOLORPROC>("glBlendColor")(1.0f, 0.5f, 0.25f, 0.125f);
  GLEntry<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparate")(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                                                             GL_ONE_MINUS_DST_ALPHA);
  GLEntry<PFNGLBLENDEQUATIONSEPARATEPROC>("glBlendEquationSeparate")(GL_FUNC_SUBTRACT, GL_MAX);
  GLEntry<PFNGLCOLORMASKPROC>("glColorMask")(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
  GLEntry<PFNGLDEPTHFUNCPROC>("glDepthFunc")(GL_GREATER);
  GLEntry<PFNGLDEPTHMASKPROC>("glDepthMask")(GL_FALSE);
  GLEntry<PFNGLCULLFACEPROC>("glCullFace")(GL_FRONT);
  GLEntry<PFNGLFRONTFACEPROC>("glFrontFace")(GL_CW);
  GLEntry<PFNGLSTENCILFUNCSEPARATEPROC>("glStencilFuncSeparate")(GL_FRONT_AND_BACK, GL_EQUAL, 3, 0x0F);
  GLEntry<PFNGLSTENCILOPSEPARATEPROC>("glStencilOpSeparate")(GL_FRONT_AND_BACK, GL_INCR, GL_DECR, GL_INVERT);
  GLEntry<PFNGLSTENCILMASKPROC>("glStencilMask")(0x3C);
  auto pixelStore = GLEntry<PFNGLPIXELSTOREIPROC>("glPixelStorei");
  pixelStore(GL_PACK_ALIGNMENT, 1);
  pixelStore(GL_UNPACK_ALIGNMENT, 8);
  pixelStore(GL_PACK_ROW_LENGTH, 9);
  pixelStore(GL_UNPACK_ROW_LENGTH, 11);
  pixelStore(GL_UNPACK_SKIP_ROWS, 2);
  GLEntry<PFNGLREADBUFFERPROC>("glReadBuffer")(GL_NONE);
  GLEntry<PFNGLDRAWBUFFERPROC>("glDrawBuffer")(GL_NONE);
  if (auto clipControl = GLEntry<PFNGLCLIPCONTROLPROC>("glClipControl"))
    clipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  auto activeTexture = GLEntry<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
  auto bindTexture = GLEntry<PFNGLBINDTEXTUREPROC>("glBindTexture");
  auto bindSampler = GLEntry<PFNGLBINDSAMPLERPROC>("glBindSampler");
  GLEntry<PFNGLGENTEXTURESPROC>("glGenTextures")(4, objects->textures);
  GLEntry<PFNGLGENSAMPLERSPROC>("glGenSamplers")(4, objects->samplers);
  GLEntry<PFNGLGENBUFFERSPROC>("glGenBuffers")(1, &objects->buffer);
  auto bindBuffer = GLEntry<PFNGLBINDBUFFERPROC>("glBindBuffer");
  auto bindBufferBase = GLEntry<PFNGLBINDBUFFERBASEPROC>("glBindBufferBase");
  for (GLuint unit = 0; unit < 4; ++unit) {
    activeTexture(GL_TEXTURE0 + unit);
    bindTexture(GL_TEXTURE_2D, objects->textures[unit]);
    bindSampler(unit, objects->samplers[unit]);
    bindBufferBase(GL_UNIFORM_BUFFER, unit, objects->buffer);
  }
  for (GLenum target : {GL_ARRAY_BUFFER, GL_UNIFORM_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER})
    bindBuffer(target, objects->buffer);
  GLEntry<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")(1, &objects->renderbuffer);
  GLEntry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, objects->renderbuffer);
  GLuint framebuffer = 0;
  GLEntry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
  GLEntry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
  GLuint vertexArray = 0;
  GLEntry<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &vertexArray);
  GLEntry<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray")(vertexArray);
  activeTexture(GL_TEXTURE2);
}

}  // namespace

// A set of contexts that goes is kept for the next device of the process; that
// device must find the main thread's context as a new one would be, whatever the
// last device left on it. A context another thread drew with is not kept: the
// next device's second thread gets a new one.
TEST_F(DeviceTest, ADeviceOnKeptContextsFindsThemAsNewOnes) {
  CPlatGLContexts::DropIdleContexts();
  // One round: a device and a second thread that draws through it; `disturb`
  // then leaves the main thread's context far from new and lets the device go.
  auto round = [&](bool disturb, SStrayObjects* objects, SContextState* main, SContextState* second) {
    ASSERT_EQ(Create(), PLAT_OK);
    *main = ReadContextState();
    std::thread worker([&] {
      ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF102030u, 0.0f, 0), PLAT_OK);
      *second = ReadContextState();
    });
    worker.join();
    if (disturb)
      DisturbContextState(objects);
  };
  SStrayObjects first, second;
  SContextState newMain, newSecond;
  round(true, &first, &newMain, &newSecond);
  ASSERT_EQ(CPlatGLContexts::IdleContextCount(), 0);
  m_device->Release();
  m_device = nullptr;
  m_d3d->Release();
  m_d3d = nullptr;
  Plat_DestroyWindow(m_window);
  EXPECT_EQ(CPlatGLContexts::IdleContextCount(), 1);

  m_window = Plat_CreateWindow("DeviceTestWindow", "device test", PLAT_WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr);
  ASSERT_NE(m_window, nullptr);
  m_d3d = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
  ASSERT_NE(m_d3d, nullptr);
  SContextState keptMain, keptSecond;
  round(false, &second, &keptMain, &keptSecond);
  EXPECT_EQ(CPlatGLContexts::IdleContextCount(), 0);  // the kept context was taken
  for (const auto& [name, value] : newMain)
    EXPECT_EQ(keptMain[name], value) << "main thread's context: " << name;
  for (const auto& [name, value] : newSecond)
    EXPECT_EQ(keptSecond[name], value) << "second thread's context: " << name;
  // The device draws on the kept context as on a new one.
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF405060u, 0.0f, 0), PLAT_OK);
  EXPECT_EQ(Pixels()[0], 0xFF405060u);
}
