// Skinned characters: the per-frame cost of posing 100 instances of a 30-bone
// character, each blending a walk and an idle track, measured on the CPU apart
// from drawing, and the whole frame with every instance drawn through the skinned
// vertex shader (headless, on the software rasterizer the tests use), with the pose
// and draw times of that frame reported as separate counters, against the same
// meshes drawn through a static material. The model and
// animations are written with the format writers into a temporary game folder and
// read back through the engine's readers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/MatWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInstances = 100;
constexpr int kBones = 30;

// Five limbs of six bones hanging off the root, one box per bone.
SBmoModel Character() {
  SBmoModel m;
  m.bones.push_back(BmoBone("Bone0", 0, 0, 40, 5));
  for (int limb = 0; limb < 5; ++limb) {
    for (int j = 0; j < 6 && static_cast<int>(m.bones.size()) < kBones; ++j) {
      bool last = j == 5 || static_cast<int>(m.bones.size()) == kBones - 1;
      m.bones.push_back(BmoBone("Bone" + std::to_string(m.bones.size()), limb * 4.0f, 0, 40 - j * 5.0f, last ? 0 : 1));
    }
  }
  const uint8_t weights[4] = {255, 0, 0, 0};
  for (int b = 0; b < static_cast<int>(m.bones.size()); ++b) {
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {b};
    const float* p = m.bones[b].pivot;
    BmoAddBox(mesh, p[0] - 1, p[1] - 1, p[2] - 5, p[0] + 1, p[1] + 1, p[2], weights);
    m.meshes.push_back(mesh);
  }
  return m;
}

// Every bone swings about x around its pivot; keys every 5 of 30 frames.
SBanFile Swing(float amplitude, float lift) {
  SBanFile a;
  a.frameCount = 30;
  a.framesPerSecond = 30;
  const SBmoModel model = Character();
  for (const SBmoBone& bone : model.bones) {
    SBanChannel c;
    c.bone = bone.name;
    for (uint16_t f = 0; f < 30; f += 5) {
      float phase = f / 30.0f * 6.2831853f;
      float angle = amplitude * std::sin(phase);
      c.positions.push_back({f, {bone.pivot[0], bone.pivot[1], bone.pivot[2] + lift * std::cos(phase)}});
      c.rotations.push_back({f, {std::sin(angle / 2), 0, 0, std::cos(angle / 2)}});
    }
    c.scales.push_back({0, {1, 1, 1}});
    a.channels.push_back(c);
  }
  return a;
}

// A game folder with the character, its material and two animations; with a
// device, the engine runs there with the game's shaders before the model is read,
// so the meshes get vertex buffers.
class CSkinningWorld {
 public:
  // `material`: the meshes' material, skinned unless a static one is given.
  explicit CSkinningWorld(bool withDevice = false, const SMatFile& material = MatDiffuse("DiffuseSkin", 200, 150, 100))
      : m_root(fs::temp_directory_path() / ("qw_bench_skinning_" + std::to_string(::getpid()))) {
    fs::create_directories(m_root);
    const std::string root = m_root.string();
    if (withDevice) {
      fs::create_directories(m_root / "VFS" / "Shaders");
      for (const auto& e : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
        fs::copy_file(e.path(), m_root / "VFS" / "Shaders" / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    WriteGameFile(root, "QW_BigFile\\Materials\\Skin.mat", WriteMat(material));
    WriteGameFile(root, "QW_BigFile\\Models\\Character.bmo", WriteBmo(Character(), 0x0202));
    WriteGameFile(root, "QW_BigFile\\Anims\\Walk.ban", WriteBan(Swing(0.6f, 1.0f)));
    WriteGameFile(root, "QW_BigFile\\Anims\\Idle.ban", WriteBan(Swing(0.1f, 0.3f)));
    m_oldDir = fs::current_path();
    fs::current_path(m_root);
    if (withDevice) {
      m_session = std::make_unique<CEngineSession>();
      g_pVertexShaderManager = new CVertexShaderManager;
    }
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    g_pShaderManager = new CShaderManager("Materials\\");
    g_pShaderManager->SetFolderInKey(true);
    m_model = std::make_unique<CModel>("Models\\Character.bmo");
    m_walk = std::make_unique<CAnimator_Keyframed>("Anims\\Walk.ban");
    m_idle = std::make_unique<CAnimator_Keyframed>("Anims\\Idle.ban");
    g_fGameTime = 0;
    for (int i = 0; i < kInstances; ++i) {
      auto inst = std::make_unique<CModelInstance>(m_model.get());
      inst->AddTrack(m_walk.get(), 0, 0.7f, true, PLAY_FORWARD);
      inst->AddTrack(m_idle.get(), 0, 0.3f, true, PLAY_FORWARD);
      inst->SetPhase(m_walk.get(), i / float(kInstances));
      inst->m_vPosition = QVec3((i % 10) * 10.0f, (i / 10) * 10.0f, 0);
      m_instances.push_back(std::move(inst));
    }
  }
  ~CSkinningWorld() {
    m_instances.clear();
    m_walk.reset();
    m_idle.reset();
    m_model.reset();
    delete g_pShaderManager;
    g_pShaderManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    if (m_session) {
      m_session.reset();
      DestroyEngineWindow();
    }
    fs::current_path(m_oldDir);
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  // One frame of game time.
  static void Advance() {
    g_fFrameTime = 1.0f / 60;
    g_fGameTime += g_fFrameTime;
  }

  fs::path m_root, m_oldDir;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CModel> m_model;
  std::unique_ptr<CAnimator_Keyframed> m_walk, m_idle;
  std::vector<std::unique_ptr<CModelInstance>> m_instances;
};

// CPU side: blend both tracks into the 30 bones and build the bone matrices, for
// each of the 100 instances.
void BM_PoseHundredCharacters(benchmark::State& state) {
  CSkinningWorld world;
  for (auto _ : state) {
    CSkinningWorld::Advance();
    for (auto& inst : world.m_instances)
      inst->Update();
    benchmark::DoNotOptimize(world.m_model->m_bones[kBones - 1].m_mMatrix);
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoseHundredCharacters)->Unit(benchmark::kMicrosecond);

constexpr int kWarmUpFrames = 10;
double g_staticDrawMs = 0;

// Whole frames: each instance poses and then draws at once (the pose lives in the
// shared model), the picture is read back so the rasterizer finishes. Counters
// pose_ms and draw_ms split the frame's time between the two. Frames are drawn
// before timing, so that compiling programs and starting the rasterizer are not
// what is measured. With `skinned` false the meshes use a static textured
// material: the same vertices through the static vertex shader, the baseline of
// the skinned draws (counter ratio_to_static).
void DrawHundredCharacters(benchmark::State& state, bool skinned) {
  CSkinningWorld world(true, skinned ? MatDiffuse("DiffuseSkin", 200, 150, 100) : MatTextured("Texture1", "none.bmp"));
  CPlatDevice* device = g_Engine.pDevice;
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_FALSE);
  // All 100 figures seen from the front (-y), z up, in one orthographic view.
  QMatrix view, projection;
  const QVec3 eye(45, -100, 20), at(45, 0, 20), up(0, 0, 1);
  MatrixLookAtLH(&view, &eye, &at, &up);
  MatrixOrthoLH(&projection, 120, 90, 1, 300);
  const QMatrix viewProjection = view * projection;
  const float lights[5][4] = {{0, -1, 0, 1}, {0, 0, 1, 1}, {0.8f, 0.8f, 0.8f, 0}, {0.3f, 0.3f, 0.3f, 0}, {0.2f, 0.2f, 0.2f, 1}};
  std::vector<uint32_t> pixels;
  using Clock = std::chrono::steady_clock;
  Clock::duration pose{}, draw{};
  auto frame = [&] {
    CSkinningWorld::Advance();
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
    device->SetVertexShaderConstantF(36, &lights[0][0], 5);
    for (auto& inst : world.m_instances) {
      auto t0 = Clock::now();
      inst->Update();
      auto t1 = Clock::now();
      inst->Draw(&viewProjection, nullptr, false);
      draw += Clock::now() - t1;
      pose += t1 - t0;
    }
    auto t2 = Clock::now();
    device->EndScene();
    device->ReadBackBuffer(&pixels, nullptr, nullptr);
    draw += Clock::now() - t2;
  };
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  pose = draw = Clock::duration{};
  for (auto _ : state)
    frame();
  const double frames = static_cast<double>(state.iterations() ? state.iterations() : 1);
  const double drawMs = std::chrono::duration<double, std::milli>(draw).count() / frames;
  state.counters["pose_ms"] = std::chrono::duration<double, std::milli>(pose).count() / frames;
  state.counters["draw_ms"] = drawMs;
  if (!skinned)
    g_staticDrawMs = drawMs;
  else if (g_staticDrawMs > 0)
    state.counters["ratio_to_static"] = drawMs / g_staticDrawMs;
  int lit = 0;
  for (uint32_t p : pixels)
    lit += (p & 0xFFFFFF) != 0;
  state.counters["lit"] = lit;
}
void BM_DrawHundredStaticCharacters(benchmark::State& state) { DrawHundredCharacters(state, false); }
void BM_DrawHundredCharacters(benchmark::State& state) { DrawHundredCharacters(state, true); }
BENCHMARK(BM_DrawHundredStaticCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHundredCharacters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_HEADLESS_MAIN()
