// The dressing record read and written through its one view, over bytes laid out
// by hand at the record's place in a save slot.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/CDressingState.h"
#include "game/CSaveSlot.h"
#include "support/HandBytes.h"

namespace {

// Flags: group 1 style 2 and group 3 style 0 available. Item 2: group 2, style 3,
// sector 5, blend 0.5, available. Villager 0 mood 0.25, villager 11 mood 1.
std::string HandLaidRecord() {
  std::string r;
  r += Bytes({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0});  // 16 flags, group x 4 + style
  r += std::string(2 * 20, '\0');                                 // items 0 and 1
  r += Bytes({0x02, 0, 0, 0});                                    // item 2: group 2
  r += Bytes({0x03, 0, 0, 0});                                    //   style 3
  r += Bytes({0x05, 0, 0, 0});                                    //   sector 5
  r += Bytes({0x00, 0x00, 0x00, 0x3F});                           //   blend 0.5
  r += Bytes({0x01, 0, 0, 0});                                    //   available, 3 bytes padding
  r += std::string(20, '\0');                                     // item 3
  r += Bytes({0x00, 0x00, 0x80, 0x3E});                           // mood 0: 0.25
  r += std::string(10 * 4, '\0');                                 // moods 1..10
  r += Bytes({0x00, 0x00, 0x80, 0x3F});                           // mood 11: 1
  return r;
}

TEST(DressingState, ReadsAndWritesTheHandLaidRecordInItsSlot) {
  auto slot = std::make_unique<CSaveSlot>();
  const std::string bytes = HandLaidRecord();
  ASSERT_EQ(static_cast<int>(bytes.size()), CDressingState::SIZE);
  std::memcpy(slot->Region(CSaveSlot::OFS_DRESSING_STATE), bytes.data(), bytes.size());
  CDressingState state(*slot);
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(state.IsAvailable(g, s), (g == 1 && s == 2) || (g == 3 && s == 0)) << g << " " << s;
  const SOutfitRecord item = state.GetItem(2);
  EXPECT_EQ(item.group, 2);
  EXPECT_EQ(item.style, 3);
  EXPECT_EQ(item.sector, 5);
  EXPECT_FLOAT_EQ(item.blend, 0.5f);
  EXPECT_EQ(item.available, 1);
  EXPECT_FLOAT_EQ(state.GetMood(0), 0.25f);
  EXPECT_FLOAT_EQ(state.GetMood(11), 1.0f);
  // Out of range: nothing read, nothing written.
  EXPECT_FALSE(state.IsAvailable(4, 0));
  EXPECT_FALSE(state.IsAvailable(0, -1));
  EXPECT_EQ(state.GetItem(4).group, -1);
  EXPECT_EQ(state.GetMood(12), 0.0f);
  state.SetMood(12, 0.5f);
  state.SetMood(-1, 0.5f);
  state.SetAvailable(4, 0, true);
  state.SetItem(-1, SOutfitRecord{1, 1, 1, 1, 1});
  EXPECT_EQ(std::memcmp(slot->Region(CSaveSlot::OFS_DRESSING_STATE), bytes.data(), bytes.size()), 0);
  // Writing the same values back gives the same bytes; a change lands in its field.
  SOutfitRecord outfit[CDressingState::ITEMS];
  state.ReadOutfit(outfit);
  state.WriteOutfit(outfit);
  state.SetAvailable(1, 2, true);
  EXPECT_EQ(std::memcmp(slot->Region(CSaveSlot::OFS_DRESSING_STATE), bytes.data(), bytes.size()), 0);
  state.SetMood(11, 0.5f);
  EXPECT_EQ(slot->GetByte(CSaveSlot::OFS_DRESSING_STATE + 96 + 44 + 3), 0x3F);
  EXPECT_EQ(slot->GetByte(CSaveSlot::OFS_DRESSING_STATE + 96 + 44 + 2), 0x00);
  state.SetAvailable(1, 2, false);
  EXPECT_EQ(slot->GetByte(CSaveSlot::OFS_DRESSING_STATE + 6), 0);
}

}  // namespace
