// A new hi-score goes in above the first row it is not below, the rows under it
// move down and the fifth drops out (the row it lands on is not lost); and the
// table's form in the save data, read and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/common/CScorePlayEnd.h"

namespace {

CHiScoreTable Make(const std::vector<std::pair<const char*, int>>& rows) {
  CHiScoreTable table;
  for (size_t i = 0; i < rows.size(); ++i) {
    table.SetName(static_cast<int>(i), rows[i].first);
    table.SetScore(static_cast<int>(i), rows[i].second);
  }
  return table;
}

std::vector<std::pair<std::string, int>> Rows(const CHiScoreTable& table) {
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < CHiScoreTable::ROWS; ++i)
    rows.emplace_back(table.GetEntry(i)->name, table.GetScore(i));
  return rows;
}

TEST(HiScoreInsert, TheScoreGoesAboveTheFirstRowNotAboveItAndTheFifthDropsOut) {
  const CHiScoreTable full = Make({{"AAA", 500}, {"BBB", 400}, {"CCC", 300}, {"DDD", 200}, {"EEE", 100}});
  const struct {
    int score;
    int row;
    std::vector<std::pair<std::string, int>> after;
  } cases[] = {
      {450, 1, {{"AAA", 500}, {"AAA", 450}, {"BBB", 400}, {"CCC", 300}, {"DDD", 200}}},
      {900, 0, {{"AAA", 900}, {"AAA", 500}, {"BBB", 400}, {"CCC", 300}, {"DDD", 200}}},
      // A tie goes above the row it ties with.
      {300, 2, {{"AAA", 500}, {"BBB", 400}, {"AAA", 300}, {"CCC", 300}, {"DDD", 200}}},
      {100, 4, {{"AAA", 500}, {"BBB", 400}, {"CCC", 300}, {"DDD", 200}, {"AAA", 100}}},
      {99, -1, {{"AAA", 500}, {"BBB", 400}, {"CCC", 300}, {"DDD", 200}, {"EEE", 100}}},
  };
  for (const auto& c : cases) {
    CHiScoreTable table = full;
    const int row = InsertHiScore(&table, c.score);
    EXPECT_EQ(row, c.row) << c.score;
    if (row >= 0)
      table.SetName(row, "AAA");  // the new row's name as the entry starts it
    EXPECT_EQ(Rows(table), c.after) << c.score;
  }
}

TEST(HiScoreInsert, TablesReadAndWriteTheSaveDataForm) {
  // Per row: three name characters and a zero, then the score, 32 bits little-endian.
  const uint8_t bytes[CHiScoreTable::SAVE_BYTES] = {
      'L', 'U', 'N', 0, 0xC2, 0x01, 0x00, 0x00,  // "LUN" 450
      'K', 'E', 'T', 0, 0x2C, 0x01, 0x00, 0x00,  // "KET" 300
      'A', 'A', 'A', 0, 0x00, 0x00, 0x01, 0x00,  // "AAA" 65536
      'A', 'A', 'A', 0, 0xFF, 0xFF, 0xFF, 0xFF,  // "AAA" -1
      'Z', 'Z', 'Z', 0, 0x00, 0x00, 0x00, 0x00,  // "ZZZ" 0
  };
  const CHiScoreTable table = CHiScoreTable::FromSaveBytes(bytes);
  EXPECT_EQ(Rows(table), (std::vector<std::pair<std::string, int>>{
                             {"LUN", 450}, {"KET", 300}, {"AAA", 65536}, {"AAA", -1}, {"ZZZ", 0}}));
  uint8_t written[CHiScoreTable::SAVE_BYTES] = {};
  table.ToSaveBytes(written);
  EXPECT_EQ(std::vector<uint8_t>(written, written + sizeof written), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  EXPECT_EQ(Rows(CHiScoreTable::FromSaveBytes(nullptr)), Rows(CHiScoreTable()));
}

}  // namespace
