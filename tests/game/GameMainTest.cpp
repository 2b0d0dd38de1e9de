// The least game main: the full-screen choice from ".\GameConfig.ini", and the
// whole program run in this process from WinMain until its window is closed.
#include "game/GameMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatDirect3D.h"
#include "resources/qwresource.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/formats/XmlFiles.h"

namespace {

PLAT_DISPLAYMODE Mode(unsigned w, unsigned h) { return PLAT_DISPLAYMODE{w, h, 60, PLAT_FMT_X8R8G8B8}; }

struct SConfigCase {
  const char* name;
  const char* ini;  // null: no file
  const char* adapter;
  const char* mode;
};
void PrintTo(const SConfigCase& c, std::ostream* os) { *os << c.name; }


class ConfiguredModeTest : public testing::TestWithParam<SConfigCase> {};

TEST_P(ConfiguredModeTest, SettingsPickTheFullScreenMode) {
  const SConfigCase& c = GetParam();
  CTempDir dir;
  if (c.ini)
    dir.Write("GameConfig.ini", c.ini);
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  SPlatDisplay alpha;
  alpha.name = "Alpha GPU";
  alpha.desktop = Mode(1280, 1024);
  alpha.modes = {Mode(1280, 1024), Mode(800, 600)};
  alpha.deviceTypes = {PLAT_DEVTYPE_REF};
  SPlatDisplay beta = alpha;
  beta.name = "Beta GPU";
  beta.modes = {Mode(1024, 768), Mode(640, 480), Mode(1600, 1200)};
  beta.deviceTypes = {PLAT_DEVTYPE_HAL};
  Plat_SetTestDisplays({alpha, beta});
  g_Engine.pD3D = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
  Plat_SetTestDisplays({});
  ASSERT_NE(g_Engine.pD3D, nullptr);
  Ostrel_EnumerateAdapters();
  ChooseFullscreenMode();  // the engine's own choice: Beta's mode nearest to 1280 x 1024 (1024 x 768)

  ChooseConfiguredFullscreenMode();
  EXPECT_STREQ(g_Engine.Fullscreen.pAdapter->m_szName, c.adapter);
  EXPECT_STREQ(g_Engine.Fullscreen.pMode->m_szName, c.mode);
  FreeAdapterList();
  g_Engine.pD3D->Release();
  g_Engine.pD3D = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConfiguredModeTest,
    testing::Values(
        SConfigCase{"NoFileKeepsTheEngineChoice", nullptr, "Beta GPU (HAL)", "1024 x  768, 24 bit,  60 Hz"},
        SConfigCase{"EmptyAdapterKeepsIt", "[Settings]\r\nAdapter=\r\nResolution=640\r\n", "Beta GPU (HAL)",
                    "1024 x  768, 24 bit,  60 Hz"},
        SConfigCase{"AdapterAndResolution", "[Settings]\r\nAdapter=GPU\r\nResolution=1600 x 1200, 32 bit\r\n",
                    "Beta GPU (HAL)", "1600 x 1200, 24 bit,  60 Hz"},
        SConfigCase{"DefaultResolutionMatchesNoModeSoTheFirstStays", "[Settings]\r\nAdapter=Beta\r\n",
                    "Beta GPU (HAL)", " 640 x  480, 24 bit,  60 Hz"},
        SConfigCase{"AdapterTextIsCaseSensitive", "[Settings]\r\nAdapter=beta\r\nResolution=1600\r\n",
                    "Beta GPU (HAL)", "1024 x  768, 24 bit,  60 Hz"},
        SConfigCase{"OnlyHardwareEntriesCount", "[Settings]\r\nAdapter=Alpha\r\nResolution=800\r\n",
                    "Beta GPU (HAL)", "1024 x  768, 24 bit,  60 Hz"}),
    [](const testing::TestParamInfo<SConfigCase>& info) { return std::string(info.param.name); });

// The program as the player starts it: WinMain opens the window, the game main
// switches to full screen, loads the common resource list and runs frames until
// the window is closed.
TEST(GameRun, RunsFramesUntilTheWindowIsClosed) {
  CTempDir dir;
  dir.Write("GameConfig.ini", "[Settings]\r\nAdapter=\r\nResolution=800x 600, 32 bit\r\nWidescreen=0\r\n");
  CopyGameShaders(dir);
  dir.Write("QW_BigFile/validchars.dat", MakeXmlNameChars());
  SWaveDesc beep;
  beep.samples = {1, 2, 3};
  dir.Write("QW_BigFile/General/Sounds/beep.wav", WriteWave(beep));
  dir.Write("QW_BigFile/General/Config/res.xml", WriteResList({{"Sound", "beep", "General\\Sounds\\beep.wav", {}}}));
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  const int startFrames = g_iFrameCounter;
  std::atomic<uint64_t> presented{0};
  std::atomic<bool> listLoaded{false};
  std::thread closer([&] {
    // Two counts per frame: the pump and the timer update.
    while (g_iFrameCounter - startFrames < 60)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    presented = g_Engine.pDevice->GetCounters().calls[PLAT_OP_PRESENT];
    listLoaded = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "BEEP") != nullptr;
    Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, "-multisample 2", 1), 0);
  closer.join();
  EXPECT_GE(presented.load(), 10u);
  EXPECT_TRUE(listLoaded.load());
  EXPECT_EQ(g_pResManager, nullptr);  // released again at the end
  EXPECT_EQ(g_pFileOpener, nullptr);
  EXPECT_TRUE(g_bQuit);
  EXPECT_EQ(g_Engine.iMultisample, 2);
  EXPECT_FALSE(g_Engine.bWindowed);  // the game runs full screen
  EXPECT_FALSE(Plat_IsWindow(g_Engine.hWnd));
  EXPECT_EQ(g_Engine.pDevice, nullptr);
  EXPECT_EQ(g_Engine.pD3D, nullptr);
  EXPECT_EQ(g_pDeviceResources, nullptr);
  EXPECT_NE(g_pPad, nullptr);
  EXPECT_NE(g_pAnimEventQueue, nullptr);
  EXPECT_EQ(g_pAnimEventQueue->iCount, 0);
  EXPECT_EQ(g_pVertexShaderManager, nullptr);  // made at start, deleted at the end
  EXPECT_EQ(g_pSpriteView, nullptr);
  DestroyGamePads();
  ResetEngineGlobals();
}

}  // namespace
