// The frame pair on a real device: a frame clears and presents, the states of a
// frame are set, a frame cannot open twice or finish unopened, and a device lost
// at present is reset with the same present parameters while every registered
// resource is released before the reset and made again after it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/d3d/PlatResource.h"
#include "platform/win/PlatTime.h"
#include "support/EngineSession.h"
#include "support/TestSleeps.h"

namespace {

std::vector<uint32_t> BackBuffer() {
  std::vector<uint32_t> pixels;
  EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, nullptr, nullptr), PLAT_OK);
  return pixels;
}

TEST(EngineStart, OpensTheQuillwindWindowWithAWindowedDevice) {
  CEngineSession session;
  EXPECT_TRUE(g_bEngineReady);
  EXPECT_STREQ(Plat_GetClassName(g_Engine.hWnd), "Quillwind");
  char title[64];
  Plat_GetWindowText(g_Engine.hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Quillwind");
  EXPECT_EQ(g_Engine.rcClient.right - g_Engine.rcClient.left, 800);
  EXPECT_EQ(g_Engine.rcClient.bottom - g_Engine.rcClient.top, 600);
  EXPECT_EQ(g_Engine.hFocusWindow, g_Engine.hWnd);
  EXPECT_EQ(g_Engine.dwWindowedStyle, PLAT_WS_OVERLAPPEDWINDOW | PLAT_WS_VISIBLE);
  ASSERT_NE(g_Engine.pDevice, nullptr);
  EXPECT_TRUE(g_Engine.bWindowed);
  const PLAT_PRESENT_PARAMETERS& pp = g_Engine.PresentParams;
  EXPECT_EQ(pp.BackBufferWidth, 800u);
  EXPECT_EQ(pp.BackBufferHeight, 600u);
  EXPECT_EQ(pp.BackBufferFormat, PLAT_FMT_A8R8G8B8);
  EXPECT_EQ(pp.AutoDepthStencilFormat, PLAT_FMT_D24S8);
  EXPECT_EQ(pp.PresentationInterval, PLAT_PRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(g_iScreenWidth, 800);
  EXPECT_EQ(g_iScreenHeight, 600);
  EXPECT_EQ(g_bTimerRunning, 1);  // activated when shown
}

TEST(EngineStart, MultisampleCountStepsDownToWhatTheDriverHas) {
  CEngineSession session(8);
  ASSERT_NE(g_Engine.pDevice, nullptr);
  // The driver offers at most 4 samples here (llvmpipe); 8 down to 5 fail first.
  PLAT_MULTISAMPLE_TYPE got = g_Engine.PresentParams.MultiSampleType;
  EXPECT_GE(got, PLAT_MULTISAMPLE_2_SAMPLES);
  EXPECT_LE(got, PLAT_MULTISAMPLE_8_SAMPLES);
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(BackBuffer()[0], 0u);
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
}

TEST(EngineFrame, FrameClearsSetsTheFrameStatesAndPresents) {
  CEngineSession session;
  CPlatDevice* device = g_Engine.pDevice;
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  device->ResetCounters();
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_TRUE(g_bFrameStarted);
  EXPECT_TRUE(device->IsInScene());
  std::vector<uint32_t> pixels = BackBuffer();
  EXPECT_EQ(pixels.front(), 0x00000000u);  // transparent black
  EXPECT_EQ(pixels.back(), 0x00000000u);
  struct {
    PLAT_RENDERSTATETYPE state;
    uint32_t value;
  } const states[] = {
      {PLAT_RS_CULLMODE, PLAT_CULL_NONE},         {PLAT_RS_ZENABLE, PLAT_ZB_TRUE},
      {PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL},     {PLAT_RS_CLIPPING, 1},
      {PLAT_RS_ALPHABLENDENABLE, 1},              {PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA},
      {PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA},
  };
  for (const auto& s : states) {
    uint32_t v = 0;
    device->GetRenderState(s.state, &v);
    EXPECT_EQ(v, s.value) << "state " << s.state;
  }
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
  EXPECT_FALSE(g_bFrameStarted);
  SPlatDeviceCounters c = device->GetCounters();
  EXPECT_EQ(c.calls[PLAT_OP_BEGINSCENE], 1u);
  EXPECT_EQ(c.calls[PLAT_OP_CLEAR], 1u);
  EXPECT_EQ(c.calls[PLAT_OP_ENDSCENE], 1u);
  EXPECT_EQ(c.calls[PLAT_OP_PRESENT], 1u);

  // The next frame sets the same states again: no OpenGL call for any of them.
  device->ResetCounters();
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(device->GetCounters().calls[PLAT_OP_SETRENDERSTATE], 7u);
  EXPECT_EQ(device->GetCounters().glCalls[PLAT_OP_SETRENDERSTATE], 0u);
  Ostrel_FrameFinish();
}

// An engine session on an injected millisecond clock whose sleeps move it, and
// the sleeps taken; the real clock again when it goes.
struct SPacedClock {
  explicit SPacedClock(uint32_t start) : now(start) {
    Plat_SetMillisecondSource([this] { return now; });
    Plat_SetSleepHandler([this](uint32_t ms) {
      sleeps.push_back(ms);
      now += ms;
    });
  }
  ~SPacedClock() {
    QwUseTestSleeps();
    Plat_SetMillisecondSource({});
  }
  CEngineSession session;
  uint32_t now;
  std::vector<uint32_t> sleeps;
};

// Pacing on an injected clock whose sleeps move it: frames of 2 ms of work keep
// to 60 a second, a 30 ms frame is not delayed, and a frame after it is paced
// from its own start.
TEST(EngineFrame, PacingKeepsToSixtyFramesASecond) {
  SPacedClock clock(5000);
  uint32_t& now = clock.now;
  std::vector<uint32_t>& sleeps = clock.sleeps;
  auto frame = [&](uint32_t work) {
    ASSERT_TRUE(Ostrel_FrameStart());
    now += work;
    EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
  };
  Ostrel_SetFramePacing(true);
  const uint32_t start = now;
  for (int i = 0; i < 10; ++i)
    frame(2);
  EXPECT_EQ(now - start, 167u);  // 10/60 s in whole milliseconds
  EXPECT_EQ(sleeps.size(), 10u);
  for (uint32_t ms : sleeps) {
    EXPECT_GE(ms, 14u);
    EXPECT_LE(ms, 15u);
  }
  // A full second of frames stays on 60 a second across the count's restart.
  for (int i = 0; i < 60; ++i)
    frame(2);
  EXPECT_EQ(now - start, 1167u);

  sleeps.clear();
  frame(30);
  EXPECT_TRUE(sleeps.empty());
  const uint32_t late = now;
  frame(2);
  EXPECT_EQ(now - late, 17u);

  Ostrel_SetFramePacing(false);
  sleeps.clear();
  frame(2);
  EXPECT_TRUE(sleeps.empty());
}

// Pacing switched off frees the main thread's frames only: frames finished on
// another thread (the loading screen's) keep to 60 a second, or that thread would
// redraw without pause and hold the device from the load on the main thread.
TEST(EngineFrame, PacingOffLeavesOtherThreadsPaced) {
  SPacedClock clock(5000);
  uint32_t& now = clock.now;
  std::vector<uint32_t>& sleeps = clock.sleeps;
  Ostrel_SetFramePacing(false);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      now += 2;
      Ostrel_PaceFrame();
    }
  };
  frames(3);
  EXPECT_TRUE(sleeps.empty()) << "the main thread's frames are unpaced";
  const uint32_t start = now;
  std::thread loader([&] { frames(6); });
  loader.join();
  EXPECT_EQ(sleeps.size(), 6u);
  EXPECT_EQ(now - start, 102u);  // its first frame's 2 ms, then six frames at 60 a second
  sleeps.clear();
  frames(3);
  EXPECT_TRUE(sleeps.empty());
}

// A clock that goes back (another millisecond source) costs no frame more than a
// frame's wait: the frame after it is paced from its own start.
TEST(EngineFrame, PacingAfterTheClockWentBackWaitsAtMostAFrame) {
  SPacedClock clock(5'000'000);
  uint32_t& now = clock.now;
  std::vector<uint32_t>& sleeps = clock.sleeps;
  Ostrel_SetFramePacing(true);
  for (const uint32_t restart : {5'000'000u, 100u, 4'000'000u}) {
    now = restart;
    for (int i = 0; i < 3; ++i) {
      now += 2;
      Ostrel_PaceFrame();
    }
  }
  ASSERT_FALSE(sleeps.empty());
  for (uint32_t ms : sleeps)
    EXPECT_LE(ms, 17u);
  Ostrel_SetFramePacing(false);
}

TEST(EngineFrame, SecondStartWithoutFinishReturnsFalseAndKeepsTheFrame) {
  CEngineSession session;
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_FALSE(Ostrel_FrameStart());
  EXPECT_TRUE(g_bFrameStarted);
  EXPECT_TRUE(g_Engine.pDevice->IsInScene());
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
}

TEST(EngineFrame, FinishWithoutStartIsFatal) {
  g_bFrameStarted = false;
  EXPECT_EXIT(Ostrel_FrameFinish(), testing::ExitedWithCode(1),
              "Ostrel_src.Ostrel:298> Ostrel_FrameFinish call without Ostrel_FrameStart");
}

TEST(EngineFrame, AfterQuitTheWaitingFrameStartGivesUp) {
  CEngineSession session;
  Plat_PostQuitMessage(0);
  Ostrel_PauseTimer();  // as if the window were inactive
  EXPECT_FALSE(Ostrel_FrameStart());
  EXPECT_TRUE(g_bQuit);
  EXPECT_FALSE(Ostrel_PumpMessages());
  EXPECT_FALSE(g_bFrameStarted);
  Ostrel_ResumeTimer();
}

TEST(EngineFrame, FrameRateTitleEverySixteenFramesButNotWhileLoading) {
  CEngineSession session;
  g_bShowFps = true;
  char title[64];
  for (int frame = 1; frame <= 15; ++frame) {
    ASSERT_TRUE(Ostrel_FrameStart());
    Ostrel_FrameFinish();
  }
  Plat_GetWindowText(g_Engine.hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Quillwind");
  ASSERT_TRUE(Ostrel_FrameStart());
  Ostrel_FrameFinish();
  Plat_GetWindowText(g_Engine.hWnd, title, sizeof title);
  EXPECT_NE(std::string(title).find(" fps"), std::string::npos) << title;

  Plat_SetWindowText(g_Engine.hWnd, "Quillwind");
  g_pLoadScreen = reinterpret_cast<CLoadScreen*>(&title);  // any loading screen
  for (int frame = 1; frame <= 16; ++frame) {
    ASSERT_TRUE(Ostrel_FrameStart());
    Ostrel_FrameFinish();
  }
  g_pLoadScreen = nullptr;
  Plat_GetWindowText(g_Engine.hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Quillwind");
  g_bShowFps = false;
}

// A device object of the default pool, as textures and buffers will hold; the
// device refuses a reset while one exists.
class CDefaultPoolObject : public CPlatResource {
 public:
  explicit CDefaultPoolObject(CPlatDevice* device) : CPlatResource(device, PLAT_POOL_DEFAULT) {}
};

// A registered resource that keeps a default-pool object and logs what happens to it.
class CLoggingResource : public CResourceFrom<CDefaultPoolObject*, 1> {
 public:
  explicit CLoggingResource(std::vector<std::string>* log, const char* name) : m_pLog(log), m_name(name) {
    Restore();
  }
  ~CLoggingResource() override { Release(); }
  void Release() override {
    if (m_pObject) {
      m_pObject->Release();
      m_pObject = nullptr;
      m_pLog->push_back(m_name + " released");
    }
  }
  void Restore() override {
    m_pObject = new CDefaultPoolObject(g_Engine.pDevice);
    m_pLog->push_back(m_name + " restored");
  }

 private:
  std::vector<std::string>* m_pLog;
  std::string m_name;
};

TEST(EngineFrame, DeviceLostAtPresentIsResetAroundTheResources) {
  std::vector<std::string> log;  // outlives the session, whose shut-down releases the rest
  CEngineSession session;
  auto* first = new CLoggingResource(&log, "a");
  g_pDeviceResources->Add(first);
  g_pDeviceResources->Add(new CLoggingResource(&log, "b"));
  log.clear();
  const PLAT_PRESENT_PARAMETERS before = g_Engine.PresentParams;
  CPlatDevice* device = g_Engine.pDevice;

  ASSERT_TRUE(Ostrel_FrameStart());
  device->ForceDeviceLost();
  device->ResetCounters();
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_ERR_DEVICELOST);
  // The registry is in list order, newest first; all released before, all made after.
  EXPECT_EQ(log, (std::vector<std::string>{"b released", "a released", "b restored", "a restored"}));
  EXPECT_EQ(device->GetCounters().calls[PLAT_OP_RESET], 1u);
  EXPECT_EQ(device->GetPresentParameters(), before);
  EXPECT_EQ(g_Engine.PresentParams, before);
  EXPECT_EQ(device->TestCooperativeLevel(), PLAT_OK);
  EXPECT_EQ(g_iTimerPauseCount, 0);

  // The next frame presents again.
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);

  // Resources go before the device does; the registry deletes the rest at shut-down.
  g_pDeviceResources->Delete(first);
  EXPECT_EQ(g_pDeviceResources->GetCount(), 1);
}

TEST(EngineFrame, LoadingThreadRunsFramesAndRecoversTheDevice) {
  std::vector<std::string> log;
  CEngineSession session;
  g_pDeviceResources->Add(new CLoggingResource(&log, "font"));
  log.clear();
  std::vector<PLAT_RESULT> results;
  std::thread loader([&] {
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 1)
        g_Engine.pDevice->ForceDeviceLost();
      if (Ostrel_FrameStart())
        results.push_back(Ostrel_FrameFinish());
    }
  });
  loader.join();
  EXPECT_EQ(results, (std::vector<PLAT_RESULT>{PLAT_OK, PLAT_ERR_DEVICELOST, PLAT_OK}));
  EXPECT_EQ(log, (std::vector<std::string>{"font released", "font restored"}));
  // The main thread goes on with the recovered device.
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(BackBuffer()[0], 0u);
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
}

TEST(EngineFrame, SizeCheckResetsTheDeviceOnlyWhileTheTimerRuns) {
  CEngineSession session;
  Ostrel_PauseTimer();
  Plat_MoveWindow(g_Engine.hWnd, 0, 0, 640, 400);
  Ostrel_CheckWindowSize();
  Ostrel_ResumeTimer();
  EXPECT_EQ(g_iScreenWidth, 640);
  EXPECT_EQ(g_iScreenHeight, 400);
  EXPECT_EQ(g_Engine.PresentParams.BackBufferWidth, 800u);  // kept, stretched when shown

  Plat_MoveWindow(g_Engine.hWnd, 0, 0, 320, 240);
  Ostrel_CheckWindowSize();
  EXPECT_EQ(g_Engine.PresentParams.BackBufferWidth, 320u);
  EXPECT_EQ(g_Engine.PresentParams.BackBufferHeight, 240u);
  unsigned w = 0, h = 0;
  std::vector<uint32_t> pixels;
  g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h);
  EXPECT_EQ(w, 320u);
  EXPECT_EQ(h, 240u);
}

}  // namespace
