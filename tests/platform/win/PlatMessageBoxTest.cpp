// Message boxes: the installed handler, or standard error when there is none.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/PlatMessageBox.h"

namespace {

// Sends boxes through Plat_MessageBox and compares what lands on standard error. The handler's
// return value decides: true means the box was dealt with, false gives the same text output as
// having no handler. The handler outlives a test, so the fixture removes it each time.
class PlatMessageBoxTest : public testing::Test {
 protected:
  // An empty function uninstalls the handler. One left behind could still refer to a finished
  // test's locals, such as seen.
  void TearDown() override { Plat_SetMessageBoxHandler({}); }
};

TEST_F(PlatMessageBoxTest, WithoutAHandlerTheTextGoesToStandardError) {
  testing::internal::CaptureStderr();
  Plat_MessageBox("line one\nline two", "Console", PLAT_MB_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Console]\nline one\nline two\n");
}

TEST_F(PlatMessageBoxTest, AHandlerThatShowsTheBoxTakesIt) {
  std::string seen;
  Plat_SetMessageBoxHandler([&](const char* text, const char* title, unsigned flags) {
    seen = std::string(title) + ":" + text + ":" + std::to_string(flags);
    return true;
  });
  testing::internal::CaptureStderr();
  Plat_MessageBox("Call to D3DXCreateFont failed!", "ERROR", PLAT_MB_ICONWARNING);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The 48 is PLAT_MB_ICONWARNING in decimal, handed to the handler unchanged.
  EXPECT_EQ(seen, "ERROR:Call to D3DXCreateFont failed!:48");
}

TEST_F(PlatMessageBoxTest, AHandlerThatCannotShowFallsBackToStandardError) {
  Plat_SetMessageBoxHandler([](const char*, const char*, unsigned) { return false; });
  testing::internal::CaptureStderr();
  Plat_MessageBox("text", "Console", PLAT_MB_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Console]\ntext\n");
}

}  // namespace
