// The XML element writer: attribute and child forms read back alike by the game's
// reader, and the conversation-file root.
#include <gtest/gtest.h>

#include "Ostrel_src/CVFS.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/formats/XmlFiles.h"
#include "tools/formats/XmlWriter.h"

namespace {

TEST(XmlWriterTest, AttributeAndChildFormsReadBackAlike) {
  CXmlElement root("Root");
  // Set returns an element, so calls chain, and the attributes come out in the order they were
  // set.
  root.Set("Name", "Joe").Set("Count", 3);
  root.Add("Leaf");
  root.Add(MakeLine("Execute", "Joe.Met += 1"));
  EXPECT_EQ(root.Write(),
            "<Root Name=\"Joe\" Count=\"3\">\r\n"
            "  <Leaf />\r\n"
            "  <Execute Line=\"Joe.Met += 1\" />\r\n"
            "</Root>\r\n");
  // With true, each attribute becomes a child element of the same name, its value held in an
  // attribute called "_".
  EXPECT_EQ(MakeLine("Test", "a").Write(true),
            "<Test>\r\n"
            "  <Line _=\"a\" />\r\n"
            "</Test>\r\n");

  // The reader takes its name characters from the data folder.
  CTempDir dir;
  // The order matters: the opener's root is a relative path, so the working directory must be the
  // temporary folder before LoadXMLNameChars reads the file written here.
  dir.Write("QW_BigFile\\validchars.dat", MakeXmlNameChars());
  CScopedWorkingDir cwd(dir.Path());
  g_pFileOpener = new CFileOpener("QW_BigFile\\");
  LoadXMLNameChars();
  // The same lookups run on both forms, so callers of the reader need not know which was written.
  for (bool childForm : {false, true}) {
    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadText(root.Write(childForm), "test"));
    const CXMLTag* tag = doc.GetTag("Root");
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->GetString("Name", ""), "Joe");
    // The defaults, here 0 and above an empty string, differ from the expected values, so a
    // missing entry cannot pass as found.
    EXPECT_FLOAT_EQ(tag->GetFloat("Count", 0.0f), 3.0f);
    const CXMLTag* line = tag->GetChild("Execute");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetString("Line", ""), "Joe.Met += 1");
    EXPECT_NE(tag->GetChild("Leaf"), nullptr);
  }
  delete g_pFileOpener;
  // The pointer is global; null keeps later code from reaching the deleted opener.
  g_pFileOpener = nullptr;
}

TEST(XmlWriterTest, ConversationFileHoldsTheIfBlocksUnderConversations) {
  CXmlElement conditions("Conditions");
  conditions.Add(MakeLine("Test", "x eq 0"));
  CXmlElement actions("Actions");
  actions.Add(MakeLine("Execute", "x = 1"));
  CXmlElement otherwise("Else");
  // Each conditions and actions pair shares one If, and the Else comes after them; left empty, it
  // is still written, as a self-closing tag.
  std::string text = WriteConversationFile({MakeIf({{conditions, actions}}, &otherwise)});
  EXPECT_EQ(text,
            "<Conversations>\r\n"
            "  <If>\r\n"
            "    <Conditions>\r\n"
            "      <Test Line=\"x eq 0\" />\r\n"
            "    </Conditions>\r\n"
            "    <Actions>\r\n"
            "      <Execute Line=\"x = 1\" />\r\n"
            "    </Actions>\r\n"
            "    <Else />\r\n"
            "  </If>\r\n"
            "</Conversations>\r\n");
}

}  // namespace
