// The millisecond clock and its injectable source.
#include <gtest/gtest.h>

#include "platform/win/PlatTime.h"

namespace {

TEST(PlatTimeTest, AnInjectedSourceReplacesTheClockUntilRemoved) {
  uint32_t fake = 42;
  Plat_SetMillisecondSource([&] { return fake; });
  EXPECT_EQ(Plat_TimeGetTime(), 42u);
  fake = 0xFFFFFFFFu;
  EXPECT_EQ(Plat_TimeGetTime(), 0xFFFFFFFFu);
  EXPECT_EQ(Plat_GetTickCount(), 0xFFFFFFFFu);
  Plat_SetMillisecondSource({});
  uint32_t a = Plat_TimeGetTime();
  Plat_Sleep(2);
  uint32_t b = Plat_TimeGetTime();
  EXPECT_NE(a, 0u);  // a real reading never looks like "not started"
  EXPECT_GE(b - a, 1u);
  EXPECT_LT(b - a, 60000u);
}

}  // namespace
