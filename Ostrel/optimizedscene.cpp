// The optimised two-file terrain scene and the activation flags.
#include "Ostrel/optimizedscene.h"

#include <cmath>
#include <cstring>

#include "Ostrel/SceneReader.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kOptimizedSceneFile[] = "optimizedscene";
CActivationFlags g_ActivationFlags;
}  // namespace

// Runs before the base destructor, which then frees m_Chunks. ~CSceneMesh is not virtual, so the
// mesh has to be deleted through its own type, as ~COptimizedScene does.
COptimizedSceneMesh::~COptimizedSceneMesh() { FreeChunks(m_SecondChunks); }

void COptimizedSceneMesh::Draw(const QMatrix* viewProj) {
  QMatrix offset, scale, place, m;
  // Undoes the packing of quantised positions with the same sum ReadSceneFile uses for the boxes:
  // (p + 2048) * scale + position. With scale 2 and position 100, a packed 0 lands at 4196. The
  // multiplication order below matters, as the offset must apply before the scale.
  MatrixTranslation(&offset, 2048.0f, 2048.0f, 2048.0f);
  MatrixScaling(&scale, m_vScale.x, m_vScale.y, m_vScale.z);
  MatrixTranslation(&place, m_vPosition.x, m_vPosition.y, m_vPosition.z);
  MatrixMultiply(&m, &offset, &scale);
  MatrixMultiply(&m, &m, &place);
  MatrixMultiply(&m, &m, viewProj);
  SetTransformMatrix(&m);
  g_pShaderManager->BeginBatch();
  for (const std::vector<CSceneChunk>* list : {&m_Chunks, &m_SecondChunks})
    for (const CSceneChunk& chunk : *list)
      for (const CSceneBatch& batch : chunk.m_Batches)
        g_pShaderManager->QueueBuffer(batch.m_pShader, batch.m_pData);
  g_pShaderManager->FlushBatch();
  SetTransformMatrix(viewProj);
}

std::string COptimizedScene::CompanionPath(const char* path) {
  std::string name(path);
  // Cuts at the last dot only: "a.b.bsc" becomes "a.b_1.bsc".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.resize(dot);
  return name + "_1.bsc";
}

COptimizedScene::COptimizedScene(const char* path) {
  m_pOptMesh = new COptimizedSceneMesh;
  const std::string companion = CompanionPath(path);
  // The main file has to come first: both loads write the same frame and grid, and the later one
  // wins.
  LoadMain(path);
  LoadCompanion(companion.c_str());
}

COptimizedScene::~COptimizedScene() { delete m_pOptMesh; }

void COptimizedScene::LoadMain(const char* path) {
  CBufferedFile* file = g_pFileOpener->Open(path);
  if (!file)
    OSTREL_FATAL_AT(kOptimizedSceneFile, 31, "Failed init scene with file \"%s\".", path);
  ReadSceneFile(file, path, m_pOptMesh, &m_pOptMesh->m_Chunks, SSceneErrorLines{kOptimizedSceneFile, 37, 116, 128});
  g_pFileOpener->Close(file);
}

void COptimizedScene::LoadCompanion(const char* path) {
  CBufferedFile* file = g_pFileOpener->Open(path);
  // The second list then stays empty, and the main file's frame and grid remain in force.
  if (!file)
    return;
  ReadSceneFile(file, path, m_pOptMesh, &m_pOptMesh->m_SecondChunks, SSceneErrorLines{kOptimizedSceneFile, 273, 352, 364});
  g_pFileOpener->Close(file);
}

void CActivationFlags::Set() { m_bFirst = m_bSecond = 1; }

int CActivationFlags::TestAndSet() {
  // Read before Set overwrites the flags. After Clear the first call gives 1 and the next 0; a
  // single flag set still gives 1.
  const bool both = m_bFirst == 1 && m_bSecond == 1;
  Set();
  return both ? 0 : 1;
}

void CActivationFlags::Clear() { m_bFirst = m_bSecond = 0; }

CActivationFlags* GetActivationFlags() { return &g_ActivationFlags; }

QVec3 GetGridCellCentre(const QVec3& point) {
  // Floor keeps negative cells right: -250 gives -1000 + 500 = -500, where truncation would give
  // 500.
  return QVec3(std::floor(point.x / 1000.0f) * 1000.0f + 500.0f, std::floor(point.y / 1000.0f) * 1000.0f + 500.0f,
               0.0f);
}

float GetChunkCellDistanceSq(const QVec3& point, const CSceneChunk& chunk) {
  const QVec3 centre((chunk.m_fMinX + chunk.m_fMaxX) / 2, (chunk.m_fMinY + chunk.m_fMaxY) / 2,
                     (chunk.m_fMinZ + chunk.m_fMaxZ) / 2);
  // The cell centre has z 0, so the point's own height counts but the box's does not. Point (1500,
  // 200, 100) against cell centre (1500, 500, 0) gives 90000 + 10000 = 100000.
  const QVec3 d = point - GetGridCellCentre(centre);
  return Vec3LengthSq(&d);
}
