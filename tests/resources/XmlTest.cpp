// The XML reader: tree shape, value typing, lookups and the tag-length limit, over
// files written into a temporary data folder with the sample game's name characters.
#include "resources/xml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/formats/XmlFiles.h"

namespace {

// Gives each test a temporary data folder, the working directory inside it, a global file opener
// and a loaded set of name characters. Members are destroyed in reverse order of declaration, so
// the working directory is released before the folder itself goes.
class XmlTest : public testing::Test {
 protected:
  // The order matters: the opener's relative folder is resolved from the working directory, and
  // LoadXMLNameChars reads validchars.dat through g_pFileOpener, so file, directory and opener
  // must all be in place before it runs.
  void SetUp() override {
    m_dir.Write("QW_BigFile/validchars.dat", MakeXmlNameChars());
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
  }
  // The fixture owns whatever g_pFileOpener points to at this moment, which lets a test delete the
  // opener and put another in its place.
  void TearDown() override {
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    ForgetXMLNameChars();  // the next data folder brings its own
  }
  // Writes the text over the same file on every call and asks for it in other letter case and with
  // a backslash, so each load also goes through the opener's name matching. The clear flag decides
  // whether tags from an earlier load stay in doc.
  bool Load(CXMLDocument& doc, const std::string& text, bool clear) {
    m_dir.Write("QW_BigFile/Config/test.xml", text);
    return doc.LoadFile("config\\TEST.xml", clear);
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
};

// %g drops trailing zeros and keeps six significant digits, so 1.0 prints as 1 and the float
// nearest 1.23 prints as 1.23; the expected trees rely on this.
std::string Number(float f) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", f);
  return buffer;
}

// name=value{children}, values as 1, (1,2,3) or 'text'.
std::string Dump(const CXMLTag* tag) {
  std::string s = tag->GetName();
  const CXMLValue& v = tag->GetValue();
  // Only a fallback argument for GetVec3: the type has already been checked where it is passed.
  static const QVec3 none;
  switch (v.GetType()) {
    case CXMLValue::TYPE_FLOAT: s += "=" + Number(v.GetFloat(0)); break;
    case CXMLValue::TYPE_VECTOR: {
      const QVec3* p = v.GetVec3(&none);
      s += "=(" + Number(p->x) + "," + Number(p->y) + "," + Number(p->z) + ")";
      break;
    }
    case CXMLValue::TYPE_STRING: s += "='" + std::string(v.GetString("")) + "'"; break;
    // A tag without a value of its own prints just its name, as the d in "a{b=1 c='x y' d}".
    default: break;
  }
  if (tag->GetChildCount()) {
    s += "{";
    // GetNext(nullptr) gives the first node. Children come out in file order, unlike the top-level
    // tags, so "<a><b></zzz><c></a></a></a><d>" dumps as "d a{b c}".
    for (auto* n = tag->GetChildren().GetNext(nullptr); n; n = n->next)
      s += Dump(n->item) + (n->next ? " " : "");
    s += "}";
  }
  return s;
}

// Top-level tags, most recently read first.
std::string Dump(const CXMLDocument& doc) {
  std::string s;
  for (auto* n = doc.GetTopLevelTags().GetNext(nullptr); n; n = n->next)
    s += Dump(n->item) + (n->next ? " " : "");
  return s;
}

// One row: one or two file texts, the expected return value and the expected Dump of the whole
// document.
struct DocCase {
  const char* what;
  const char* first;
  const char* second;  // loaded after the first with clear false, when set
  bool result;         // of the last load
  const char* tree;
};

// Tracing the row on closing tags: </zzz> closes b, so c becomes the second child of a; the first
// </a> closes c, the next closes a, the third finds nothing open, and d starts at the top level.
const DocCase kDocCases[] = {
    {"attributes become children; the tag stays open", "<a b=\"1\" c = \"x y\"><d>", nullptr, true,
     "a{b=1 c='x y' d}"},
    {"a blank then / closes at once", "<a x=\"1\" /><b>", nullptr, true, "b a{x=1}"},
    {"a/ without the blank is one name and stays open", "<a/><b>", nullptr, true, "a/{b}"},
    {"closing tags close the innermost whatever their name", "<a><b></zzz><c></a></a></a><d>", nullptr, true,
     "d a{b c}"},
    {"a declaration is a tag like any other", "<?xml version=\"1.0\"?><r>", nullptr, true, "xml{version=1 r}"},
    {"a comment is a tag like any other", "<!-- note --><r>", nullptr, true, "--{r}"},
    {"text between tags is ignored", "junk <a> more junk <b /> tail", nullptr, true, "a{b}"},
    {"XMLFile is skipped with its attributes", "<XMLFile version=\"2\"><a /></XMLFile>", nullptr, true, "a"},
    {"xmlfile in other case is an ordinary tag", "<xmlfile><a />", nullptr, true, "xmlfile{a}"},
    {"own value from _ attributes, the last one wins", "<GameDir _=\"World\" /><t _=\"1\" _=\"2\" />", nullptr,
     true, "t=2 GameDir='World'"},
    {"quotes, parentheses and brackets keep their text",
     "<t p=(1, 2) q=[x y] r=\"a=b\" u=\"<\" v=\"<x\" />", nullptr, true,
     "t{p='(1, 2)' q='[x y]' r='a=b' u=0 v='<x'}"},
    {"value typing", "<t a=\"3 apples\" b=\"1 2 3 4\" c=\"1 2\" d=\"\" e=-.5 f=1.2.3 g=1e3 h=true i=\"+5\" j=\"7,8,9\" />",
     nullptr, true, "t{a=3 b=(1,2,3) c=1 d=0 e=-0.5 f=1.23 g='1e3' h='true' i=5 j=(7,8,9)}"},
    {"an unterminated quote fails; tags before it stay", "<a /><b x=\"1 /><c />", nullptr, false, "b a"},
    {"an unterminated parenthesis in the name fails", "<(a>", nullptr, false, ""},
    {"an unterminated bracket fails", "<a v=[1 2>", nullptr, false, "a"},
    {"no tag at all fails", "just text", nullptr, false, ""},
    {"a tag cut off by the end of the file is dropped", "<a /><b c=\"1\"", nullptr, true, "a"},
    {"surplus closing tags do nothing", "</x></y><a>", nullptr, true, "a"},
    {"a tag left open receives the next file's tags", "<a>", "<b /><c>", true, "a{b c}"},
    {"a second load keeps the first file's tags", "<a />", "just text", true, "a"},
};

// Each row gets a fresh document, so no open tag leaks into the next row. In a two-file row the
// second result replaces the first, and only the last one is compared.
TEST_F(XmlTest, DocumentShapes) {
  for (const DocCase& c : kDocCases) {
    SCOPED_TRACE(c.what);
    CXMLDocument doc;
    bool result = Load(doc, c.first, true);
    if (c.second)
      result = Load(doc, c.second, false);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.tree, Dump(doc));
  }
}

TEST_F(XmlTest, LoadWithClearStartsOverAndMissingFileFails) {
  CXMLDocument doc;
  ASSERT_TRUE(Load(doc, "<a>", true));
  ASSERT_TRUE(Load(doc, "<b />", true));
  EXPECT_EQ("b", Dump(doc));
  // Without clear, a missing file fails and leaves the tree as it was.
  EXPECT_FALSE(doc.LoadFile("nothing.xml", false));
  EXPECT_EQ("b", Dump(doc));
  // Neither the successful loads nor the failed one may leave a file open.
  EXPECT_EQ(0, g_pFileOpener->GetOpenCount());
  // With clear, the old tags go even though the load then fails.
  EXPECT_FALSE(doc.LoadFile("nothing.xml", true));
  EXPECT_EQ(0, doc.GetTagCount());
  // On an empty document FirstTag still returns a tag that can be asked for its name, not null.
  EXPECT_STREQ("NullTag", doc.FirstTag()->GetName());
}

// Tags read later stand earlier in the top-level list, so a search from the front meets T with v 2
// before T with v 1, while t differs by case and is a separate name.
TEST_F(XmlTest, TopLevelLookupIsExactAndFindsTheLatest) {
  CXMLDocument doc;
  ASSERT_TRUE(Load(doc, "<T v=\"1\" /><T v=\"2\" /><t v=\"3\" />", true));
  ASSERT_NE(nullptr, doc.GetTag("T"));
  EXPECT_EQ(2.0f, doc.GetTag("T")->GetFloat("v", 0));
  EXPECT_EQ(3.0f, doc.GetTag("t")->GetFloat("v", 0));
  EXPECT_EQ(nullptr, doc.GetTag("TT"));
  EXPECT_STREQ("t", doc.FirstTag()->GetName());
}

TEST_F(XmlTest, ChildLookupIgnoresCaseAndFallsBackToDefaults) {
  CXMLDocument doc;
  ASSERT_TRUE(Load(doc,
                   "<Item Name=\"Pear\" one=1 pos=\"1 2 3\" yes=\"TRUE\" other=\"yes\" word=\"abc\" />"
                   "<Menus><Menu ID=\"Main\" /><Menu ID=\"options\" /><Menu /><Menu ID=\"5\" /></Menus>",
                   true));
  CXMLTag* item = doc.GetTag("Item");
  ASSERT_NE(nullptr, item);
  const QVec3 def(7, 8, 9);
  QVec3 out;
  EXPECT_STREQ("Pear", item->GetString("NAME", "x"));
  EXPECT_STREQ("x", item->GetString("one", "x"));  // a float is no string
  EXPECT_STREQ("x", item->GetString("missing", "x"));
  EXPECT_EQ(1.0f, item->GetFloat("ONE", 5));
  EXPECT_EQ(5.0f, item->GetFloat("pos", 5));  // a vector is no float
  EXPECT_EQ(5.0f, item->GetFloat("name", 5));
  EXPECT_EQ(QVec3(1, 2, 3), *item->GetVec3(&out, "Pos", def));
  // GetVec3 uses its default only when the child is absent; a child of another type yields zeros.
  EXPECT_EQ(QVec3(0, 0, 0), *item->GetVec3(&out, "word", def));  // present, not a vector
  EXPECT_EQ(def, *item->GetVec3(&out, "missing", def));
  // GetVec3Ptr differs: for a child of the wrong type it hands back the default pointer itself, so
  // addresses are compared here.
  EXPECT_EQ(&def, item->GetVec3Ptr("word", &def));
  EXPECT_TRUE(item->GetBool("yes", false));
  EXPECT_FALSE(item->GetBool("other", true));  // "yes" is not "true"
  // Asking with both defaults shows that the result follows the default and not the value 1.
  EXPECT_TRUE(item->GetBool("one", true));     // a float: the default
  EXPECT_FALSE(item->GetBool("one", false));
  EXPECT_TRUE(item->GetBool("missing", true));
  ASSERT_NE(nullptr, item->GetChildValue("word"));
  EXPECT_EQ(nullptr, item->GetChildValue("nothing"));

  CXMLTag* menus = doc.GetTag("Menus");
  ASSERT_NE(nullptr, menus);
  // Steps n nodes on from the first child without an end check, so n must stay below the four Menu
  // tags.
  auto nth = [&](int n) {
    auto* node = menus->GetChildren().GetNext(nullptr);
    while (n-- > 0)
      node = node->next;
    return node->item;
  };
  // Letter case is ignored in the attribute name and in its value: "id" finds ID and "OPTIONS"
  // finds "options".
  EXPECT_EQ(nth(1), menus->FindChildByValue("id", "OPTIONS"));
  EXPECT_EQ(nth(2), menus->FindChildByValue("ID", "unknown"));  // no ID compares as "Unknown"
  EXPECT_EQ(nullptr, menus->FindChildByValue("ID", "5"));  // a float compares as "Unknown"
  EXPECT_EQ(nullptr, menus->FindChildByValue("ID", "Other"));
  // Depth 0 counts nothing, depth 1 the four Menu tags, and depth 2 their attributes: three, as
  // the third Menu has none.
  EXPECT_EQ(0, menus->CountAtDepth(0));
  EXPECT_EQ(4, menus->CountAtDepth(1));
  EXPECT_EQ(3, menus->CountAtDepth(2));
  EXPECT_EQ(0, menus->CountAtDepth(3));
}

// Tokens are numbered from 1. Asking past the end succeeds with an empty token, while an
// unterminated quote or parenthesis fails only once the count reaches it: in 'a "open' token 1 is
// still read, tokens 2 and 3 fail.
TEST_F(XmlTest, TokensAndTheirFailure) {
  struct {
    const char* text;
    int n;
    const char* token;
    bool ok;
  } cases[] = {
      {"a b=\"x y\"", 1, "a", true},    {"a b=\"x y\"", 3, "=", true},     {"a b=\"x y\"", 4, "\"x y\"", true},
      {"a b=\"x y\"", 5, "", true},     {"a=b", 2, "=", true},             {"a(x y)b", 2, "(x y)", true},
      {"a(x y)b", 3, "b", true},        {"a [(\"] b", 2, "[(\"]", true},   {"a; b", 2, "b", true},
      {"a \"open", 1, "a", true},       {"a \"open", 2, "", false},        {"a \"open", 3, "", false},
      {"x (1 2", 2, "", false},         {"", 1, "", true},
  };
  std::string out;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
    EXPECT_EQ(c.ok, GetXMLToken(c.text, &out, c.n));
    // After a failure the content of out is not checked, so the token column of those rows has no
    // meaning.
    if (c.ok) {
      EXPECT_EQ(c.token, out);
    }
  }
}

TEST_F(XmlTest, MissingEmptyOrUnreadableNameCharsAreFatalNamingTheFile) {
  // Without name characters every tag would be nameless: nothing could load.
  delete g_pFileOpener;
  // TearDown deletes the opener that is current when the test ends, so only the replaced ones are
  // deleted here.
  g_pFileOpener = new CFileOpener("Elsewhere\\");
  m_dir.Write("Elsewhere/t.xml", "<abc><def>");
  CXMLDocument doc;
  // EXPECT_EXIT runs its statement in a child process, so the exit leaves this process and its
  // globals as they were. The load is fatal even though SetUp has already loaded a set.
  EXPECT_EXIT(LoadXMLNameChars(), testing::ExitedWithCode(1), "Elsewhere/validchars\\.dat not found");
  // Drops the set from SetUp, so that the document load below has to look for validchars.dat in
  // the new folder.
  ForgetXMLNameChars();
  EXPECT_EXIT(doc.LoadFile("t.xml", true), testing::ExitedWithCode(1), "validchars\\.dat not found");
  m_dir.Write("Elsewhere/validchars.dat", "");
  EXPECT_EXIT(LoadXMLNameChars(), testing::ExitedWithCode(1), "Elsewhere/validchars\\.dat is empty");
  // Writing a file beneath validchars.dat turns that name into a folder.
  m_dir.Write("Else2/validchars.dat/x", "");
  delete g_pFileOpener;
  g_pFileOpener = new CFileOpener("Else2\\");
  EXPECT_EXIT(LoadXMLNameChars(), testing::ExitedWithCode(1), "Else2/validchars\\.dat is a folder");
}

TEST_F(XmlTest, DeepNestingIsReadAndFreedWithoutRecursion) {
  // A damaged file whose closing tags are lost nests every tag in the one before.
  const int depth = 300000;
  std::string text;
  text.reserve(depth * 8);
  for (int i = 0; i < depth; ++i)
    text += "<a v=\"1\">";
  auto doc = std::make_unique<CXMLDocument>();
  ASSERT_TRUE(doc->LoadText(text, "deep.xml"));
  int levels = 0;
  // Each a also holds the child v, so the walk goes down by name and counts one level per a.
  for (const CXMLTag* tag = doc->GetTag("a"); tag; tag = tag->GetChild("a"))
    ++levels;
  EXPECT_EQ(levels, depth);
  doc.reset();  // would overflow the stack if tags freed their children recursively
  // A tag tree built by hand goes the same way.
  auto* root = new CXMLTag("root");
  // AddChild returns the tag it added, so each round hangs the new tag under the last one and root
  // ends up owning the whole chain.
  CXMLTag* tip = root;
  for (int i = 0; i < depth; ++i)
    tip = tip->AddChild(new CXMLTag("c"));
  delete root;
}

TEST_F(XmlTest, TagTextLimit) {
  // 'a v="' + n x + '"' is n + 6 characters: exactly the limit, then one more.
  const std::string ok = "<a v=\"" + std::string(CXMLDocument::MAX_TAG_TEXT - 6, 'x') + "\">";
  CXMLDocument doc;
  ASSERT_TRUE(Load(doc, ok, true));
  // At the limit the value comes back whole: with 1022 characters allowed, 1016 of them are x. The
  // text below has 1017 and makes 1023.
  EXPECT_EQ(size_t(CXMLDocument::MAX_TAG_TEXT - 6), std::string(doc.GetTag("a")->GetString("v", "")).size());
  const std::string tooLong = "<a v=\"" + std::string(CXMLDocument::MAX_TAG_TEXT - 5, 'x') + "\">";
  // The dot between config and TEST matches any separator character; the name is reported as it
  // was asked for, not as it is on disk.
  EXPECT_EXIT(Load(doc, tooLong, true), testing::ExitedWithCode(1),
              "xml:211> Tag longer than 1022 characters in config.TEST\\.xml");
}

}  // namespace
