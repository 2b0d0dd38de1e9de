// Test support for creatures and villagers: a game folder with a box figure under
// each model name, clips of a chosen length at 30 frames per second, sounds, level
// objects made as the level loader makes them (with a "name" property), dummy
// groups, a seeded generator and a fake game clock for the tracks. For the game
// test program (header only).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/property.h"
#include "support/ResourceWorld.h"
#include "tests/world/WorldDummySupport.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "world/modelobj.h"

class CCreatureWorld : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    g_fGameTime = 0;
    Plat_SRand(1);
  }
  void TearDown() override {
    m_groups.clear();
    m_groupStore.clear();
    m_objects.clear();
    g_fGameTime = 0;
    CResourceWorld::TearDown();
  }

  // A box figure 40 units high with bone "Root", model resource `model`, in `folder`.
  void Figure(const std::string& folder, const std::string& model) {
    SBmoModel m;
    m.name = model;
    m.bones = {BmoBone("Root")};
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, -5, -5, 0, 5, 5, 40, bytes);
    m.meshes = {mesh};
    Data(folder + "\\" + model + ".bmo", WriteBmo(m, 0x0202));
    Data(folder + "\\Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 100, 50)));
    m_entries.push_back({"Model", model, folder + "\\" + model, {{"Static", "false"}}});
  }
  // A clip of `frames` frames at 30 per second, Anim resource `name`.
  void Clip(const std::string& folder, const std::string& name, int frames = 15) {
    SBanFile a;
    a.frameCount = static_cast<uint16_t>(frames);
    SBanChannel c;
    c.bone = "Root";
    c.positions = {{0, QVec3(0, 0, 0)}, {static_cast<uint16_t>(frames - 1), QVec3(0, 0, 3)}};
    a.channels = {c};
    Data(folder + "\\" + name + ".ban", WriteBan(a));
    m_entries.push_back({"Anim", name, folder + "\\" + name + ".ban", {}});
  }
  void Sound(const std::string& name) {
    Wave("World\\Sounds\\" + name + ".wav", 1000, 4410);
    m_entries.push_back({"Sound", name, "World\\Sounds\\" + name, {}});
  }
  void LoadAll() {
    List("World\\Config\\res.xml", m_entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res.xml"));
  }

  // A level object of the model at `position` carrying "name" = `name` (none for null).
  CAnimatedObj* Object(const char* model, const QVec3& position, const char* name = nullptr) {
    CObj* obj = CreateModelObj(model, model, true);
    auto* animated = dynamic_cast<CAnimatedObj*>(obj);
    EXPECT_NE(animated, nullptr) << model;
    if (!animated)
      return nullptr;
    auto* set = new CPropertySet;
    if (name)
      set->Add("name", name);
    animated->m_pPropertySet = set;
    animated->SetPosition(position);
    m_objects.emplace_back(obj);
    return animated;
  }

  // A dummy group of the given dummies, appended to the level's groups.
  CDummyGroup* Group(const std::vector<CSceneDummy*>& dummies) {
    m_groupStore.push_back(std::make_unique<CDummyGroup>(dummies));
    m_groups.push_back(m_groupStore.back().get());
    return m_groupStore.back().get();
  }
  CSceneDummy* Dummy(const QVec3& p, std::initializer_list<std::pair<const char*, const char*>> props) {
    return m_dummies.Add(p, props);
  }

  // Advances the tracks' clock.
  static void Tick(float dt) { g_fGameTime = g_fGameTime + dt; }

  std::vector<SResEntry> m_entries;
  std::vector<std::unique_ptr<CObj>> m_objects;
  CTestDummies m_dummies;
  std::vector<std::unique_ptr<CDummyGroup>> m_groupStore;
  CGroupList m_groups;
};
