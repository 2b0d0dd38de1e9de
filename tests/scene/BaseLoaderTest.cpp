// The level scene loader: one scene written as tag text and as a "BLV " file loads
// to the same clones, dummies and groups; the differences between the two paths;
// the text format's quirks; a binary scene spelled out byte by byte; the queries
// game modes make; and the failures.
#include "scene/baseloader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CTextConsole.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/property.h"
#include "scene/scenematrix.h"
#include "scene/staticobj.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"

namespace {

using Props = std::vector<std::pair<std::string, std::string>>;

// Copies a property set into plain pairs, in order, so that comparisons also check the order and
// repeated names. A null set gives an empty list.
Props PropsOf(const CPropertySet* set) {
  Props out;
  if (set)
    for (const CProperty* p : set->GetAll())
      out.emplace_back(p->GetName(), p->GetValue());
  return out;
}

// The second cast is unchecked: an object that is not a CStaticObj must be a CAnimatedObj. The
// scale is read from the model instance, as both kinds keep it there.
QVec3 ScaleOf(CObj* o) {
  if (auto* s = dynamic_cast<CStaticObj*>(o))
    return s->GetModel()->m_vScale;
  return static_cast<CAnimatedObj*>(o)->GetModel()->m_vScale;
}

// The tolerance is absolute and suits positions and scales. The matrix overload is a hundred times
// tighter, as the entries of a rotation stay between -1 and 1.
void ExpectLoadedNear(const QVec3& a, const QVec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Walks the matrix row by row: i = 6 is row 1, column 2.
void ExpectLoadedNear(const QMatrix& a, const QMatrix& b, const std::string& what) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(a.m[i / 4][i % 4], b.m[i / 4][i % 4], 1e-5f) << what << " [" << i << "]";
}

// Models: "crate" and "dummy" static, "figure" animated with its Anim "figure".
class SceneLoader : public CResourceWorld {
 protected:
  // The base fixture is set up first, as the files and the list written here go into its data
  // folder and are loaded through the resource manager.
  void SetUp() override {
    CResourceWorld::SetUp();
    Model("Props", "Crate.bmo");
    Model("Characters", "Figure.bmo");
    Anim("Characters\\Figure.ban");
    // "dummy" uses the same model file as "crate", so a test can tell the two apart only by
    // resource name.
    List("res.xml", {{"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}},
                     {"Model", "dummy", "Props\\Crate.bmo", {{"Static", "true"}}},
                     {"Model", "figure", "Characters\\Figure.bmo", {{"Static", "false"}}},
                     {"Anim", "figure", "Characters\\Figure.ban", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
    // Drops whatever loading the list printed, so that ConsoleSays finds only lines from the
    // test's own loads.
    g_pTextConsole->Clear();
  }
  void TearDown() override {
    m_loaders.clear();  // objects before their models
    CResourceWorld::TearDown();
  }

  // Every call makes a new loader, and the pointer returned stays valid while later calls grow the
  // vector, because only the unique_ptrs move. The scene file is overwritten each time.
  // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
  CBaseLoader* LoadText(const std::string& text) {
    Data("Levels\\scene.txt", text);
    m_loaders.push_back(std::make_unique<CBaseLoader>());
    EXPECT_TRUE(m_loaders.back()->LoadText("Levels\\scene.txt"));
    return m_loaders.back().get();
  }
  // The binary twin of LoadText. The bytes may hold zeros, so they travel as a std::string with
  // its length.
  CBaseLoader* LoadBlv(const std::string& bytes) {
    Data("Levels\\scene.blv", bytes);
    m_loaders.push_back(std::make_unique<CBaseLoader>());
    EXPECT_TRUE(m_loaders.back()->LoadBlv("Levels\\scene.blv"));
    return m_loaders.back().get();
  }
  // Searches all the text since the last Clear; a test that checks two loads in turn has to clear
  // in between, or a line from the first would satisfy the second.
  static bool ConsoleSays(const std::string& text) {
    return std::string(g_pTextConsole->GetText()).find(text) != std::string::npos;
  }

  // Owns the loaders, and with them the scene objects, until TearDown clears the list. Pointers
  // taken from a loader are good until then.
  std::vector<std::unique_ptr<CBaseLoader>> m_loaders;
};

// One description that both writers turn into a file, so any difference after loading comes from
// the form and not from the data. It mixes a scaled static clone, an animated one, one without
// properties, and dummies with and without them.
SLevelScene TwoFormScene() {
  SLevelScene s;
  s.clones = {
      {"crate", 7, "crate_a", true, true, LevelMatrix(100, 200, 30, 0.5f, 2), {{"ObjectColor", "200 100 50"}, {"Kind", "box"}}},
      {"figure", 8, "walker", true, true, LevelMatrix(-50, 10, 0, 1.0f), {{"VisibleDistance", "900"}}},
      {"crate", 9, "crate_b", true, true, LevelMatrix(0, -300, 0), {}},
  };
  s.dummies = {
      {1, "start", LevelMatrix(10, 20, 30, 0.25f), {{"Loader", "path"}, {"Kind", "box"}}},
      {2, "mid", LevelMatrix(40, 50, 60), {}},
      {3, "loose", LevelMatrix(-1, -2, -3, 0, 3), {{"Kind", "spot"}}},
      {4, "end", LevelMatrix(70, 80, 90), {{"speed", "1.5"}}},
  };
  // The third dummy sits alone in the second group, so in dummy order the group numbers are 1, 1,
  // 2, 1 and cannot be mistaken for list positions.
  s.groups = {{"route", {1, 2, 4}}, {"single", {3}}};
  return s;
}

// Loads the scene in both forms and holds each result against the description, field by field,
// instead of comparing the two loaders with each other; a mistake common to both forms would
// otherwise pass.
TEST_F(SceneLoader, BothFormsLoadTheSameCollections) {
  const SLevelScene scene = TwoFormScene();
  CBaseLoader* text = LoadText(WriteLevelText(scene));
  CBaseLoader* blv = LoadBlv(WriteBlv(scene));
  for (CBaseLoader* l : {text, blv}) {
    const std::string form = l == text ? "text" : "blv";
    ASSERT_EQ(l->GetClones().size(), 3u) << form;
    for (size_t i = 0; i < 3; ++i) {
      const CSceneClone* c = l->GetClones()[i];
      const SLevelClone& w = scene.clones[i];
      const std::string what = form + " clone " + std::to_string(i);
      EXPECT_EQ(c->modelName, w.model) << what;
      EXPECT_EQ(c->object->m_strName, w.model) << what;
      EXPECT_EQ(c->object->m_strInstanceName, w.name) << what;
      EXPECT_EQ(c->id, l == text ? 0 : w.id) << what;  // text clones have no id
      EXPECT_EQ(PropsOf(c->properties), w.properties) << what;
      // The clone record and its object share one property set: the pointers are compared, not the
      // contents.
      EXPECT_EQ(c->object->GetPropertySet(), c->properties) << what;
      EXPECT_EQ(c->object->m_bStatic, w.model == "crate") << what;
      QMatrix level;
      for (int k = 0; k < 16; ++k)
        level.m[k / 4][k % 4] = w.matrix.m[k];
      // The record keeps the matrix as the file has it, before it is split and turned to the game
      // axes.
      EXPECT_EQ(c->levelMatrix, level) << what;
      QMatrix rotation, placed;
      QVec3 position, scale, at;
      // The expected placement comes from the same function that splits level matrices, so this
      // part checks that the object is placed by its result. The literal positions and scales
      // further down check the result itself.
      DecomposeSceneMatrix(&rotation, &position, &scale, level);
      ExpectLoadedNear(*c->object->GetPosition(&at), position, what);
      ExpectLoadedNear(*c->object->GetRotation(&placed), rotation, what);
      ExpectLoadedNear(ScaleOf(c->object), scale, what);
    }
    // The game axes: the writer's position comes back, the crate scaled by 2.
    QVec3 p;
    // This does not lean on DecomposeSceneMatrix: the numbers are those given to LevelMatrix in
    // the description.
    ExpectLoadedNear(*l->GetClones()[0]->object->GetPosition(&p), QVec3(100, 200, 30), form);
    ExpectLoadedNear(ScaleOf(l->GetClones()[0]->object), QVec3(2, 2, 2), form);
    // Properties reach the object: the colour halved, the visible distance.
    EXPECT_FLOAT_EQ(l->GetClones()[0]->object->GetColor()[0], 100) << form;
    EXPECT_FLOAT_EQ(l->GetClones()[1]->object->m_fVisibleDistance, 900) << form;

    ASSERT_EQ(l->GetDummies().size(), 4u) << form;
    size_t i = 0;
    // Group numbers count from 1 in file order; 0 is kept for a dummy in no group.
    const int groups[4] = {1, 1, 2, 1};
    // The index i moves along with the loop to pair each dummy with its description, which also
    // checks that file order is kept.
    for (const CSceneDummy* d : l->GetDummies()) {
      const SLevelDummy& w = scene.dummies[i];
      const std::string what = form + " dummy " + w.name;
      EXPECT_EQ(d->id, w.id) << what;
      EXPECT_EQ(d->name, w.name) << what;
      EXPECT_EQ(d->group, groups[i]) << what;
      EXPECT_EQ(PropsOf(d->properties), w.properties) << what;
      QMatrix level, rotation;
      QVec3 position, scale;
      for (int k = 0; k < 16; ++k)
        level.m[k / 4][k % 4] = w.matrix.m[k];
      DecomposeSceneMatrix(&rotation, &position, &scale, level);
      ExpectLoadedNear(d->position, position, what);
      ExpectLoadedNear(d->scale, scale, what);
      ExpectLoadedNear(d->rotation, rotation, what);
      ++i;
    }
    ExpectLoadedNear(l->GetDummies().back()->position, QVec3(70, 80, 90), form);
    ASSERT_EQ(l->GetGroups().size(), 2u) << form;
    std::vector<std::string> first, second;
    for (CSceneDummy* d : *l->GetGroups().front())
      first.push_back(d->name);
    for (CSceneDummy* d : *l->GetGroups().back())
      second.push_back(d->name);
    // Members follow the id list 1, 2, 4 of the group, so "loose", id 3, is passed over between
    // "mid" and "end".
    EXPECT_EQ(first, (std::vector<std::string>{"start", "mid", "end"})) << form;
    EXPECT_EQ(second, (std::vector<std::string>{"loose"})) << form;
  }
}

// Loads two figures from each form and reads the phase of their running animation. The loader
// starts the Anim resource that has the same name as the model.
TEST_F(SceneLoader, AnimatedClonesStartInStepFromTextAndAtRandomPhasesFromBinary) {
  SLevelScene scene;
  scene.clones = {{"figure", 1, "a", true, true, LevelMatrix(0, 0, 0), {}},
                  {"figure", 2, "b", true, true, LevelMatrix(50, 0, 0), {}}};
  auto* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "figure");
  ASSERT_NE(anim, nullptr);
  // Seeded before both loads, so the check at the end holds only if the text load takes no number
  // from the generator: the first binary clone must get the very first one.
  Plat_SRand(1);
  CBaseLoader* text = LoadText(WriteLevelText(scene));
  CBaseLoader* blv = LoadBlv(WriteBlv(scene));
  float phases[2][2];
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 2; ++i) {
      // The unchecked cast holds because "figure" is listed with Static false. In the phases array
      // row 0 is the text form and row 1 the binary form.
      CModelInstance* m = static_cast<CAnimatedObj*>((f ? blv : text)->GetClones()[i]->object)->GetModel();
      ASSERT_NE(m->FindTrack(anim->m_pAnimator), nullptr);
      EXPECT_FALSE(m->IsPaused(anim->m_pAnimator));
      EXPECT_TRUE(m->IsLooping(anim->m_pAnimator));
      phases[f][i] = m->GetPhase(anim->m_pAnimator);
    }
  EXPECT_NEAR(phases[0][0], 0, 1e-4f);
  EXPECT_NEAR(phases[0][1], 0, 1e-4f);
  // Each binary clone draws its own number, so the two figures do not move in step.
  EXPECT_GT(std::fabs(phases[1][0] - phases[1][1]), 0.01f);
  // The phases come from the game's generator, rand() / 32767.
  Plat_SRand(1);
  // Seeding again replays the sequence, and its first number divided by 32767 must be the phase of
  // the first clone.
  EXPECT_NEAR(phases[1][0], Plat_Rand() / 32767.0f, 1e-3f);
}

// Sends the same three clones through both forms. The text load keeps two of them, the binary load
// one, because only the text path replaces "box1" by a model that exists.
TEST_F(SceneLoader, Box1AndMissingModels) {
  SLevelScene scene;
  scene.clones = {{"box1", 1, "marker", true, true, LevelMatrix(1, 2, 3), {}},
                  {"nosuchmodel", 2, "ghost", true, true, LevelMatrix(0, 0, 0), {{"a", "b"}}},
                  {"crate", 3, "after", true, true, LevelMatrix(5, 6, 7), {{"c", "d"}}}};
  scene.dummies = {{4, "kept", LevelMatrix(9, 9, 9), {}}};
  CBaseLoader* text = LoadText(WriteLevelText(scene));
  // Text: "box1" makes the model "dummy" and keeps its name in the record.
  ASSERT_EQ(text->GetClones().size(), 2u);
  EXPECT_EQ(text->GetClones()[0]->modelName, "box1");
  EXPECT_EQ(text->GetClones()[0]->object->m_strName, "dummy");
  // Index 1 is already "after": a skipped clone leaves no empty entry in the list.
  EXPECT_EQ(text->GetClones()[1]->object->m_strInstanceName, "after");
  EXPECT_TRUE(ConsoleSays("Level clone nosuchmodel skipped"));
  // Binary: "box1" is looked up as it stands; a clone without a Model resource is
  // skipped with a console line, and the records after it still read correctly.
  g_pTextConsole->Clear();
  CBaseLoader* blv = LoadBlv(WriteBlv(scene));
  ASSERT_EQ(blv->GetClones().size(), 1u);
  EXPECT_EQ(blv->GetClones()[0]->id, 3);
  EXPECT_EQ(blv->GetClones()[0]->object->m_strInstanceName, "after");
  // These are the properties of the third clone. Had the reader not consumed the ghost's matrix
  // and its pair a, b, everything behind them would be read from the wrong offset.
  EXPECT_EQ(PropsOf(blv->GetClones()[0]->properties), (Props{{"c", "d"}}));
  EXPECT_TRUE(ConsoleSays("Level clone box1 skipped"));
  EXPECT_TRUE(ConsoleSays("Level clone nosuchmodel skipped"));
  // Dummies follow the clones in the file, so this one also shows that the reader is still in step
  // after two skipped records.
  ASSERT_EQ(blv->GetDummies().size(), 1u);
  EXPECT_EQ(blv->GetDummies().front()->name, "kept");
}

TEST_F(SceneLoader, TextQuirks) {
  // The last row holds the position 10, 20, 30 in file axes; y and z change places on loading,
  // giving (10, 30, 20) in the game.
  const std::string m16 = "1,0,0,0,0,1,0,0,0,0,1,0,10,20,30,1";
  const std::string text =
      // No name entry: "unnamed". A "name" property ahead of any name entry is the
      // instance name; names and values that do not pair up add nothing.
      "<clone><filename _=\"crate\"/><matrix _=\"" + m16 + "\"/></clone>\r\n"
      "<clone><properties><name _=\"fromprops\"/><x _=\"1\"/></properties><filename _=\"crate\"/></clone>\r\n"
      "<clone><filename _=\"crate\"/><properties><a _=\"1\"/><b _=\"2\"></properties></clone>\r\n"
      // No filename: skipped with a console line.
      "<clone><name _=\"nomodel\"/></clone>\r\n"
      // 15 and 17 numbers: the matrix is not read and stays the identity.
      "<clone><filename _=\"crate\"/><matrix _=\"1,0,0,0,0,1,0,0,0,0,1,0,10,20,30\"/></clone>\r\n"
      "<dummy><matrix _=\"" + m16 + ",5\"/></dummy>\r\n"
      "<dummy><name _=\"d\"/><id _=\"0x10\"/><matrix _=\"" + m16 + "\"/></dummy>\r\n"
      "<dummy><id _=\"5\"/></dummy>\r\n"
      // A group naming an id no dummy has changes nothing; a dummy named by two
      // groups belongs to the later one.
      "<group><group_elem id=\"16\"/><group_elem id=\"99\"/></group>\r\n"
      "<group><group_elem id=\"16\"/></group>\r\n";
  CBaseLoader* l = LoadText(text);
  // Five clone blocks go in and four come out, so from the fourth block on the index in the list
  // is one less than the index in the file.
  ASSERT_EQ(l->GetClones().size(), 4u);
  EXPECT_EQ(l->GetClones()[0]->object->m_strInstanceName, "unnamed");
  QVec3 p;
  ExpectLoadedNear(*l->GetClones()[0]->object->GetPosition(&p), QVec3(10, 30, 20), "matrix read");
  EXPECT_EQ(l->GetClones()[1]->object->m_strInstanceName, "fromprops");
  EXPECT_EQ(PropsOf(l->GetClones()[1]->properties), (Props{{"name", "fromprops"}, {"x", "1"}}));
  // One unclosed entry costs the whole block: the well-formed a is dropped together with b.
  EXPECT_TRUE(PropsOf(l->GetClones()[2]->properties).empty());
  // With no model name to print, the line gives the block's index from zero; the fourth block is
  // 3.
  EXPECT_TRUE(ConsoleSays("Level clone 3 skipped"));
  QMatrix identity;
  MatrixIdentity(&identity);
  EXPECT_EQ(l->GetClones()[3]->levelMatrix, identity);
  ExpectLoadedNear(*l->GetClones()[3]->object->GetPosition(&p), QVec3(0, 0, 0), "15 numbers");

  ASSERT_EQ(l->GetDummies().size(), 3u);
  // The three dummies are taken in file order: the one with 17 numbers, the one with id 0x10, and
  // the one with only an id.
  auto it = l->GetDummies().begin();
  const CSceneDummy* noName = *it++;
  const CSceneDummy* d = *it++;
  const CSceneDummy* five = *it;
  EXPECT_EQ(noName->name, "");
  // Entries left out fall back to an empty name and id 0.
  EXPECT_EQ(noName->id, 0);
  ExpectLoadedNear(noName->position, QVec3(0, 0, 0), "17 numbers");
  // An unread matrix stays the identity, so the scale is 1 and not 0.
  ExpectLoadedNear(noName->scale, QVec3(1, 1, 1), "17 numbers");
  // A dummy has a property set even when its block has no properties.
  EXPECT_NE(noName->properties, nullptr);
  // The id is read with its 0x prefix as hexadecimal, and this is what lets the group entry "16"
  // find the dummy.
  EXPECT_EQ(d->id, 16);
  EXPECT_EQ(d->group, 2);
  EXPECT_EQ(five->group, 0);
  ASSERT_EQ(l->GetGroups().size(), 2u);
  // The second group took the dummy away, so the first is left empty but still counts as a group;
  // a dummy is in one group at most.
  EXPECT_TRUE(l->GetGroups().front()->empty());
  ASSERT_EQ(l->GetGroups().back()->size(), 1u);
  EXPECT_EQ(l->GetGroups().back()->front(), d);
}

// Covers scenes with little or nothing in them, and loads that fail on a loader already in use.
TEST_F(SceneLoader, EmptyTextGivesOneEmptyGroupAndMissingFilesLeaveTheLoaderAlone) {
  CBaseLoader* l = LoadText("");
  EXPECT_TRUE(l->GetClones().empty());
  EXPECT_TRUE(l->GetDummies().empty());
  ASSERT_EQ(l->GetGroups().size(), 1u);
  EXPECT_TRUE(l->GetGroups().front()->empty());
  // A missing file is reported by the return value and does not end the program, unlike a file
  // with the wrong magic.
  EXPECT_FALSE(l->LoadText("Levels\\missing.txt"));
  EXPECT_FALSE(l->LoadBlv("Levels\\missing.blv"));
  EXPECT_EQ(l->GetGroups().size(), 1u);
  // Binary dummies that no group names are in no group.
  SLevelScene scene;
  scene.dummies = {{1, "a", LevelMatrixIdentity(), {}}, {2, "b", LevelMatrixIdentity(), {}}};
  scene.groups = {{"g", {2}}};
  CBaseLoader* b = LoadBlv(WriteBlv(scene));
  EXPECT_EQ(b->GetDummies().front()->group, 0);
  ASSERT_EQ(b->GetGroups().size(), 1u);
  EXPECT_EQ(b->GetGroups().front()->size(), 1u);
}

TEST_F(SceneLoader, ManyMoreBlocksThanTheOldScannerTables) {
  SLevelScene scene;
  for (int i = 0; i < 5000; ++i)
    scene.dummies.push_back({i + 1, std::string("d").append(std::to_string(i)), LevelMatrix(float(i), 0, 0), {}});
  CBaseLoader* l = LoadText(WriteLevelText(scene));
  // The count and the last entry together show that no block was dropped and that the order held;
  // x is the same in both axis systems, so the last dummy lies at 4999.
  ASSERT_EQ(l->GetDummies().size(), 5000u);
  EXPECT_EQ(l->GetDummies().back()->name, "d4999");
  EXPECT_FLOAT_EQ(l->GetDummies().back()->position.x, 4999);
}

TEST_F(SceneLoader, QueriesReplaceAndRemove) {
  const SLevelScene scene = TwoFormScene();
  CBaseLoader* l = LoadBlv(WriteBlv(scene));
  std::vector<CSceneDummy*> dummies;
  // The return value counts only the matches of this call, while the vector goes on growing: 1 and
  // 1 returned, 2 held.
  EXPECT_EQ(l->FindDummiesByProperty("KIND", "BOX", &dummies), 1);  // any letter case
  EXPECT_EQ(l->FindDummiesByProperty("Kind", "spot", &dummies), 1);
  ASSERT_EQ(dummies.size(), 2u);  // appended
  EXPECT_EQ(dummies[0]->name, "start");
  EXPECT_EQ(dummies[1]->name, "loose");
  // Without a vector to fill the result is 0, even though "start" matches.
  EXPECT_EQ(l->FindDummiesByProperty("Kind", "box", nullptr), 0);
  std::vector<CObj*> objects;
  // Only clones are searched here: the dummy "start" has the same property and is not among the
  // results.
  EXPECT_EQ(l->FindObjectsByProperty("kind", "box", &objects), 1);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], l->GetClones()[0]->object);

  // A mode swaps a loaded object for its own; the old one is deleted.
  auto* replacement = new CStaticObj("crate", "crate");
  auto* set = new CPropertySet;
  set->Add("mine", "yes");
  // The set is attached before the swap because the clone's record takes its properties from the
  // new object.
  replacement->SetPropertySet(set);
  // From here on objects[0] points to a deleted object and may only be compared, not used.
  l->ReplaceObject(objects[0], replacement);
  EXPECT_EQ(l->GetClones()[0]->object, replacement);
  EXPECT_EQ(l->GetClones()[0]->properties, set);
  // Lives on the stack, so the loader must neither keep nor delete it.
  CStaticObj stranger("crate", "crate");
  l->ReplaceObject(&stranger, replacement);  // no clone holds it: nothing

  // Removing a group deletes its dummies from the dummy list.
  CDummyGroup* route = l->GetGroups().front();
  l->RemoveGroup(route);
  // The group is emptied but can still be read through route. Its ids 1, 2 and 4 are gone, which
  // leaves only "loose".
  EXPECT_TRUE(route->empty());
  ASSERT_EQ(l->GetDummies().size(), 1u);
  EXPECT_EQ(l->GetDummies().front()->name, "loose");
  l->Clear();
  EXPECT_TRUE(l->GetClones().empty());
  EXPECT_TRUE(l->GetGroups().empty());
  EXPECT_TRUE(l->GetDummies().empty());
}

// Builds the file by hand instead of with WriteBlv, so the reader is held to the layout itself and
// not merely to what the writer produces. The lengths given for strings count the closing zero:
// "crate" takes 6 bytes.
TEST_F(SceneLoader, BinarySceneSpelledOutByteByByte) {
  CByteWriter w;
  w.Bytes("BLV ", 4);                    // magic
  w.U8(0x12).U8(0x34);                   // two bytes, not interpreted
  w.U32(1);                              // clone count
  w.Bytes("crate", 6);                   //   model name
  w.U32(0xFFFFFFFE);                     //   id -2
  w.Bytes("lid", 4);                     //   instance name
  const float clone[16] = {0, 2, 0, 0,   //   level matrix, rows: the file's x row
                           2, 0, 0, 0,   //   its y row (the game's z)
                           0, 0, 2, 0,   //   its z row (the game's y)
                           10, 30, 20, 1};  // position: game (10, 20, 30)
  for (float f : clone)
    w.F32(f);
  w.U32(1);                              //   property count
  w.Bytes("Kind", 5).Bytes("lid", 4);    //   name, value
  w.U32(1);                              // dummy count
  w.U32(42);                             //   id
  w.Bytes("mark", 5);                    //   name
  // An unrotated, unscaled matrix with three different position numbers, so the swap of y and z
  // shows in the position alone.
  const float dummy[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 6, 7, 1};
  for (float f : dummy)
    w.F32(f);
  w.U32(2);                              //   property count
  w.Bytes("a", 2).Bytes("1", 2);
  w.Bytes("b", 2).Bytes("", 1);          //   an empty value
  w.U32(1);                              // group count
  w.Bytes("grp", 4);                     //   name, dropped
  w.U32(2);                              //   member count
  w.U32(42).U32(77);                     //   member ids (77 names no dummy)
  CBaseLoader* l = LoadBlv(w.Data());

  ASSERT_EQ(l->GetClones().size(), 1u);
  const CSceneClone* c = l->GetClones()[0];
  EXPECT_EQ(c->modelName, "crate");
  EXPECT_EQ(c->id, -2);
  EXPECT_EQ(c->object->m_strInstanceName, "lid");
  // The record holds the sixteen numbers unswapped, in file order.
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(c->levelMatrix.m[i / 4][i % 4], clone[i]) << i;
  QVec3 p;
  ExpectLoadedNear(*c->object->GetPosition(&p), QVec3(10, 20, 30), "clone position");
  // Each of the first three rows has a single entry of 2, so each has length 2, and that length is
  // the scale.
  ExpectLoadedNear(ScaleOf(c->object), QVec3(2, 2, 2), "clone scale");
  QMatrix r;
  c->object->GetRotation(&r);
  // After the column swap the rows are (0, 0, 1), (0, 1, 0)... normalised: the
  // first row (0, 0, 2) / 2 and the second (2, 0, 0) / 2.
  ExpectLoadedNear(QVec3(r._11, r._12, r._13), QVec3(0, 0, 1), "right");
  ExpectLoadedNear(QVec3(r._21, r._22, r._23), QVec3(1, 0, 0), "forward");
  // The third row of the file, (0, 0, 2), becomes (0, 2, 0) when its y and z columns change
  // places, and (0, 1, 0) once divided by its length.
  ExpectLoadedNear(QVec3(r._31, r._32, r._33), QVec3(0, 1, 0), "up");
  EXPECT_EQ(PropsOf(c->properties), (Props{{"Kind", "lid"}}));

  ASSERT_EQ(l->GetDummies().size(), 1u);
  const CSceneDummy* d = l->GetDummies().front();
  EXPECT_EQ(d->id, 42);
  EXPECT_EQ(d->name, "mark");
  // The file's (-5, 6, 7) with y and z exchanged.
  ExpectLoadedNear(d->position, QVec3(-5, 7, 6), "dummy position");
  ExpectLoadedNear(d->scale, QVec3(1, 1, 1), "dummy scale");
  EXPECT_EQ(PropsOf(d->properties), (Props{{"a", "1"}, {"b", ""}}));
  EXPECT_EQ(d->group, 1);
  ASSERT_EQ(l->GetGroups().size(), 1u);
  // Two ids are listed but only 42 belongs to a dummy; the unknown 77 is passed over without
  // leaving a null member.
  ASSERT_EQ(l->GetGroups().front()->size(), 1u);
  EXPECT_EQ(l->GetGroups().front()->front(), d);
}

// Needs no crate or figure: one file here fails at its magic and the other has no clones, so no
// model is looked up.
class SceneLoaderFailures : public CResourceWorld {
 protected:
  SceneLoaderFailures() : CResourceWorld(false) {}
};

TEST_F(SceneLoaderFailures, WrongMagicAndCutFilesAreFatal) {
  // The length is given because the string holds zero bytes and would otherwise end after "BLVX".
  // Apart from the magic the 18 bytes form an empty scene: 4 of magic, 2 not interpreted, and
  // three counts of 0.
  Data("bad.blv", std::string("BLVX\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18));
  // One loader serves both checks, since each fatal load runs in a child process and leaves this
  // object untouched.
  CBaseLoader l;
  EXPECT_EXIT(l.LoadBlv("bad.blv"), testing::ExitedWithCode(1), "\\.\\\\baseloader:521> not a BLV file!");
  CByteWriter w;
  // Read in order: magic, two bytes, no clones, one dummy with id 5 and the name "name", then 2 of
  // the 16 matrix numbers. The third number lies past the end of the file.
  w.Bytes("BLV ", 4).U16(0).U32(0).U32(1).U32(5).Bytes("name", 5).F32(1).F32(0);  // a dummy cut in its matrix
  Data("cut.blv", w.Data());
  EXPECT_EXIT(l.LoadBlv("cut.blv"), testing::ExitedWithCode(1), "End of file passed!");
}

}  // namespace
