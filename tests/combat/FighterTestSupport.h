// Test support for the fighters: a game folder with box-figure fighter sets (a
// model of two bones, body and hand, and one-second clips at 30 frames per
// second), the "shadow" and "selection_ring" textures, the fighters' sounds, and a
// fake clock that drives both the engine clock and the tracks' game time. For the
// game test program (header only).
#pragma once
#include <string>
#include <vector>

#include "Ostrel_src/OstrelTimer.h"
#include "combat/CCombatAnimal.h"
#include "support/ResourceWorld.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ParticleFiles.h"

class CFighterWorld : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    m_clock = std::make_unique<CFakeStrikeClock>();
    At(0);
  }
  void TearDown() override {
    m_clock.reset();
    g_fGameTime = 0;
    CResourceWorld::TearDown();
  }

  // Engine clock and track time both at `ms`.
  void At(int ms) {
    m_clock->SetMs(ms);
    g_fGameTime = static_cast<float>(ms) / 1000.0f;
  }

  // A set: model `set` with bones `body` and `hand` (the hand one unit above the
  // body at 10), the base clip and every clip except those in `missing`, each
  // `frames` long at 30 frames per second. Adds the entries to `entries`.
  void FighterSet(const std::string& set, const std::string& body, const std::string& hand,
                  std::vector<SResEntry>& entries, const std::vector<std::string>& missing = {}, int frames = 30,
                  const std::string& modelName = "") {
    const std::string folder = "Combat\\Common\\Models\\" + set + "\\";
    SBmoModel m;
    m.name = set;
    m.bones = {BmoBone(body, 0, 0, 10, 1), BmoBone(hand, 0, 0, 11)};
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, -5, -5, 0, 5, 5, 20, bytes);
    m.meshes = {mesh};
    Data(folder + set + ".bmo", WriteBmo(m, 0x0202));
    Data(folder + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 100, 50)));
    entries.push_back({"Model", modelName.empty() ? set : modelName, folder + set, {}});
    auto clip = [&](const std::string& name) {
      SBanFile a;
      a.frameCount = static_cast<uint16_t>(frames);
      SBanChannel c;
      c.bone = body;
      c.restPosition = QVec3(0, 0, 10);
      c.positions = {{0, QVec3(0, 0, 10)}, {static_cast<uint16_t>(frames - 1), QVec3(0, 0, 12)}};
      a.channels = {c};
      Data(folder + name + ".ban", WriteBan(a));
      entries.push_back({"Anim", name, folder + name + ".ban", {{"Repeat", "false"}}});
    };
    clip(set);
    for (const char* name : CCombatAnimal::CLIP_NAMES) {
      bool skip = false;
      for (const std::string& s : missing)
        skip = skip || s == name;
      if (!skip)
        clip(set + "_" + name);
    }
  }

  // The pet's set, its particles and fire spline, and the fighters' shadow, ring,
  // particle and track textures; the list entries go into `common`.
  void PetWithEffects(std::vector<SResEntry>& common) {
    Data("Particles\\fire.ptd", WritePtd(SPtdFile{}));
    Data("Particles\\circle.ptd", WritePtd(SPtdFile{}));
    SSplFile spline;
    spline.points = {QVec3(0, 0, 0), QVec3(0, 0, 10), QVec3(0, 10, 10), QVec3(10, 10, 10)};
    Data("Particles\\Fx_Spline.spl", WriteSpl(spline));
    FighterSet("pet", "__BONE__CATRigSpine2", "__BONE__CATRigRArmPalm", common);
    Textures({"shadow", "selection_ring", "particle", "track"}, common);
  }

  // White 8 x 8 textures under the given names.
  void Textures(const std::vector<std::string>& names, std::vector<SResEntry>& entries) {
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Combat\\Common\\Textures\\white.tga", WriteTga(white, true));
    for (const std::string& n : names)
      entries.push_back({"Texture", n, "Combat\\Common\\Textures\\white.tga", {}});
  }

  void Sounds(const std::vector<std::string>& names, std::vector<SResEntry>& entries) {
    for (const std::string& n : names) {
      Wave("Combat\\Common\\Sounds\\" + n + ".wav", 1000);
      entries.push_back({"Sound", n, "Combat\\Common\\Sounds\\" + n, {}});
    }
  }

  void LoadList(const std::string& file, const std::vector<SResEntry>& entries) {
    List(file, entries);
    ASSERT_TRUE(g_pResManager->LoadList(file.c_str()));
  }

  std::unique_ptr<CFakeStrikeClock> m_clock;
};
