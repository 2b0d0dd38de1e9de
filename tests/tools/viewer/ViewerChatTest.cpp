// The viewer's "chat" mode over the sample game: a villager's greeting shows his
// portrait at the lower left (the sample lists are loaded), and a bad argument
// opens nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerChat.h"

namespace {

bool BuildChatGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) &&
         BuildWidgets(game) && BuildChats(game);
}

class ViewerChat : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildChatGame); }
};

// Joe's face colour in the sample portraits.
bool JoesFace(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return std::abs(r - 241) < 14 && std::abs(g - 102) < 14 && std::abs(b - 77) < 14;
}

TEST_F(ViewerChat, GreetingShowsTheSpeakersPortrait) {
  const std::vector<uint32_t> p = RenderMode("chat", "Joe,Hello", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  int left = 0, right = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      (x < 400 ? left : right) += JoesFace(p[static_cast<size_t>(y) * 800 + x]) ? 1 : 0;
  EXPECT_GT(left, 500);
  EXPECT_EQ(right, 0);
}

TEST(ViewerChatArgument, NeedsANameAndAnId) {
  for (const char* bad : {"", "Joe", ",Hello", "Joe,"})
    EXPECT_EQ(OpenViewerChat(bad), nullptr) << bad;
}

}  // namespace
