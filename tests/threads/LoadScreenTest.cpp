// The loading-screen thread: CThread's start and stop protocol, the progress
// steps, and a loading screen drawing frames on its own thread while the main
// thread loads scene files, with a device reset forced from the loading thread in
// the middle; afterwards every resource is back and the scene draws. This program
// also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/win/PlatThread.h"
#include "platform/win/PlatTime.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"

namespace {

// A message of the application's own range (WM_USER + 7).
constexpr unsigned kTestMessage = 0x0400 + 7;

// A thread that counts its steps, each taking a few milliseconds.
class CCountingThread : public CThread {
 public:
  CCountingThread() : CThread(4096) {}
  ~CCountingThread() override { Stop(); }
  bool Step() override {
    ++m_iSteps;
    Plat_Sleep(5);
    return m_iSteps < m_iLimit;
  }
  std::atomic<int> m_iSteps{0};
  std::atomic<int> m_iLimit{1 << 30};
};

TEST(Thread, StartWaitsUntilRunningAndStopJoinsAfterTheCurrentStep) {
  CCountingThread thread;
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_FALSE(thread.IsRunning());
  thread.Stop();  // never started: returns at once
  thread.SetName("loader");
  EXPECT_STREQ(thread.GetName(), "loader");
  thread.SetPriority(PLAT_THREAD_PRIORITY_LOWEST);
  thread.Start();
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_FALSE(thread.IsFinished());
  EXPECT_EQ(thread.GetPriority(), -2);
  EXPECT_EQ(thread.GetStackSize(), 4096);
  Plat_Sleep(30);
  thread.Stop();
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_FALSE(thread.IsRunning());
  const int steps = thread.m_iSteps;
  EXPECT_GE(steps, 1);
  Plat_Sleep(20);
  EXPECT_EQ(thread.m_iSteps, steps);  // no step after the stop

  // A step that ends the loop finishes the thread by itself; a new start makes a new thread.
  thread.m_iSteps = 0;
  thread.m_iLimit = 3;
  thread.Start();
  while (!thread.IsFinished())
    Plat_Sleep(5);
  EXPECT_EQ(thread.m_iSteps, 3);
  thread.Stop();
}

// A loading screen whose picture is a green bar as wide as the progress; it reads
// the bar back from the frame it drew, and can lose the device at a given frame.
class CBarScreen : public CLoadScreen {
 public:
  void Draw() override {
    CPlatDevice* device = g_Engine.pDevice;
    const float progress = m_fProgress;
    const int width = static_cast<int>(progress * 800.0f + 0.5f);
    if (width > 0) {
      PLAT_RECT bar{0, 0, width, 600};
      device->Clear(1, &bar, PLAT_CLEAR_TARGET, 0xFF00FF00u, 0.0f, 0);
    }
    std::vector<uint32_t> pixels;
    device->ReadBackBuffer(&pixels, nullptr, nullptr);
    int green = 0;
    for (int x = 0; x < 800 && !pixels.empty(); ++x)
      green += pixels[300 * 800 + x] == 0xFF00FF00u;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_drawn.push_back({progress, green, width, Plat_IsMainThread()});
    }
    if (m_iFramesDrawn == m_iLoseDeviceAt)
      device->ForceDeviceLost();
  }
  struct SFrame {
    float progress;
    int green, width;
    bool onMainThread;
  };
  std::vector<SFrame> Frames() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_drawn;
  }
  std::atomic<int> m_iLoseDeviceAt{-1};

 private:
  std::mutex m_lock;
  std::vector<SFrame> m_drawn;
};

// The engine in a game folder with the managers a mode's load uses.
class LoadScreen : public testing::Test {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    m_session = std::make_unique<CEngineSession>();
    ASSERT_NE(g_Engine.pDevice, nullptr);
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("Textures\\");
    m_materials = std::make_unique<CShaderManager>("Materials\\");
    m_materials->SetFolderInKey(true);
    g_pShaderManager = m_materials.get();
    SArgbImage texture{4, 4, std::vector<uint32_t>(16, kTexel)};
    m_dir.Write("QW_BigFile/Textures/ground.bmp", WriteBmp(texture, BMP_RGB24, false));
    m_dir.Write("QW_BigFile/Materials/Ground.mat", WriteMat(MatTextured("Texture1", "ground.bmp")));
  }
  void TearDown() override {
    EndLoadScreen();
    m_materials.reset();
    g_pShaderManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    m_session.reset();
    m_cwd.reset();
  }

  // A scene of `batches` quads of 40 x 40 side by side (one chunk each), covering
  // x 0..40 batches, y 0..40, with a grid of `columns` columns.
  void WriteScene(const char* name, int batches, int columns) {
    SBscScene s;
    for (int i = 0; i < batches; ++i) {
      SBscChunk chunk;
      SBscBatch quad;
      quad.material = "Ground";
      SBscVertex a, b, c, d;
      a.x = d.x = 40.0f * i;
      b.x = c.x = 40.0f * (i + 1);
      a.y = b.y = 0;
      c.y = d.y = 40;
      BscAddQuad(quad, a, b, c, d);
      chunk.batches = {quad};
      s.chunks.push_back(chunk);
    }
    BscFrameFor(s, 0, 0, -1, 40.0f * batches, 40, 1);
    s.grid.layers = 1;
    s.grid.columns = static_cast<uint16_t>(columns);
    s.grid.rows = 2;
    s.grid.samples.assign(size_t(columns) * 2, 0.0f);
    m_dir.Write(std::string("QW_BigFile/") + name, WriteBsc(s, 261));
  }

  static constexpr uint32_t kTexel = 0xFF4080C0u;
  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CShaderManager> m_materials;
};

TEST_F(LoadScreen, ProgressStepsAndTheFrameStepOnTheCallingThread) {
  EndLoadScreen();  // none running: nothing happens
  auto* screen = new CBarScreen;
  EXPECT_EQ(screen->m_iTotalSteps, 1);
  EXPECT_EQ(screen->GetStackSize(), 4096);
  screen->m_iTotalSteps = 4;
  g_pLoadScreen = screen;
  const float expected[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (float e : expected) {
    AdvanceLoadScreen();
    EXPECT_EQ(screen->m_fProgress, e);
  }
  AdvanceLoadScreen();
  EXPECT_EQ(screen->m_fProgress, 1.25f);
  // A frame clamps the progress it draws to 1 and notes when the first frame came.
  g_fGameTime = 12.5f;
  EXPECT_TRUE(screen->Step());
  EXPECT_EQ(screen->m_fProgress, 1.0f);
  EXPECT_EQ(screen->m_iFramesDrawn, 1);
  EXPECT_EQ(screen->m_fStartTime, g_fGameTime.load());
  EndLoadScreen();
  EXPECT_EQ(g_pLoadScreen, nullptr);
}

// The scene draws its quads in the texture's colour: read where the first quad lies.
uint32_t DrawSceneCentre(CScene& scene) {
  EXPECT_TRUE(Ostrel_FrameStart());
  QMatrix viewProj;
  // x 0..800 and y 0..600 onto the screen; depth 0.5 passes the frame's greater-or-equal test.
  MatrixOrthoOffCenterLH(&viewProj, 0, 800, 0, 600, -10, 10);
  scene.m_pMesh->Draw(&viewProj);
  std::vector<uint32_t> pixels;
  g_Engine.pDevice->ReadBackBuffer(&pixels, nullptr, nullptr);
  Ostrel_FrameFinish();
  return pixels.empty() ? 0 : pixels[(600 - 20) * 800 + 20];
}

TEST_F(LoadScreen, DrawsWhileTheMainThreadLoadsAndSurvivesADeviceResetFromTheLoadingThread) {
  WriteScene("Big.bsc", 60, 60);
  constexpr int kScenes = 8;
  auto* screen = new CBarScreen;
  screen->SetPriority(PLAT_THREAD_PRIORITY_LOWEST);
  screen->m_iLoseDeviceAt = 2;
  // Every scene advances 6 + 2 x 60 + 60 steps.
  screen->m_iTotalSteps = kScenes * (6 + 120 + 60);
  g_Engine.pDevice->ResetCounters();
  g_pLoadScreen = screen;
  screen->Start();

  // Load the scenes one after the other; after each, let the loading screen show
  // a frame (a load can be quicker than a frame here).
  std::vector<std::unique_ptr<CScene>> scenes;
  for (int loaded = 0; loaded < kScenes; ++loaded) {
    scenes.push_back(std::make_unique<CScene>("Big.bsc"));
    if (loaded >= kScenes / 2)
      scenes.erase(scenes.begin());  // deletes on the registry during the load too
    // The main thread reads the clock the loading thread's frames advance.
    EXPECT_GE(g_fGameTime.load(), 0.0f);
    EXPECT_LE(GetFrameTime(), 0.1f);
    const int frames = screen->m_iFramesDrawn;
    for (int wait = 0; wait < 500 && screen->m_iFramesDrawn == frames; ++wait)
      Plat_Sleep(2);
  }
  // Two more frames: the second began after the load was complete.
  const int afterLoad = screen->m_iFramesDrawn;
  for (int wait = 0; wait < 5000 && screen->m_iFramesDrawn < afterLoad + 2; ++wait)
    Plat_Sleep(2);
  screen->Stop();
  const std::vector<CBarScreen::SFrame> frames = screen->Frames();
  EndLoadScreen();
  EXPECT_EQ(g_pLoadScreen, nullptr);

  // The frames show the progress growing to the end, each read back as drawn.
  ASSERT_GE(frames.size(), size_t(kScenes));
  float last = -1;
  int distinct = 0;
  for (const CBarScreen::SFrame& f : frames) {
    EXPECT_GE(f.progress, last);
    distinct += f.progress > last;
    last = f.progress;
    EXPECT_EQ(f.green, f.width) << f.progress;
    EXPECT_FALSE(f.onMainThread);
  }
  // A frame may begin just before a load ends: most loads, not all, show a new bar.
  EXPECT_GE(distinct, kScenes / 2);
  EXPECT_EQ(last, 1.0f);
  EXPECT_GE(g_Engine.pDevice->GetCounters().calls[PLAT_OP_RESET], 1u);

  // After the load the main thread draws with the device the loading thread reset:
  // every vertex buffer and the texture came back.
  ASSERT_FALSE(scenes.empty());
  for (const CSceneChunk& chunk : scenes.back()->m_pMesh->m_Chunks)
    for (const CSceneBatch& batch : chunk.m_Batches)
      ASSERT_NE(batch.m_pData->m_pVertexBuffer->Get(), nullptr);
  EXPECT_EQ(DrawSceneCentre(*scenes.back()), kTexel);
}

// While the application is inactive the loading thread draws nothing and leaves
// the window messages to the main thread; the main thread goes on loading.
TEST_F(LoadScreen, InactiveApplicationHoldsTheLoadingThreadWithoutPumping) {
  WriteScene("Small.bsc", 4, 4);
  Ostrel_PauseTimer();  // as the window procedure does on deactivation
  Plat_PostMessage(g_Engine.hWnd, kTestMessage, 0, 0);
  auto* screen = new CBarScreen;
  g_pLoadScreen = screen;
  screen->Start();
  { CScene scene("Small.bsc"); }
  Plat_Sleep(250);
  EXPECT_EQ(screen->m_iFramesDrawn, 0);
  EXPECT_GT(screen->m_iStepsDone, 0);
  // The message still waits for the main thread.
  PLAT_MSG message;
  bool found = false;
  while (Plat_PeekMessage(&message, nullptr, 0, 0, PLAT_PM_REMOVE))
    found = found || message.message == kTestMessage;
  EXPECT_TRUE(found);
  Ostrel_ResumeTimer();
  for (int wait = 0; wait < 2500 && screen->m_iFramesDrawn == 0; ++wait)
    Plat_Sleep(2);
  EXPECT_GT(screen->m_iFramesDrawn, 0);
  EndLoadScreen();
}

}  // namespace
