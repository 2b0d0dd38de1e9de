// The level scene writers: the binary layout field by field, the text entries and
// the level file's sector tags, and the file matrix's swapped axes.
#include "tools/formats/LevelFiles.h"

#include <gtest/gtest.h>

#include "tools/formats/ByteWriter.h"

namespace {

TEST(LevelFiles, BinaryLayout) {
  SLevelScene s;
  s.clones = {{"crate", -3, "lid", true, true, LevelMatrixIdentity(), {{"k", "v"}}}};
  s.dummies = {{9, "mark", LevelMatrix(1, 2, 3), {}}};
  s.groups = {{"g", {9, 10}}};
  CByteWriter w;
  w.Bytes("BLV ", 4).U16(0).U32(1);
  w.CString("crate").I32(-3).CString("lid");
  // The game's identity with its second and third columns swapped.
  for (float f : {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1})
    w.F32(f);
  w.U32(1).CString("k").CString("v");
  w.U32(1).I32(9).CString("mark");
  // Game position (1, 2, 3) is stored with y and z swapped.
  for (float f : {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 3, 2, 1})
    w.F32(f);
  w.U32(0);
  w.U32(1).CString("g").U32(2).I32(9).I32(10);
  EXPECT_EQ(WriteBlv(s), w.Data());
}

TEST(LevelFiles, TextEntriesAndLevelFile) {
  SLevelScene s;
  s.clones = {{"tree", 0, "t1", true, true, LevelMatrix(0.5f, 0, 0), {{"Loader", "x"}}},
              {"crate", 0, "", false, false, LevelMatrixIdentity(), {}}};
  s.groups = {{"", {4}}};
  const std::string text = WriteLevelText(s);
  EXPECT_NE(text.find("<clone>\r\n<filename _=\"tree\"/>\r\n<name _=\"t1\"/>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<matrix _=\"1,0,0,0,0,0,1,0,0,1,0,0,0.5,0,0,1\"/>"), std::string::npos);
  EXPECT_NE(text.find("<properties>\r\n<Loader _=\"x\"/>\r\n</properties>"), std::string::npos);
  EXPECT_NE(text.find("<clone>\r\n<matrix"), std::string::npos);  // no filename, no name
  EXPECT_NE(text.find("<group>\r\n<group_elem id=\"4\"/>\r\n</group>"), std::string::npos);
  EXPECT_EQ(WriteLevelFile({"A\\S1.txt", "S2.txt"}),
            "<level>\r\n<sector file=\"A\\S1.txt\"/>\r\n<sector file=\"S2.txt\"/>\r\n</level>\r\n");
}

}  // namespace
