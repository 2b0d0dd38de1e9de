// The helpers the mini-games' sample content is written with make files the game
// reads: a figure's bones by name, a clip's length, loop flag and events, a texture,
// a tone, and level dummies found by property.
#include <gtest/gtest.h>

#include <vector>

#include "support/SourcePaths.h"
#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "support/BenchGameMode.h"
#include "support/MiniGameBench.h"
#include "tools/formats/ByteWriter.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

// Fixture that takes the bench as it is. Its one test makes a round trip: the kit's writers put
// files in the bench's directory, the game's own resource manager and level loader read them back,
// and the checks compare the result with the values written.
class SampleKit : public CMiniGameBench {};

TEST_F(SampleKit, FiguresClipsTexturesTonesAndLevelsReadBackInTheGame) {
  Manager()->RegisterMode(CBenchGameMode::NAME, new CBenchGameMode);
  ASSERT_NE(Enter<CBenchGameMode>(CBenchGameMode::NAME), nullptr);  // the managers of a mode
  const SSampleGame game{s_pDir->Path(), QW_SOURCE_DIR};
  const SSampleFigure figure{"Kit",
                             {{"Body", "", {0, 0, 20}}, {"Arm", "Body", {6, 0, 30}}, {"Hand", "Arm", {10, 0, 30}},
                              {"Head", "Body", {0, 0, 40}}}};
  // The figure, clip, texture and tone writers share this list, so it must be saved as res.xml
  // after the last of them and before LoadList. The level takes no part in it and is read by its
  // own path further down.
  std::vector<SResEntry> list;
  ASSERT_TRUE(WriteSampleFigure(game, "Kit\\", figure, &list));
  ASSERT_TRUE(WriteSampleClip(game, "Kit\\", figure, {"kitwave", 1.5f, false, {{0.5f, 7}, {1.0f, 9}}}, &list));
  ASSERT_TRUE(WriteSampleClip(game, "Kit\\", figure, {"kitidle", 2.0f, true, {}}, &list));
  ASSERT_TRUE(WriteSampleTexture(game, "Kit\\", "kitred", 0xFFFF0000u, &list));
  ASSERT_TRUE(WriteSampleTone(game, "Kit\\", "kittone", 440, 0.25f, &list));
  ASSERT_TRUE(WriteSampleLevel(game, "Kit\\level.txt",
                               {{"Start", "LunaPos", "0", {10, 20, 0}}, {"Goal", "LunaPos", "1", {-5, 0, 0}},
                                {"Ball", "Prop", "ball", {0, 0, 0}}}));
  ASSERT_TRUE(WriteGameFile(game.Data(), "Kit\\res.xml", WriteResList(list)));
  ASSERT_TRUE(g_pResManager->LoadList("Kit\\res.xml"));

  auto* model = FindResource<CModelRes>(CResManager::GROUP_MODEL, "Kit");
  ASSERT_NE(model, nullptr);
  for (const char* bone : {"Body", "Arm", "Hand", "Head"})
    EXPECT_NE(model->m_pModel->FindBone(bone), nullptr) << bone;
  auto* wave = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "kitwave");
  auto* idle = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "kitidle");
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(idle, nullptr);
  // Lengths may be off by one frame at 30 frames a second, since a clip's times are held as whole
  // frames.
  EXPECT_NEAR(wave->m_pAnimator->GetLength(), 1.5f, 1.0f / 30);
  EXPECT_NEAR(idle->m_pAnimator->GetLength(), 2.0f, 1.0f / 30);
  EXPECT_FALSE(wave->m_bRepeat);
  EXPECT_TRUE(idle->m_bRepeat);
  ASSERT_EQ(wave->m_pAnimator->m_events.size(), 2u);
  // Event times come back as frame numbers: 0.5 s x 30 = frame 15.
  EXPECT_EQ(wave->m_pAnimator->m_events[0].m_uFrame, 15u);
  EXPECT_EQ(wave->m_pAnimator->m_events[1].m_uId, 9u);
  EXPECT_NE(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "kitred"), nullptr);
  EXPECT_NE(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "kittone"), nullptr);

  CLevelLoaderSector level;
  ASSERT_TRUE(level.LoadText("Kit\\level.txt"));
  std::vector<CSceneDummy*> found;
  // Both Start and Goal carry LunaPos, so a count of 1 shows that the value is compared as well as
  // the name.
  EXPECT_EQ(level.FindDummiesByProperty("LunaPos", "1", &found), 1);
  // The level was written with "ball"; finding it as "BALL" shows that the value's case is
  // ignored.
  EXPECT_EQ(level.FindDummiesByProperty("Prop", "BALL", &found), 1);
  g_pResManager->UnloadList("Kit\\res.xml");
}

}  // namespace
