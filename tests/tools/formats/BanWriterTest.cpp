// The ".ban" writer against the byte layout: every version writes the fields in
// the order and widths of the file laid out by hand.
#include "tools/formats/BanWriter.h"

#include <gtest/gtest.h>

#include "support/HandBytes.h"

namespace {

TEST(BanWriter, WritesTheHandLaidFileOfEveryVersion) {
  for (uint16_t version : {0x0100, 0x0101, 0x0102}) {
    SCOPED_TRACE(version);
    SBanFile a;
    a.version = version;
    a.frameCount = 10;
    a.framesPerSecond = 5;
    SBanChannel c;
    c.bone = "Arm";
    c.restPosition = QVec3(1, 2, 3);
    c.restRotation = QQuat(0, 1, 0, 0);
    c.restScale = QVec3(2, 2, 2);
    c.positions = {{0, QVec3(1, 0, 0)}, {4, QVec3(0, 0, 2)}};
    c.rotations = {{3, QQuat(0.5f, 0, 0, -1)}};
    a.channels = {c};
    a.events = {{3, 42}};
    EXPECT_EQ(WriteBan(a), HandLaidBan(version));
  }
}

}  // namespace
