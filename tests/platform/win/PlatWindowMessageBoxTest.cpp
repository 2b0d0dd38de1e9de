// The window layer's box handler: without a display anyone can see, boxes go to
// standard error instead of waiting for a click that cannot come.
#include "platform/win/PlatMessageBox.h"

#include <gtest/gtest.h>

#include "platform/win/PlatWindowInternal.h"

namespace {

TEST(PlatWindowMessageBox, HeadlessBoxesGoToStandardError) {
  ASSERT_TRUE(Plat_InitVideo());  // installs the window layer's box handler
  EXPECT_FALSE(Plat_IsDisplayVisible());
  testing::internal::CaptureStderr();
  Plat_MessageBox("something failed", "Console", PLAT_MB_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Console]\nsomething failed\n");
}

}  // namespace
