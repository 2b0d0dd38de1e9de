// The least game main: the full-screen choice from ".\GameConfig.ini", and the
// whole program run in this process from WinMain until its window is closed.
#include "game/CMiniGameManager.h"
#include "game/GameMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "game/CGameLogic.h"
#include "platform/d3d/PlatDirect3D.h"
#include "resources/qwresource.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/KeyPictures.h"
#include "support/TempDir.h"
#include "game/CGameData.h"
#include "game/CVideoPlayer.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatIni.h"
#include "platform/win/PlatKeyboard.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MpegWriter.h"
#include "tools/formats/ResListWriter.h"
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

// What the start makes of the settings file: defaults without a word when there
// is none, the file's settings when it has its section, and defaults with a word
// on standard error when it holds something else.
struct SSettingsFileCase {
  const char* name;
  const char* ini;  // null: no file
  bool readable;
};
void PrintTo(const SSettingsFileCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileTest : public testing::TestWithParam<SSettingsFileCase> {};

TEST_P(SettingsFileTest, GarbageIsReportedAndGivesTheDefaults) {
  const SSettingsFileCase& c = GetParam();
  CTempDir dir;
  if (c.ini)
    dir.Write("GameConfig.ini", c.ini);
  CScopedWorkingDir cwd(dir.Path());
  testing::internal::CaptureStderr();
  EXPECT_EQ(CheckSettingsFile(), c.readable);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, c.readable ? "" : "GameConfig.ini holds no [Settings]: the default settings are used\n");
  EXPECT_EQ(Plat_GetPrivateProfileInt("Settings", "Sound", 5, ".\\GameConfig.ini"), c.readable && c.ini ? 3 : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Start, SettingsFileTest,
    testing::Values(SSettingsFileCase{"NoFile", nullptr, true},
                    SSettingsFileCase{"Settings", "[settings]\r\nSound=3\r\n", true},
                    SSettingsFileCase{"Garbage", "\x7f" "ELF\x02\x01\x01\nSound=3\n\xff\xfe", false},
                    SSettingsFileCase{"OtherSectionOnly", "[Display]\r\nSound=3\r\n", false},
                    SSettingsFileCase{"Empty", "", false}),
    [](const testing::TestParamInfo<SSettingsFileCase>& info) { return std::string(info.param.name); });

// A game folder for the whole program: settings, shaders, name characters, the
// manager font, the general resource lists and "minigame.xml" with the given text.
void WriteGameFolder(const CTempDir& dir, const std::string& minigameXml, bool widescreen = false) {
  dir.Write("GameConfig.ini", std::string("[Settings]\r\nAdapter=\r\nResolution=800x 600, 32 bit\r\nWidescreen=") +
                                  (widescreen ? "1" : "0") + "\r\n");
  // The start-up screens: key bindings, the language screen's fonts, flags and pointer.
  dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
  SArgbImage grey{4, 4, std::vector<uint32_t>(16, 0xFF808080u)};
  for (const char* picture : {"Textures/UK.bmp", "Textures/France.bmp", "Textures/Spain.bmp", "Textures/Italy.bmp",
                              "Textures/Germany.bmp", "General/Textures/MousePointer.bmp"})
    dir.Write(std::string("QW_BigFile/") + picture, WriteBmp(grey, BMP_RGB24, false));
  WriteKeyPictures(dir);
  dir.Write("QW_BigFile/World/Config/perks.xml", "<Perks Types=\"0\" Levels=\"0\" />\r\n");
  dir.Write("QW_BigFile/Dialogs/Phrases/phrases.xml", "<Phrases />\r\n");
  CopyGameShaders(dir);
  dir.Write("QW_BigFile/validchars.dat", MakeXmlNameChars());
  SFntFile font;
  font.lineHeight = 16;
  font.atlasWidth = font.atlasHeight = 2;
  font.alpha.assign(4, 15);
  for (const char* name : {"hel.fnt", "Arial.fnt", "Arial_ru.fnt"})
    dir.Write(std::string("QW_BigFile/Fonts/") + name, WriteFnt(font));
  for (const char* list : {"res.xml", "res_pause_m.xml", "res_pause.xml"})
    dir.Write(std::string("QW_BigFile/General/Config/") + list, WriteResList({}));
  dir.Write("QW_BigFile/minigame.xml", minigameXml);
}

// Clicks the left mouse button until the game logic exists: the language screen
// takes the click once it has faded in; the videos ignore it. The bound is generous
// because a loaded machine runs the sanitizer build slowly. The tests first put the
// pointer where a fresh process has it, on no flag (an earlier test in the process
// may have left it over one), so the click confirms the language already chosen.
void ConfirmLanguageScreen() {
  for (int i = 0; i < 12000 && !g_pGameLogic; ++i) {
    Plat_SetKeyState(PLAT_VK_LBUTTON, (i / 4) % 2 == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Plat_SetKeyState(PLAT_VK_LBUTTON, false);
}

// The program as the player starts it: WinMain opens the window, the game main
// switches to full screen and starts the game logic, which runs frames until the
// window is closed. This "minigame.xml" names no first mode, so no mode is current.
TEST(GameRun, RunsFramesUntilTheWindowIsClosed) {
  CTempDir dir;
  WriteGameFolder(dir, "<Comment _=\"no first mode\" />\r\n");
  // A save killed half-way left its temporary files: the start removes them.
  dir.Write("Halvereen.sav.tmp", std::string(100, 'x'));
  dir.Write("GameConfig.ini.tmp", "[Settings]\r\nSou");
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  g_MousePos = {0, 0};
  std::atomic<uint64_t> presented{0};
  std::atomic<bool> logicRunning{false};
  std::thread closer([&] {
    ConfirmLanguageScreen();
    const int logicFrames = g_iFrameCounter;
    // Two counts per frame: the pump and the timer update.
    while (g_iFrameCounter - logicFrames < 60)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    presented = g_Engine.pDevice->GetCounters().calls[PLAT_OP_PRESENT];
    logicRunning = g_pGameLogic != nullptr && g_pResManager != nullptr;
    Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, "-multisample 2", 1), 0);
  closer.join();
  EXPECT_FALSE(std::filesystem::exists(dir.File("Halvereen.sav.tmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("GameConfig.ini.tmp")));
  EXPECT_GE(presented.load(), 10u);
  EXPECT_TRUE(logicRunning.load());
  EXPECT_EQ(g_pGameLogic, nullptr);  // released again at the end, with its managers
  EXPECT_EQ(g_pResManager, nullptr);
  EXPECT_EQ(g_pShaderManager, nullptr);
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

// What the video pictures showed during a scripted run.
struct SVideoRecord {
  int frames = 0;
  int previousShown = 0;
  std::vector<int> picturesPerVideo;  // pictures decoded and shown by each video
  int wrongColours = 0;
  float aspect = 0.0f;
  bool logicExisted = false;
};
SVideoRecord g_Videos;

void RecordVideoFrame(const CVideoPlayer& player) {
  ++g_Videos.frames;
  if (g_Videos.picturesPerVideo.empty() || player.GetFramesShown() < g_Videos.previousShown)
    g_Videos.picturesPerVideo.push_back(0);
  g_Videos.picturesPerVideo.back() = player.GetFramesShown();
  g_Videos.previousShown = player.GetFramesShown();
  g_Videos.aspect = GetAspectRatio();
  g_Videos.logicExisted = g_Videos.logicExisted || g_pGameLogic != nullptr;
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  if (g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h) != PLAT_OK || w == 0) {
    ++g_Videos.wrongColours;
    return;
  }
  const uint32_t left = pixels[(h / 2) * w + w / 4], right = pixels[(h / 2) * w + w * 3 / 4];
  const bool red = ((left >> 16) & 0xFF) > 200 && (left & 0xFF) < 60;
  const bool blue = (right & 0xFF) > 200 && ((right >> 16) & 0xFF) < 60;
  if (!red || !blue)
    ++g_Videos.wrongColours;
}

class GameStartTest : public testing::TestWithParam<bool> {};

// The run as the player sees it: the language screen (confirmed with a click),
// "hx.mpg" and "intro.mpg" drawn picture by picture, then the game logic and its
// first mode; with "Widescreen=1" everything is 16:9 from the first frame.
TEST_P(GameStartTest, LanguageScreenThenBothVideosThenTheGame) {
  const bool widescreen = GetParam();
  CTempDir dir;
  WriteGameFolder(dir, "<Comment _=\"no first mode\" />\r\n", widescreen);
  for (const char* name : {"hx.mpg", "intro.mpg"}) {
    SMpegClip clip;
    clip.frames = 10;
    clip.picture = [&clip](int, uint32_t* pixels) {
      for (int y = 0; y < clip.height; ++y)
        for (int x = 0; x < clip.width; ++x)
          pixels[y * clip.width + x] = x < clip.width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    };
    ASSERT_TRUE(WriteMpegClip(dir.File(std::string("Videos/") + name), clip));
  }
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  g_MousePos = {0, 0};
  SetWidescreen(false);
  g_Videos = SVideoRecord{};
  CVideoPlayer::SetFrameHook(RecordVideoFrame);
  std::atomic<float> firstAspect{0.0f};
  std::thread closer([&] {
    // The language screen exists once a texture manager does.
    while (!g_pTextureManager && !g_bQuit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    firstAspect = GetAspectRatio();
    ConfirmLanguageScreen();
    const int logicFrames = g_iFrameCounter;
    while (g_iFrameCounter - logicFrames < 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
  closer.join();
  CVideoPlayer::SetFrameHook(nullptr);
  // Two videos of ten pictures each at 25 a second, each played to its end (a
  // slow frame shows only the latest picture that is due).
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.8);
  EXPECT_EQ(g_Videos.picturesPerVideo, (std::vector<int>{10, 10}));
  EXPECT_GE(g_Videos.frames, 4);
  EXPECT_EQ(g_Videos.wrongColours, 0);
  EXPECT_FALSE(g_Videos.logicExisted);  // the videos come before the game logic
  const float expected = widescreen ? 16.0f / 9.0f : 4.0f / 3.0f;
  EXPECT_FLOAT_EQ(firstAspect.load(), expected);
  EXPECT_FLOAT_EQ(g_Videos.aspect, expected);
  EXPECT_EQ(CGameData::GetInstance()->GetLanguageIndex(), 0);  // English stays selected
  SetWidescreen(false);
  DestroyGamePads();
  ResetEngineGlobals();
}
INSTANTIATE_TEST_SUITE_P(Aspect, GameStartTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Widescreen" : "FourThree");
                         });

// A first mode that does not exist stops the game with the fatal error naming it.
TEST(GameRunDeathTest, StopsAtTheFirstModeWhenItDoesNotExist) {
  CTempDir dir;
  WriteGameFolder(dir, "<GameDir _=\"Nowhere\" />\r\n");
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  // Threads left by earlier tests make a forked child unsafe: this one starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The folder holds no tutorial slide show for the mode's first entry.
        SetSlideShowPlayer([](const char*, const char*, const char*) {});
        std::thread(ConfirmLanguageScreen).detach();
        WinMain(nullptr, nullptr, "", 1);
      },
      testing::ExitedWithCode(1),
              "minigamemanager.cpp:531> Could not load or activate minigame Nowhere");
  GTEST_FLAG_SET(death_test_style, "fast");
  ResetEngineGlobals();
}

}  // namespace
