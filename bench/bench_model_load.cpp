// Loading a 50,000-vertex model from a ".bmo" file, against reading the same file
// raw in the same run: compare the two bytes_per_second figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/MatWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVertices = 50001;  // 16,667 triangles

// A game folder in a temporary directory holding the model and its material.
struct SModelFolder {
  fs::path root;
  // Taken before the constructor body changes directory, so the destructor can return to it.
  fs::path oldCwd = fs::current_path();
  size_t fileSize = 0;

  SModelFolder() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/qwbench-XXXXXX";
    root = ::mkdtemp(pattern);
    SBmoModel model;
    model.bones = {BmoBone("Root")};
    SBmoMesh mesh;
    mesh.material = "Stone";
    mesh.palette = {0};
    // Vertices fill a grid 100 wide: number 12345 gets x 45, y 123, z 4, u 0.45 and v 0.246. The
    // last, 50000, starts row 500, where v reaches 1.
    for (int i = 0; i < kVertices; ++i) {
      SBmoVertex v;
      v.x = float(i % 100);
      v.y = float(i / 100);
      v.z = float(i % 7);
      v.u = v.x / 100;
      v.v = v.y / 500;
      mesh.vertices.push_back(v);
    }
    model.meshes = {mesh};
    std::string bytes = WriteBmo(model, 0x0202);
    fileSize = bytes.size();
    WriteGameFile(root.string(), "QW_BigFile\\Models\\Big.bmo", bytes);
    WriteGameFile(root.string(), "QW_BigFile\\Materials\\Stone.mat", WriteMat(MatTextured("Texture1", "stone.bmp")));
    // The load benchmark's opener takes a relative root, so the working directory must be this
    // folder.
    fs::current_path(root);
  }
  ~SModelFolder() {
    // Leaves the folder before deleting it; the error code overload keeps a failed removal from
    // throwing out of a destructor.
    fs::current_path(oldCwd);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Built on the first call and shared by both benchmarks, so writing the files stays outside the
// timed loops.
SModelFolder& Folder() {
  static SModelFolder folder;
  return folder;
}

void BM_RawRead(benchmark::State& state) {
  SModelFolder& f = Folder();
  std::vector<char> buffer(f.fileSize);
  for (auto _ : state) {
    FILE* file = std::fopen((f.root / "QW_BigFile/Models/Big.bmo").c_str(), "rb");
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.fileSize));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);

void BM_ModelLoad(benchmark::State& state) {
  SModelFolder& f = Folder();
  CFileOpener opener("QW_BigFile\\");
  CShaderManager materials("Materials\\");
  materials.SetFolderInKey(true);
  // The globals point at locals of this function, so they are reset after the loop, before those
  // locals are destroyed.
  g_pFileOpener = &opener;
  g_pShaderManager = &materials;
  for (auto _ : state) {
    auto* model = new CModel("Models\\Big.bmo");
    benchmark::DoNotOptimize(model->m_vBoxMax);
    // Freeing the model is part of the timed iteration.
    delete model;
  }
  // Counts the model file alone, as the raw read does, not the material.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.fileSize));
  g_pShaderManager = nullptr;
  g_pFileOpener = nullptr;
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
