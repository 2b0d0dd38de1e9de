// Video decoding: the pictures of a generated MPEG-1 clip with their count, times
// and colours, its MP2 tone through the mixer, and files that cannot be played.
#include "platform/video/PlatVideo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TempDir.h"
#include "tools/formats/MpegWriter.h"

namespace {

struct SRgb {
  int r, g, b;
};
SRgb Rgb(uint32_t p) { return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                               static_cast<int>(p & 0xFF)}; }

TEST(PlatVideoTest, DecodesEveryPictureAtItsTime) {
  CTempDir dir;
  SMpegClip clip;
  clip.width = 160;
  clip.height = 96;
  clip.framesPerSecond = 25;
  clip.frames = 30;  // the last bar starts at x 154 and is cut at the edge
  std::string error;
  ASSERT_TRUE(WriteMpegClip(dir.File("clip.mpg"), clip, &error)) << error;
  CPlatMixer mixer;
  CPlatVideo video(mixer);
  ASSERT_TRUE(video.Open(dir.File("clip.mpg")));
  EXPECT_EQ(video.GetWidth(), 160);
  EXPECT_EQ(video.GetHeight(), 96);
  EXPECT_NEAR(video.GetFrameRate(), 25.0, 0.01);
  EXPECT_TRUE(video.HasSound());
  SPlatVideoFrame frame;
  int count = 0;
  double first = 0.0;
  while (video.ReadFrame(&frame)) {
    SCOPED_TRACE(count);
    // Times count from the start of the whole stream (the sound may start a little
    // earlier than the pictures), not from the program stream's clock; one picture each 40 ms.
    if (count == 0) {
      first = frame.time;
      EXPECT_GE(first, 0.0);
      EXPECT_LT(first, 0.04);
    }
    EXPECT_NEAR(frame.time - first, count / 25.0, 0.001);
    ASSERT_EQ(frame.pixels.size(), 160u * 96u);
    // The bar has moved to x = count * 160 / 30; check a point in it and in both halves away from it.
    const int barX = std::min(count * 160 / 30 + 3, 158);  // the bar is 20 wide
    SRgb bar = Rgb(frame.pixels[48 * 160 + barX]);
    EXPECT_GT(bar.r, 200);
    EXPECT_GT(bar.g, 200);
    EXPECT_GT(bar.b, 200);
    const int barStart = count * 160 / 30;
    const int redX = barStart > 30 ? 10 : 70, blueX = barStart < 110 ? 150 : 90;
    SRgb red = Rgb(frame.pixels[48 * 160 + redX]), blue = Rgb(frame.pixels[48 * 160 + blueX]);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 60);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 60);
    ++count;
  }
  EXPECT_EQ(count, 30);  // the decoder is drained: the delayed last pictures come too
  EXPECT_FALSE(video.ReadFrame(&frame));
}

TEST(PlatVideoTest, ToneReachesTheMixerInStep) {
  CTempDir dir;
  SMpegClip clip;
  clip.frames = 50;  // two seconds
  clip.toneHz = 441.0;
  ASSERT_TRUE(WriteMpegClip(dir.File("tone.mpg"), clip));
  CPlatMixer mixer;
  CPlatVideo video(mixer);
  ASSERT_TRUE(video.Open(dir.File("tone.mpg")));
  SPlatVideoFrame frame;
  while (video.ReadFrame(&frame)) {
  }
  video.StartSound();
  std::vector<float> out(44100 * 2);
  mixer.Render(out.data(), 44100);
  EXPECT_EQ(video.GetSoundPosition(), 44100);
  // Count rising zero crossings of the left channel in the middle of the second
  // (the encoder's priming delay is skipped): 441 Hz gives 441 a second.
  int crossings = 0;
  double energy = 0;
  for (int i = 11025; i < 33075; ++i) {
    if (out[2 * i - 2] < 0.0f && out[2 * i] >= 0.0f)
      ++crossings;
    energy += out[2 * i] * out[2 * i];
  }
  EXPECT_NEAR(crossings, 441 / 2, 3);
  EXPECT_NEAR(std::sqrt(energy / 22050), 0.5 / std::sqrt(2.0), 0.05);
  video.StopSound();
  mixer.Render(out.data(), 100);
  EXPECT_EQ(out[50], 0.0f);
}

TEST(PlatVideoTest, FilesThatCannotPlayAreRefused) {
  CTempDir dir;
  dir.Write("junk.mpg", std::string(4096, '\x5A'));
  dir.Write("empty.mpg", "");
  CPlatMixer mixer;
  CPlatVideo video(mixer);
  for (const char* name : {"missing.mpg", "junk.mpg", "empty.mpg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(video.Open(dir.File(name)));
    EXPECT_FALSE(video.IsOpen());
    SPlatVideoFrame frame;
    EXPECT_FALSE(video.ReadFrame(&frame));
  }
}

}  // namespace
