// The ".bsc" reader, CSceneMesh's drawing and ground queries, and CScene.
#include "Ostrel/CScene.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Ostrel/SceneReader.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CReadAhead.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "scene/frustum.h"

namespace {

const char kFile[] = "Ostrel\\CScene";
constexpr float kNoGround = 1000000.0f;

// Typed reads that first make sure the file holds the bytes, so that a file that
// breaks its counts ends in a fatal error naming it, never in a read past its end.
class CSceneReader {
 public:
  CSceneReader(CBufferedFile* file, const char* path, const char* source)
      : m_pFile(file), m_path(path), m_source(source) {}

  [[noreturn]] void Malformed(const char* what, int line) {
    OSTREL_FATAL_AT(m_source, line, "\"%s\" malformed: %s", m_path, what);
  }
  int64_t Remaining() { return int64_t(m_pFile->GetSize()) - m_pFile->GetPosition(); }
  void Need(int64_t bytes) {
    if (Remaining() < bytes)
      Malformed("ends too early", __LINE__);
  }
  uint8_t Byte() {
    Need(1);
    return m_pFile->ReadByte();
  }
  uint16_t Word() {
    Need(2);
    return m_pFile->ReadWord();
  }
  uint32_t Dword() {
    Need(4);
    return m_pFile->ReadDword();
  }
  float Float() {
    Need(4);
    return m_pFile->ReadFloat();
  }
  void Skip(int64_t bytes) {
    Need(bytes);
    m_pFile->SetPosition(m_pFile->GetPosition() + static_cast<int>(bytes));
  }
  // A material or record name (at most 255 characters).
  void Name(char* buffer, size_t size) { m_pFile->ReadString(buffer, size); }
  void Bytes(void* out, int64_t count) {
    Need(count);
    m_pFile->Read(out, static_cast<int>(count), true);
  }

 private:
  CBufferedFile* m_pFile;
  const char* m_path;
  const char* m_source;
};

float LittleFloat(const uint8_t* p) {
  uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Vertices read from the file at once: the slices read ahead (about 1 MB of the
// largest vertices) stay in the cache until the materials take them.
constexpr int kSliceVertices = 4096;

// The mesh's frame in front of viewProj: T(2048) S(scale) T(position) viewProj.
QMatrix FrameToClip(const CSceneMesh& mesh, const QMatrix* viewProj) {
  QMatrix offset, scale, place, m;
  MatrixTranslation(&offset, 2048.0f, 2048.0f, 2048.0f);
  MatrixScaling(&scale, mesh.m_vScale.x, mesh.m_vScale.y, mesh.m_vScale.z);
  MatrixTranslation(&place, mesh.m_vPosition.x, mesh.m_vPosition.y, mesh.m_vPosition.z);
  MatrixMultiply(&m, &offset, &scale);
  MatrixMultiply(&m, &m, &place);
  MatrixMultiply(&m, &m, viewProj);
  return m;
}

}  // namespace

void ReadSceneFile(CBufferedFile* file, const char* path, CSceneMesh* mesh, std::vector<CSceneChunk>* chunks,
                   const SSceneErrorLines& lines) {
  CSceneReader in(file, path, lines.file);
  char magic[4] = {};
  if (in.Remaining() >= 4)
    file->Read(magic, 4, true);
  if (std::memcmp(magic, "BSC ", 4) != 0)
    OSTREL_FATAL_AT(lines.file, lines.magic, "Wrong scene file format \"%s\".", path);
  const int version = in.Word();
  const uint32_t flags = version >= 260 ? in.Dword() : 0;
  const bool normals = version < 259 || (flags & 1);
  const bool quantised = version >= 258;
  in.Word();
  AdvanceLoadScreen();
  in.Dword();
  in.Dword();

  // Five sections skipped record by record.
  static const int kRecordBytes[4] = {14, 18, 6, 20};
  char name[256];
  for (int section = 0; section < 5; ++section) {
    const int records = in.Word();
    if (section < 4) {
      in.Skip(int64_t(records) * kRecordBytes[section]);
    } else {
      for (int r = 0; r < records; ++r) {
        in.Name(name, sizeof name);
        in.Skip(28);
      }
    }
    AdvanceLoadScreen();
  }

  // Chunk table. Every chunk entry takes at least 6 bytes, every batch entry 3 or
  // 5, and every vertex its size: counts the file cannot hold are refused before
  // anything is made for them.
  const int chunkCount = in.Word();
  if (int64_t(chunkCount) * 6 > in.Remaining())
    in.Malformed("more chunks than the file holds", __LINE__);
  try {
    chunks->resize(size_t(chunkCount));
  } catch (const std::bad_alloc&) {
    OSTREL_FATAL_AT(lines.file, lines.chunkArray, "%s", "");
  }
  const int vertexBytes = SPackedVertexFormat{quantised, normals}.Size();
  const int countBytes = version < 261 ? 2 : 4;
  int64_t vertexTotal = 0;
  for (CSceneChunk& chunk : *chunks) {
    chunk.m_afValues[0] = in.Word();
    chunk.m_afValues[1] = in.Word();
    const int batchCount = in.Word();
    if (int64_t(batchCount) * (1 + countBytes) > in.Remaining())
      in.Malformed("more batches than the file holds", __LINE__);
    try {
      chunk.m_Batches.resize(size_t(batchCount));
    } catch (const std::bad_alloc&) {
      OSTREL_FATAL_AT(lines.file, lines.batchArray, "%s", "");
    }
    for (CSceneBatch& batch : chunk.m_Batches) {
      in.Name(name, sizeof name);
      const uint32_t count = version < 261 ? in.Word() : in.Dword();
      vertexTotal += count;
      if (vertexTotal * vertexBytes > in.Remaining())
        in.Malformed("more vertices than the file holds", __LINE__);
      batch.m_pShader = g_pShaderManager->GetShader(name);
      batch.m_pData = batch.m_pShader->DataInit(static_cast<int>(count), 2);
      AdvanceLoadScreen();
    }
  }

  if (quantised) {
    mesh->m_vPosition.x = in.Float();
    mesh->m_vPosition.y = in.Float();
    mesh->m_vPosition.z = in.Float();
    mesh->m_vScale.x = in.Float() * 16.0f;
    mesh->m_vScale.y = in.Float() * 16.0f;
    mesh->m_vScale.z = in.Float() * 16.0f;
  }

  // Vertices, read in slices on a thread of their own while the materials take
  // the slices read before: the slices stay in the cache and the file's reading
  // overlaps the conversion.
  const SPackedVertexFormat format{quantised, normals};
  in.Need(vertexTotal * vertexBytes);
  {
    CReadAhead vertices(file, vertexTotal * vertexBytes, vertexBytes, kSliceVertices);
    for (CSceneChunk& chunk : *chunks) {
      float lo[3] = {1e10f, 1e10f, 1e10f}, hi[3] = {-1e10f, -1e10f, -1e10f};
      for (CSceneBatch& batch : chunk.m_Batches) {
        CShader* shader = batch.m_pShader;
        for (int left = shader->GetCount(batch.m_pData); left > 0;) {
          const uint8_t* packed = nullptr;
          const int count = vertices.Take(left, &packed);
          // The file was measured above: only a file cut short meanwhile ends here.
          if (count == 0)
            in.Malformed("ends too early", __LINE__);
          left -= count;
          shader->AddPackedVertices(batch.m_pData, packed, count, format, lo, hi);
        }
        shader->CreateBuffer(batch.m_pData);
        AdvanceLoadScreen();
      }
      if (quantised) {
        const float pos[3] = {mesh->m_vPosition.x, mesh->m_vPosition.y, mesh->m_vPosition.z};
        const float scale[3] = {mesh->m_vScale.x, mesh->m_vScale.y, mesh->m_vScale.z};
        for (int a = 0; a < 3; ++a) {
          lo[a] = (lo[a] + 2048.0f) * scale[a] + pos[a];
          hi[a] = (hi[a] + 2048.0f) * scale[a] + pos[a];
        }
      }
      chunk.m_fMinX = lo[0];
      chunk.m_fMaxX = hi[0];
      chunk.m_fMinY = lo[1];
      chunk.m_fMaxY = hi[1];
      chunk.m_fMinZ = lo[2];
      chunk.m_fMaxZ = hi[2];
    }
  }

  if (version >= 257) {
    const int layers = in.Byte();
    const int columns = in.Word();
    const int rows = in.Word();
    mesh->m_afGridOrigin[0] = in.Float();
    mesh->m_afGridOrigin[1] = in.Float();
    mesh->m_afGridCell[0] = in.Float();
    mesh->m_afGridCell[1] = in.Float();
    const int64_t samples = int64_t(layers) * columns * rows;
    if (samples * 4 > in.Remaining())
      in.Malformed("more grid samples than the file holds", __LINE__);
    mesh->m_iGridLayers = static_cast<uint8_t>(layers);
    mesh->m_iGridColumns = columns;
    mesh->m_iGridRows = rows;
    mesh->m_GridSamples.assign(size_t(samples), 0.0f);
    mesh->m_bHasGrid = true;
    mesh->m_fLowestHeight = 1e10f;
    // The file holds layer by layer, each column by column; the mesh keeps the
    // layers of one grid point together.
    std::vector<uint8_t> column(size_t(rows) * 4);
    for (int l = 0; l < layers; ++l) {
      for (int x = 0; x < columns; ++x) {
        in.Bytes(column.data(), int64_t(column.size()));
        for (int y = 0; y < rows; ++y) {
          const float h = LittleFloat(column.data() + 4 * y);
          mesh->m_GridSamples[(size_t(x) * rows + y) * layers + l] = h;
          if (h > -1000.0f && h < mesh->m_fLowestHeight)
            mesh->m_fLowestHeight = h;
        }
        AdvanceLoadScreen();
      }
    }
  }
}

// CSceneMesh ----------------------------------------------------------------------

CSceneMesh::CSceneMesh() = default;

CSceneMesh::~CSceneMesh() { FreeChunks(m_Chunks); }

void CSceneMesh::FreeChunks(std::vector<CSceneChunk>& chunks) {
  for (CSceneChunk& chunk : chunks) {
    for (CSceneBatch& batch : chunk.m_Batches) {
      if (!batch.m_pShader)
        continue;
      batch.m_pShader->FreeData(batch.m_pData);
      g_pShaderManager->ReleaseShader(batch.m_pShader);
      batch = CSceneBatch{};
    }
  }
  chunks.clear();
}

void CSceneMesh::Draw(const QMatrix* viewProj) {
  QMatrix identity;
  MatrixIdentity(&identity);
  for (int bone = 0; bone < 4; ++bone)
    SetBoneMatrix(bone, &identity);
  // A white light from above, a 30 % grey one from below and a 10 % grey ambient.
  static const float kLights[5][4] = {
      {0, 0, 1, 1}, {0, 0, -1, 1}, {1, 1, 1, 0}, {0.3f, 0.3f, 0.3f, 0}, {0.1f, 0.1f, 0.1f, 1}};
  if (g_Engine.pDevice)
    g_Engine.pDevice->SetVertexShaderConstantF(36, &kLights[0][0], 5);
  const QMatrix m = FrameToClip(*this, viewProj);
  SetTransformMatrix(&m);
  g_pShaderManager->BeginBatch();
  for (const CSceneChunk& chunk : m_Chunks)
    if (FrustumTestBox(g_SceneViewVolume, QVec3(chunk.m_fMaxX, chunk.m_fMaxY, chunk.m_fMaxZ),
                       QVec3(chunk.m_fMinX, chunk.m_fMinY, chunk.m_fMinZ)))
      for (const CSceneBatch& batch : chunk.m_Batches)
        g_pShaderManager->QueueBuffer(batch.m_pShader, batch.m_pData);
  g_pShaderManager->FlushBatch();
  SetTransformMatrix(viewProj);
}

void CSceneMesh::GetHeightAt(QVec3* point, QVec3* normal) {
  const float gx = (point->x - m_afGridOrigin[0]) / m_afGridCell[0];
  const float gy = (point->y - m_afGridOrigin[1]) / m_afGridCell[1];
  if (!(gx >= 0) || gx >= float(m_iGridColumns - 1) || !(gy >= 0) || gy >= float(m_iGridRows - 1)) {
    point->z = kNoGround;
    return;
  }
  const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
  const float fx = std::fmod(gx, 1.0f), fy = std::fmod(gy, 1.0f);
  // The quarter of the cell holding the point: its own corner (a, b).
  const int a = fx < 0.5f ? 0 : 1, b = fy < 0.5f ? 0 : 1;
  const float incoming = point->z;
  bool found = false;
  float best = 0;
  for (int l = 0; l < m_iGridLayers; ++l) {
    float s[2][2];  // s[i][j]: column x0 + i, row y0 + j
    int holes = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        s[i][j] = GetSample(x0 + i, y0 + j, l);
        holes += s[i][j] <= -900.0f;
      }
    float candidate;
    if (holes == 0) {
      candidate = (s[0][0] * (1 - fx) + s[1][0] * fx) * (1 - fy) + (s[0][1] * (1 - fx) + s[1][1] * fx) * fy;
    } else if (holes == 1 && s[1 - a][1 - b] <= -900.0f) {
      // The plane through the three samples left: the own corner and its two neighbours.
      const float own = s[a][b];
      candidate = own + (s[1 - a][b] - own) * (fx - a) / float(1 - 2 * a) +
                  (s[a][1 - b] - own) * (fy - b) / float(1 - 2 * b);
    } else {
      continue;
    }
    if (!found || std::fabs(candidate - incoming) < std::fabs(best - incoming)) {
      best = candidate;
      found = true;
    }
  }
  point->z = found ? best : kNoGround;
  *normal = QVec3(0, 0, 1);
}

void CSceneMesh::PlaceOnGround(QVec3* target, const QVec3* start) {
  const QVec3 goal = *target;
  QVec3 normal;
  for (float t = 1.0f; t >= 0.0f; t -= 0.1f) {
    *target = goal * t + *start * (1.0f - t);
    GetHeightAt(target, &normal);
    const float h = target->z;
    if (h != kNoGround && h > m_fLowestHeight - 1.0f && std::fabs(h - start->z) < 100.0f)
      return;
  }
  *target = *start;
}

// CScene --------------------------------------------------------------------------

CScene::CScene(const char* path) {
  CBufferedFile* file = g_pFileOpener->Open(path);
  if (!file)
    OSTREL_FATAL_AT(kFile, 30, "Failed init scene with file \"%s\".", path);
  m_pMesh = new CSceneMesh;
  ReadSceneFile(file, path, m_pMesh, &m_pMesh->m_Chunks, SSceneErrorLines{kFile, 36, 117, 129});
  g_pFileOpener->Close(file);
}

CScene::~CScene() { delete m_pMesh; }
