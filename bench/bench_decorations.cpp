// The level decorations per frame: 20 billboard tree objects of 200 sprites and 20
// grass objects of 500 sprites, each updated (sway, swing, visibility), sorted far
// to near and drawn in one call, around a camera that turns a little every frame;
// against the same 14,000 sprites, built once, drawn unsorted in one batch. Each
// frame clears, draws and reads the picture back so the drawing is finished. The
// ratio of the two times is printed at the end (target: under 3). Headless on
// llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "effects/CNiceObject3.h"
#include "effects/CNiceObjectGrass.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"
#include "scene/qwcamera.h"

namespace {

SArgbImage Leaf() {
  SArgbImage leaf{32, 32, std::vector<uint32_t>(32 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x) {
      const float r = std::hypot(x - 15.5f, y - 15.5f) / 16;
      leaf.pixels[y * 32 + x] = (r < 1 ? 0xFF000000u : 0u) | 0x40A040u;
    }
  return leaf;
}

class CDecorationBenchWorld : public CBenchTextureWorld {
 public:
  CDecorationBenchWorld() : CBenchTextureWorld(Leaf(), "Textures\\leaf.tga", {"tree", "grass"}, "decor.xml") {}
};

float Random(float a, float b) { return a + static_cast<float>(Plat_Rand()) * (b - a) / 32767; }

// 20 tree and 20 grass objects scattered over 4000 x 4000 units around the origin.
struct SDecorations {
  std::vector<std::unique_ptr<CNiceObject3>> trees;
  std::vector<std::unique_ptr<CNiceObjectGrass>> grass;
  SDecorations() {
    for (int i = 0; i < 20; ++i) {
      const float cx = Random(-2000, 2000), cy = Random(-2000, 2000);
      auto tree = std::make_unique<CNiceObject3>(200, "tree");
      tree->SetPosition(QVec3(cx, cy, 0));
      tree->SetFadeDistances(8000, 7000);
      for (int k = 0; k < 200; ++k)
        tree->AddSprite(cx + Random(-300, 300), cy + Random(-300, 300), Random(40, 200), 60, 80, Random(0, 2), 80,
                        80, 80, 128);
      tree->ComputeRadius();
      trees.push_back(std::move(tree));
      auto patch = std::make_unique<CNiceObjectGrass>(500, "grass");
      patch->SetPosition(QVec3(-cx, -cy, 0));
      patch->SetFadeDistances(8000, 7000);
      patch->SetSpriteSheet(2, 2);
      for (int k = 0; k < 500; ++k)
        patch->AddSprite(-cx + Random(-300, 300), -cy + Random(-300, 300), 0, 20, 30, k, 0.3f, 80, 80, 80, 128);
      patch->ComputeRadius();
      grass.push_back(std::move(patch));
    }
  }
};

void Look(CQWCamera* camera, float yaw) {
  const QVec3 eye(0, 0, 300), view(std::sin(yaw), std::cos(yaw), -0.2f);
  camera->SetPosition(eye);
  camera->LookAt(eye + view, QVec3(0, 0, 1));
  camera->Update();
}

void BM_DecorationsFrame(benchmark::State& state) {
  CDecorationBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no decoration folder");
    return;
  }
  SDecorations d;
  CQWCamera camera;
  camera.SetFov(60);
  float yaw = 0;
  for (auto _ : state) {
    world.Frame([&] {
      yaw += 0.002f;
      Look(&camera, yaw);
      const QVec3& eye = camera.GetPosition();
      QVec3 target;
      camera.GetTargetPoint(&target);
      const QMatrix& vp = camera.GetViewProjection();
      SetBlendAlpha();
      for (auto& t : d.trees) {
        t->Update(eye, target, vp, 1.0f / 60);
        t->SortSprites();
        t->Draw();
      }
      for (auto& g : d.grass) {
        g->Update(eye, target, vp, 1.0f / 60);
        g->SortSprites();
        g->Draw();
      }
    });
  }
}
BENCHMARK(BM_DecorationsFrame)->Unit(benchmark::kMicrosecond);

// The same sprites, built facing the first frame's camera once, drawn unsorted in
// one triangle-list call with the same states.
void BM_SpritesOneBatch(benchmark::State& state) {
  CDecorationBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no decoration folder");
    return;
  }
  SDecorations d;
  CQWCamera camera;
  camera.SetFov(60);
  Look(&camera, 0);
  const QVec3& eye = camera.GetPosition();
  QVec3 target;
  camera.GetTargetPoint(&target);
  const QMatrix vp = camera.GetViewProjection();
  std::vector<CPrimitiveVertex> vertices;
  auto add = [&vertices](const QVec4* c) {
    static const int kCorner[6] = {2, 1, 0, 3, 2, 0};
    static const float kUv[6][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 1}};
    for (int k = 0; k < 6; ++k)
      vertices.emplace_back(kUv[k][0], kUv[k][1], c[kCorner[k]].x, c[kCorner[k]].y, c[kCorner[k]].z, 0xFFA0A0A0u);
  };
  for (auto& t : d.trees) {
    t->Update(eye, target, vp, 0);
    for (int i = 0; i < t->GetDrawnCount(); ++i)
      add(t->GetDrawn(i).corners);
  }
  for (auto& g : d.grass) {
    g->Update(eye, target, vp, 0);
    for (int i = 0; i < g->GetDrawnCount(); ++i)
      add(g->GetDrawn(i).corners);
  }
  CTexture* texture = d.trees[0]->GetTexture();
  for (auto _ : state) {
    world.Frame([&] {
      if (vertices.empty())
        return;
      g_pSpritesShader->Select();
      SetTransformMatrix(&vp);
      g_Engine.pDevice->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
      SetStage0Texture(texture);
      SetStage0Addressing(false);
      SetBatchStages();
      SetZBufferState(true, true);
      SetBlendAlpha();
      g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3),
                                        vertices.data(), sizeof(CPrimitiveVertex));
      SetStage0Texture(nullptr);
    });
  }
  state.counters["sprites"] = static_cast<double>(vertices.size() / 6);
}
BENCHMARK(BM_SpritesOneBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_DecorationsFrame", "BM_SpritesOneBatch"}}, 3.0);
}
