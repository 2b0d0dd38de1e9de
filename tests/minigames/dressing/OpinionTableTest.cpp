// The villagers' tastes: the taste characters, the score of one item around the
// colour wheel, a whole outfit, reading the file (short strings, defaults, more
// villagers than the table holds, a missing file), and the world's load writing
// the twelve moods of the stored outfit into the dressing record.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "minigames/dressing/COpinionTable.h"
#include "support/ResourceWorld.h"
#include "tools/formats/OpinionFiles.h"

namespace {

const char kFile[] = "DressingLuna\\Config\\Opinions.xml";

TEST(OpinionDigits, DecodeTable) {
  const struct {
    char c;
    float want;
  } cases[] = {{'1', 1 / 12.0f}, {'9', 0.75f},        {'A', 10 / 12.0f}, {'a', 10 / 12.0f}, {'B', 11 / 12.0f},
               {'b', 11 / 12.0f}, {'0', 0},          {'C', 0},          {' ', 0},          {'5', 5 / 12.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(DecodeOpinionDigit(c.c), c.want) << c.c;
}

// One record whose every style has the given base and preferred colour.
COpinionRecord Uniform(float base, float liked) {
  COpinionRecord r;
  for (int p = 0; p < 4; ++p)
    for (int s = 0; s < 4; ++s) {
      r.base[p][s] = base;
      r.liked[p][s] = liked;
    }
  return r;
}

TEST(OpinionScore, OneItemAroundTheWheel) {
  const struct {
    float base, liked;
    int part, style, sector;
    float blend, want;
  } cases[] = {
      {0.75f, 0.75f, 1, 2, 1, 0.0f, 0.85f},            // "9" at P = 0.75: its own colour, +0.1
      {0.75f, 0.75f, 1, 2, 5, 0.0f, 0.65f},            // P = 0.25, half the wheel away: -0.1
      {11 / 12.0f, 11 / 12.0f, 0, 0, 0, 0.3333f, 1.0f},  // "B" at its colour: clamped to 1
      {0, 0, 3, 3, 3, 0.0f, 0.0f},                     // "0" half the wheel away: clamped to 0
      {0.5f, 0.5f, -1, 0, 0, 1.0f, 0.5f},              // an item naming no part
      {0.5f, 0.5f, 2, 4, 0, 1.0f, 0.5f},               // nor a style
  };
  for (const auto& c : cases)
    EXPECT_NEAR(COpinionTable::ScorePart(Uniform(c.base, c.liked), c.part, c.style, c.sector, c.blend), c.want, 1e-3f)
        << c.base << " " << c.sector << " " << c.blend;
  // Sector 7 with blend 0 and sector 0 with blend 1 are one colour of the wheel.
  const COpinionRecord r = Uniform(0.4f, 0.3f);
  EXPECT_NEAR(COpinionTable::ScorePart(r, 0, 0, 7, 0), COpinionTable::ScorePart(r, 0, 0, 0, 1), 1e-5f);
}

// A colour sector from a damaged save names the sector it is modulo 8, as in the
// wardrobe, down to the extremes of an int.
TEST(OpinionScore, ASectorFromADamagedSaveCountsModuloEight) {
  const COpinionRecord r = Uniform(0.5f, 0.3f);
  const struct {
    int sector, same;
  } cases[] = {{8, 0}, {-1, 7}, {-9, 7}, {INT_MAX, 7}, {INT_MIN, 0}, {INT_MIN + 3, 3}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(COpinionTable::ScorePart(r, 1, 1, c.sector, 0.25f), COpinionTable::ScorePart(r, 1, 1, c.same, 0.25f))
        << c.sector;
}

TEST(OpinionScore, OutfitIsTheMeanOfItsItemsEachByItsGroup) {
  COpinionTable table;
  table.SetPart(3, 0, 1, 0.9f, 0.0f);
  table.SetPart(3, 2, 0, 0.1f, 0.5f);
  table.SetPart(3, 7, 0, 1.0f, 0.0f);  // ignored
  table.SetPart(12, 0, 0, 1.0f, 0.0f);  // ignored
  // P = 1 for every item (sector 0, blend 1).
  const SOutfitRecord outfit[4] = {{0, 1, 0, 1.0f}, {2, 0, 0, 1.0f}, {-1, -1, 0, 1.0f}, {1, 3, 0, 1.0f}};
  const float want = 0.25f * ((0.9f + 0.1f) + (0.1f + 0.1f * std::cos(3.14159265f)) + 0.5f + (0.5f + 0.1f));
  EXPECT_NEAR(table.GetOpinion(3, outfit), want, 1e-4f);
  EXPECT_FLOAT_EQ(table.GetOpinion(12, outfit), 0.5f);
  EXPECT_FLOAT_EQ(table.GetOpinion(-1, outfit), 0.5f);
}

class OpinionFile : public CResourceWorld {
 protected:
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CResourceWorld::TearDown();
  }
};

TEST_F(OpinionFile, LoadsEachVillagerInOrder) {
  std::vector<SOpinionVillager> villagers(14);
  villagers[0].acc = "9A";    // a short string: the missing styles are 0
  villagers[0].shoes = "B123";
  villagers[1].top = "0x00";  // not a number, so the reader keeps it a string
  // villagers[2] keeps "2222"; 12 and 13 lie beyond the table.
  villagers[13].acc = "BBBB";
  Data(kFile, WriteOpinionsFile(villagers));
  COpinionTable table;
  table.Load();
  const COpinionRecord& matt = table.GetRecord(0);
  const float acc[4] = {0.75f, 10 / 12.0f, 0, 0}, shoes[4] = {11 / 12.0f, 1 / 12.0f, 2 / 12.0f, 3 / 12.0f};
  for (int s = 0; s < 4; ++s) {
    EXPECT_FLOAT_EQ(matt.base[0][s], acc[s]) << s;
    EXPECT_FLOAT_EQ(matt.liked[0][s], acc[s]) << s;
    EXPECT_FLOAT_EQ(matt.base[3][s], shoes[s]) << s;
    EXPECT_FLOAT_EQ(table.GetRecord(1).base[1][s], 0) << s;
    EXPECT_FLOAT_EQ(table.GetRecord(2).base[2][s], 2 / 12.0f) << s;
  }
  // "2222" everywhere with every item at P = 1/6 scores 1/6 + 0.1.
  const SOutfitRecord outfit[4] = {{0, 0, 6, 1 / 3.0f}, {1, 1, 6, 1 / 3.0f}, {2, 2, 6, 1 / 3.0f}, {3, 3, 6, 1 / 3.0f}};
  EXPECT_NEAR(table.GetOpinion(2, outfit), 0.2667f, 1e-3f);
  EXPECT_NEAR(table.GetOpinion(11, outfit), 0.2667f, 1e-3f);
}

TEST_F(OpinionFile, MissingFileOrElementKeepsTheDefaults) {
  for (const char* text : {"", "<Tastes><V Acc=\"9999\" /></Tastes>\r\n"}) {
    if (*text)
      Data(kFile, text);
    COpinionTable table;
    table.Load();
    for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc)
      EXPECT_FLOAT_EQ(table.GetRecord(npc).base[0][0], 0.5f) << npc;
  }
}

}  // namespace
