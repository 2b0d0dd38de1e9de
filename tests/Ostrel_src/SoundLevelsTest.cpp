// The volume curve: levels and gains to hundredths of a decibel and pan.
#include <gtest/gtest.h>

#include "Ostrel_src/SoundLevels.h"

namespace {

struct SCurveCase {
  float levelA, levelB, gainLeft, gainRight;
  long volume, pan;
};
void PrintTo(const SCurveCase& c, std::ostream* os) {
  *os << "levels " << c.levelA << "," << c.levelB << " gains " << c.gainLeft << "," << c.gainRight;
}

class VolumeCurve : public testing::TestWithParam<SCurveCase> {};

TEST_P(VolumeCurve, GivesVolumeAndPan) {
  const SCurveCase& c = GetParam();
  long volume = 1, pan = 1;
  ComputeVolumeAndPan(c.levelA, c.levelB, c.gainLeft, c.gainRight, &volume, &pan);
  EXPECT_EQ(volume, c.volume);
  EXPECT_EQ(pan, c.pan);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VolumeCurve,
    testing::Values(SCurveCase{1, 1, 1, 1, 0, 0},              // full
                    SCurveCase{1, 1, 1, 0, 0, -10000},         // left only
                    SCurveCase{1, 1, 0, 1, 0, 10000},          // right only
                    SCurveCase{1, 1, 0.5f, 0.5f, -1592, 0},    // g = 0.5
                    SCurveCase{0.5f, 0.5f, 1, 1, -1592, 0},    // the same through the levels
                    SCurveCase{1, 1, 0.1f, 0.1f, -4377, 0},    // g = 0.1
                    SCurveCase{1, 1, 0, 0, -10000, 0},         // silence
                    SCurveCase{1, 1, 2, 5, 0, 0},              // gains above 1 count as 1
                    SCurveCase{1, 1, -1, 1, 0, 10000},         // below 0 as 0
                    SCurveCase{1, 1, 1, 0.5f, 0, -5000},       // half right: pan toward the left
                    SCurveCase{0.5f, 1, 1, 1, 0, 5000},        // a lower left level pans right
                    SCurveCase{2, 1, 1, 1, 1892, -5000},       // levels are not clamped here
                    SCurveCase{1, 0, 0.5f, 1, -1592, -10000}));

TEST(SoundLevels, SettersStoreTheGlobals) {
  SetSoundLevels(0.25f, 0.75f);
  EXPECT_EQ(g_fSoundLevelLeft, 0.25f);
  EXPECT_EQ(g_fSoundLevelRight, 0.75f);
  SetMusicLevels(0.5f, 0.5f);
  EXPECT_EQ(g_lMusicVolume, -1592);
  EXPECT_EQ(g_lMusicBalance, 0);
  SetMusicLevels(0.0f, 1.0f);
  EXPECT_EQ(g_lMusicVolume, 0);
  EXPECT_EQ(g_lMusicBalance, 10000);
  SetSoundLevels(1, 1);
  SetMusicLevels(1, 1);
}

}  // namespace
