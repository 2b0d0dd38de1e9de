// The sample game's dressing folder as the game reads it: Luna's every model and
// clip load, every item of the catalogue exists, and the board finds every
// villager's portrait, its textures and its path.
#include <gtest/gtest.h>

#include "minigames/dressing/CDressedLuna.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/dressing/CDressingNPC.h"
#include "minigames/dressing/COpinionBoard.h"
#include "support/BenchGameMode.h"
#include "support/MiniGameBench.h"

namespace {

class SampleDressing : public CMiniGameBench {};

TEST_F(SampleDressing, LunaAndTheBoardLoadInFull) {
  Manager()->RegisterMode(CBenchGameMode::NAME, new CBenchGameMode);
  ASSERT_NE(Enter<CBenchGameMode>(CBenchGameMode::NAME), nullptr);  // the managers of a mode
  ASSERT_TRUE(g_pResManager->LoadList("DressingLuna\\Config\\res.xml"));
  CDressedLuna luna;
  luna.Load();
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s)
      EXPECT_NE(luna.GetCloth(g, s), nullptr) << g << " " << s;
  for (int s = 0; s < 4; ++s) {
    EXPECT_NE(luna.GetTopBody(s), nullptr) << s;
    EXPECT_NE(luna.GetShoesBody(s), nullptr) << s;
  }
  CDressingNPC npcs[12];
  CDressingLuna::LoadNPCRecords(npcs);
  COpinionTable table;
  table.Load();
  COpinionBoard board;
  board.Setup(npcs, &table);
  ASSERT_TRUE(board.IsLoaded());
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(board.GetEntry(i).IsSetUp()) << i;
  // Joe offers Hit It on the board.
  EXPECT_NE(npcs[3].m_pGameIcon, nullptr);
  luna.Unload();
  g_pResManager->UnloadList("DressingLuna\\Config\\res.xml");
}

}  // namespace
