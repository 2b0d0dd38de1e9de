// The video player on the device: pictures letterboxed into the back buffer, the
// tone through the mixer while it plays, the frame count of a clip, and the keys
// and files that end PlayVideo.
#include "game/CVideoPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/sound/PlatMixer.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatTime.h"
#include "support/DrawSession.h"
#include "support/DrawnScreens.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MpegWriter.h"

namespace {

struct SHookRecord {
  int calls = 0;
  int shown = 0;  // pictures decoded and shown by the player at the last call
  int wrongColours = 0;
  uint32_t left = 0, right = 0, top = 0;
  std::vector<uint32_t> last;  // the last picture read back, and its size
  unsigned width = 0, height = 0;
};
SHookRecord g_Record;
// A key (or mouse button) the player presses as the first picture shows; 0 for none.
int g_iPressAtFirstPicture = 0;

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Reads the picture back where the test clip is red (left half) and blue (right half).
void RecordFrame(const CVideoPlayer& player) {
  ++g_Record.calls;
  g_Record.shown = player.GetFramesShown();
  if (g_Record.shown == 1 && g_iPressAtFirstPicture) {
    const int key = g_iPressAtFirstPicture;
    if (key == PLAT_VK_RBUTTON)
      Plat_PostMessage(g_Engine.hWnd, PLAT_WM_RBUTTONDOWN, 0, 0);
    else
      Plat_PostMessage(g_Engine.hWnd, PLAT_WM_KEYDOWN, static_cast<PLAT_WPARAM>(key), 1);
  }
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  if (g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h) != PLAT_OK || w == 0)
    return;
  g_Record.left = pixels[(h / 2) * w + w / 4];
  g_Record.right = pixels[(h / 2) * w + w * 3 / 4];
  g_Record.top = pixels[2 * w + w / 2];
  g_Record.last = pixels;
  g_Record.width = w;
  g_Record.height = h;
  const bool red = Channel(g_Record.left, 16) > 200 && Channel(g_Record.left, 0) < 60;
  const bool blue = Channel(g_Record.right, 0) > 200 && Channel(g_Record.right, 16) < 60;
  if (!red || !blue)
    ++g_Record.wrongColours;
}

void HalvesPicture(int, uint32_t* pixels, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
}

// The players' clock in milliseconds; the test moves it (every reading adds the
// step when the step is not 0), so that how far a video gets does not depend on
// how fast the machine draws.
std::atomic<uint32_t> g_uClock{1000};
std::atomic<uint32_t> g_uClockStep{0};
std::atomic<int> g_iClockReads{0};

class VideoPlayerTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    g_uClock = 1000;
    g_uClockStep = 0;
    g_iClockReads = 0;
    Plat_SetMillisecondSource([] {
      ++g_iClockReads;
      return g_uClock.fetch_add(g_uClockStep) + g_uClockStep;
    });
    DrawSessionTest::SetUp();
    Ostrel_FrameFinish();
    g_Record = SHookRecord{};
    CVideoPlayer::SetFrameHook(RecordFrame);
  }
  void TearDown() override {
    Plat_SetMillisecondSource({});
    CVideoPlayer::SetFrameHook(nullptr);
    g_iPressAtFirstPicture = 0;
    CKeyboard::SetDown(PLAT_VK_ESCAPE, false);
    CKeyboard::SetDown(PLAT_VK_RETURN, false);
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DrawSessionTest::TearDown();
  }
  // A clip in Videos\ of the given length, 25 pictures a second, 16:9 when wide.
  void WriteClip(const char* name, int frames, bool wide = false, double tone = 441.0) {
    SMpegClip clip;
    clip.width = wide ? 192 : 160;
    clip.height = wide ? 108 : 120;
    clip.frames = frames;
    clip.toneHz = tone;
    const int w = clip.width, h = clip.height;
    clip.picture = [w, h](int frame, uint32_t* pixels) { HalvesPicture(frame, pixels, w, h); };
    ASSERT_TRUE(WriteMpegClip(m_dir.File(std::string("Videos/") + name), clip));
  }
};

TEST_F(VideoPlayerTest, PlaysEveryPictureLetterboxedWithItsTone) {
  WriteClip("clip.mpg", 25, true);
  CPlatMixer& mixer = Plat_GetMixer();
  ASSERT_FALSE(mixer.IsDeviceOpen());
  CVideoPlayer player;
  ASSERT_TRUE(player.Open("Videos\\clip.mpg", nullptr));
  std::vector<float> sound;
  std::vector<float> chunk(441 * 2);
  int steps = 0;
  for (;;) {
    // 10 ms pass; the sound device (here the test) mixes those 10 ms.
    g_uClock += 10;
    if (!player.Poll())
      break;
    ++steps;
    mixer.Render(chunk.data(), 441);
    sound.insert(sound.end(), chunk.begin(), chunk.end());
  }
  // One second of pictures at their own pace: each of the 25 drawn once, in its 40 ms.
  EXPECT_EQ(player.GetFramesShown(), 25);
  EXPECT_EQ(g_Record.calls, 25);
  EXPECT_GE(steps, 96);
  EXPECT_LE(steps, 106);
  EXPECT_EQ(g_Record.wrongColours, 0);
  // 16:9 in the 4:3 window: black bars above and below.
  EXPECT_EQ(g_Record.top & 0xFFFFFFu, 0u);
  // The tone: 441 Hz gives 220 rising zero crossings in the half second checked.
  ASSERT_GT(sound.size(), 2 * 40000u);
  int crossings = 0;
  double energy = 0.0;
  const size_t from = 11025, to = 33075;
  for (size_t i = from; i < to; ++i) {
    if (sound[2 * i - 2] < 0.0f && sound[2 * i] >= 0.0f)
      ++crossings;
    energy += sound[2 * i] * sound[2 * i];
  }
  EXPECT_NEAR(crossings, 220, 25);
  EXPECT_GT(std::sqrt(energy / static_cast<double>(to - from)), 0.2);
  // After the end nothing more is mixed.
  mixer.Render(chunk.data(), 441);
  EXPECT_EQ(chunk[100], 0.0f);
}

struct SKeyCase {
  const char* name;
  int key;  // pressed as the first picture shows; 0 for none
  bool notSkippable;
  bool playsToTheEnd;
  bool heldBefore;  // instead: down since before the video, as a screen before it left it
};
void PrintTo(const SKeyCase& c, std::ostream* os) { *os << c.name; }

class PlayVideoKeyTest : public VideoPlayerTest, public testing::WithParamInterface<SKeyCase> {};

TEST_P(PlayVideoKeyTest, KeysEndTheVideo) {
  WriteClip("keys.mpg", 15, false, 0.0);
  if (GetParam().heldBefore) {
    Plat_SetKeyState(GetParam().key, true);
    UpdateKeyboard();
    CKeyboard::SetDown(GetParam().key, true);
  } else {
    g_iPressAtFirstPicture = GetParam().key;
  }
  g_uClockStep = 10;
  PlayVideo("keys.mpg", GetParam().notSkippable, nullptr);
  if (GetParam().playsToTheEnd) {
    EXPECT_EQ(g_Record.shown, 15);
    EXPECT_GE(g_iClockReads.load(), 60);  // 0.6 s of the clock at 20 ms or less a pass
  } else {
    EXPECT_LE(g_Record.shown, 2);  // left at the pass after the press
    EXPECT_LT(g_iClockReads.load(), 25);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayVideoKeyTest,
    testing::Values(SKeyCase{"NoKey", 0, false, true, false},
                    SKeyCase{"EscapeEndsAnUnskippableVideo", PLAT_VK_ESCAPE, true, false, false},
                    SKeyCase{"EnterDoesNotEndAnUnskippableVideo", PLAT_VK_RETURN, true, true, false},
                    SKeyCase{"EnterEndsASkippableVideo", PLAT_VK_RETURN, false, false, false},
                    SKeyCase{"RightButtonEndsASkippableVideo", PLAT_VK_RBUTTON, false, false, false},
                    SKeyCase{"EnterHeldSinceBeforeEndsNothing", PLAT_VK_RETURN, false, true, true},
                    SKeyCase{"EscapeHeldSinceBeforeEndsNothing", PLAT_VK_ESCAPE, true, true, true}),
    [](const testing::TestParamInfo<SKeyCase>& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, FilesThatCannotPlayReturnAtOnce) {
  m_dir.Write("Videos/broken.mpg", std::string(2048, '\x11'));
  for (const char* name : {"missing.mpg", "broken.mpg"}) {
    SCOPED_TRACE(name);
    g_uClockStep = 10;
    g_iClockReads = 0;
    PlayVideo(name, true, nullptr);
    EXPECT_LT(g_iClockReads.load(), 20);  // no waiting: a played video reads it 60 times and more
    EXPECT_EQ(g_Record.calls, 0);
    CVideoPlayer player;
    EXPECT_FALSE(player.Open((std::string("Videos\\") + name).c_str(), nullptr));
    EXPECT_FALSE(player.Poll());
  }
}

// The intro video on each of the player's screens: the picture fills the back
// buffer at its own 4:3 shape, to the screen's bottom and right edges (full
// screen) or between black bars at the sides (16:9), not only the window's first
// size in its top-left corner.
class PlayVideoScreenTest : public VideoPlayerTest, public testing::WithParamInterface<SPlayerScreen> {};

TEST_P(PlayVideoScreenTest, ThePictureFillsTheScreen) {
  ASSERT_TRUE(UseScreen(GetParam()));
  WriteClip("screen.mpg", 10, false, 0.0);
  g_uClockStep = 10;
  PlayVideo("screen.mpg", true, nullptr);
  ASSERT_GT(g_Record.calls, 0);
  const int w = static_cast<int>(g_Record.width), h = static_cast<int>(g_Record.height);
  ASSERT_EQ(w, GetParam().width);
  ASSERT_EQ(h, GetParam().height);
  auto at = [&](int x, int y) { return g_Record.last[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; };
  auto red = [](uint32_t p) { return Channel(p, 16) > 200 && Channel(p, 0) < 60; };
  auto blue = [](uint32_t p) { return Channel(p, 0) > 200 && Channel(p, 16) < 60; };
  // The picture's edges: 4:3 in the middle of the screen, as high as the screen.
  const int pictureWidth = h * 4 / 3, left = (w - pictureWidth) / 2;
  for (int y : {4, h / 2, h - 5}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(red(at(left + 4, y))) << std::hex << at(left + 4, y);
    EXPECT_TRUE(red(at(left + pictureWidth / 2 - 5, y))) << std::hex << at(left + pictureWidth / 2 - 5, y);
    EXPECT_TRUE(blue(at(left + pictureWidth / 2 + 5, y))) << std::hex << at(left + pictureWidth / 2 + 5, y);
    EXPECT_TRUE(blue(at(left + pictureWidth - 5, y))) << std::hex << at(left + pictureWidth - 5, y);
    if (left > 4) {
      EXPECT_EQ(at(left / 2, y) & 0xFFFFFFu, 0u);
      EXPECT_EQ(at(w - left / 2, y) & 0xFFFFFFu, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayVideoScreenTest, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

// An overlay picture fades in over one second from its start, covers the video,
// and fades out from its finish; an overlay set without "Length" shows nothing.
TEST_F(VideoPlayerTest, OverlayPicturesFadeOverTheVideo) {
  WriteClip("clip.mpg", 75);  // 3 s
  m_dir.Write("QW_BigFile/introplay.ini",
              "[Frames]\r\nLength=300\r\nstart1=20\r\nfinish1=150\r\nstart2=-1\r\nstart3=50\r\n");
  SArgbImage green{8, 8, std::vector<uint32_t>(64, 0x0000FF00u)};  // no alpha of its own
  m_dir.Write("QW_BigFile/intro/frame1.bmp", WriteBmp(green, BMP_XRGB32, false));
  m_dir.Write("QW_BigFile/noneplay.ini", "[Frames]\r\nstart1=20\r\n");

  CVideoPlayer player;
  ASSERT_TRUE(player.Open("Videos\\clip.mpg", "intro"));
  EXPECT_EQ(player.GetOverlayCount(), 1);  // the negative start of frame 2 ends the list
  struct SSeen {
    int ms;
    uint32_t left;
  };
  std::vector<SSeen> seen;
  int ms = 0;
  while (true) {
    g_uClock += 10;
    ms += 10;
    const int calls = g_Record.calls;
    if (!player.Poll())
      break;
    if (g_Record.calls != calls)
      seen.push_back({ms, g_Record.left});
  }
  auto at = [&](int when) {
    for (const SSeen& s : seen)
      if (s.ms >= when)
        return s.left;
    return 0u;
  };
  auto greenOnly = [](uint32_t p) { return Channel(p, 8) > 200 && Channel(p, 16) < 60; };
  EXPECT_TRUE(Channel(at(100), 16) > 200 && Channel(at(100), 8) < 60) << std::hex << at(100);  // before the start
  EXPECT_TRUE(greenOnly(at(1300))) << std::hex << at(1300);  // a second after the start (0.2 s)
  EXPECT_TRUE(greenOnly(at(1450))) << std::hex << at(1450);
  const uint32_t fading = at(1900);  // on its way out from 1.5 s
  EXPECT_GT(Channel(fading, 16), 40) << std::hex << fading;
  EXPECT_LT(Channel(fading, 8), 200) << std::hex << fading;
  EXPECT_TRUE(Channel(at(2900), 16) > 200 && Channel(at(2900), 8) < 60) << std::hex << at(2900);
  player.Stop();
  EXPECT_EQ(player.GetOverlayCount(), 0);

  ASSERT_TRUE(player.Open("Videos\\clip.mpg", "none"));
  EXPECT_EQ(player.GetOverlayCount(), 0);
}

}  // namespace
