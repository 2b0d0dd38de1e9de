// Test support for Luna's world model and her pet: a game folder with a box figure
// of Luna (bones "__BONE__Bip01 Spine1" and "__BONE__Bip01 Head"), every clip she
// plays as an Anim resource, the pet "komi" with his clips, and a frame step that
// advances the tracks' game time by a fixed dt and blends the instance as a draw
// does. Clips are one second long unless a test asks otherwise. Header only.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "support/ResourceWorld.h"
#include "world/CWorldGirl.h"

class CGirlWorld : public CResourceWorld {
 protected:
  static constexpr float kDt = 0.02f;
  static inline const char kModel[] = "World\\Models\\luna0\\luna";

  void SetUp() override {
    CResourceWorld::SetUp();
    g_fGameTime = 100;
    g_fFrameTime = 0;
  }
  void TearDown() override {
    g_fGameTime = 0;
    g_fFrameTime = 0;
    CResourceWorld::TearDown();
  }

  // Every clip name the girl adds.
  static std::vector<std::string> GirlClips() {
    std::vector<std::string> names = {"luna_breathe", "luna_breathe2", "luna_lookup",  "luna_lookdown",
                                      "luna_walk",    "luna_run",      "luna_fastrun", "luna_bigjump",
                                      "luna_wjump2",  "luna_wjump3",   "luna_wink"};
    for (const char* idle : CWorldGirl::IDLE_CLIP_NAMES)
      names.push_back(idle);
    for (const char* dialog : CWorldGirl::DIALOG_CLIP_NAMES)
      names.push_back(std::string("luna_") + dialog);
    return names;
  }

  // A clip of `frames` frames at 30 per second moving the spine bone up and back.
  void Clip(const std::string& folder, const std::string& name, int frames, bool repeat,
            std::vector<SResEntry>& entries) const {
    SBanFile a;
    a.frameCount = static_cast<uint16_t>(frames);
    SBanChannel c;
    c.bone = "__BONE__Bip01 Spine1";
    c.restPosition = QVec3(0, 0, 40);
    c.positions = {{0, QVec3(0, 0, 40)}, {static_cast<uint16_t>(frames / 2), QVec3(0, 0, 44)}};
    a.channels = {c};
    Data(folder + name + ".ban", WriteBan(a));
    entries.push_back({"Anim", name, folder + name + ".ban", {{"Repeat", repeat ? "true" : "false"}}});
  }

  // Luna's model file and her clips, except those in `missing`; `frames` changes a
  // clip's length. Komi is added with his clips unless `komi` is false, as a static
  // model with `komiStatic`.
  void LoadGirl(const std::vector<std::string>& missing = {}, const std::map<std::string, int>& frames = {},
                bool komi = true, bool komiStatic = false) {
    const std::string folder = "World\\Models\\luna0\\";
    SBmoModel m;
    m.name = "luna";
    m.bones = {BmoBone("__BONE__Bip01 Spine1", 0, 0, 40, 1), BmoBone("__BONE__Bip01 Head", 0, 0, 60)};
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, -8, -5, 0, 8, 5, 60, bytes);
    m.meshes = {mesh};
    Data(folder + "luna.bmo", WriteBmo(m, 0x0202));
    Data(folder + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 100, 50)));
    std::vector<SResEntry> entries;
    for (const std::string& name : GirlClips()) {
      bool skip = false;
      for (const std::string& s : missing)
        skip = skip || s == name;
      if (skip)
        continue;
      auto f = frames.find(name);
      const bool repeat = name == "luna_breathe" || name == "luna_breathe2";
      Clip(folder, name, f == frames.end() ? 30 : f->second, repeat, entries);
    }
    if (komi) {
      const std::string komiFolder = "World\\Models\\komi\\";
      SBmoModel k;
      k.name = "komi";
      k.bones = {BmoBone("__BONE__Bip01 Spine1", 0, 0, 40)};
      SBmoMesh km;
      km.material = "Skin";
      km.palette = {0};
      BmoAddBox(km, -3, -3, 36, 3, 3, 42, bytes);
      k.meshes = {km};
      Data(komiFolder + "komi.bmo", WriteBmo(k, 0x0202));
      Data(komiFolder + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 250, 200, 50)));
      entries.push_back({"Model", "komi", komiFolder + "komi", {{"Static", komiStatic ? "true" : "false"}}});
      std::vector<std::string> komiClips = {"komi_breathe", "komi_eyes"};
      for (int i = 1; i <= 7; ++i)
        komiClips.push_back("komi_idle" + std::to_string(i));
      for (const std::string& name : komiClips) {
        auto f = frames.find(name);
        Clip(komiFolder, name, f == frames.end() ? 30 : f->second, name == "komi_breathe", entries);
      }
    }
    List("World\\Config\\res_luna.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res_luna.xml"));
  }

  std::unique_ptr<CWorldGirl> MakeGirl() { return std::make_unique<CWorldGirl>(kModel); }

  // One frame: game time and frame time advance, the girl updates and her instance
  // blends its tracks as the draw does.
  static void Frame(CWorldGirl& girl, const QVec3& camera, float dt = kDt) {
    g_fGameTime = g_fGameTime + dt;
    g_fFrameTime = dt;
    girl.Update(camera, dt);
    girl.GetModel()->Update();
  }
  static void Frames(CWorldGirl& girl, const QVec3& camera, int count, float dt = kDt) {
    for (int i = 0; i < count; ++i)
      Frame(girl, camera, dt);
  }
  static CAnimationTrack* Track(CWorldGirl& girl, CAnimator* clip) { return girl.GetModel()->FindTrack(clip); }
};
