// Box, sphere and cylinder models built in memory.
#include "Ostrel_src/CProceduralModel.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Ostrel_src/CShader_DiffuseSkin.h"

namespace {

struct SVertex {
  QVec3 p, n;
};
using Mesh = std::vector<SVertex>;

// Mesh colours by mesh index.
const QVec4 kColours[8] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1},
                           {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};

QVec3 Cross(const QVec3& a, const QVec3& b) {
  QVec3 r;
  return *Vec3Cross(&r, &a, &b);
}
float Dot(const QVec3& a, const QVec3& b) { return Vec3Dot(&a, &b); }

// Appends triangle (a, b, c), swapping b and c when needed so it winds
// counter-clockwise about `outward`. Degenerate triangles (at a pole) are dropped.
void AddTriangle(Mesh& mesh, SVertex a, SVertex b, SVertex c, const QVec3& outward) {
  QVec3 n = Cross(b.p - a.p, c.p - a.p);
  if (Vec3LengthSq(&n) < 1e-12f)
    return;
  if (Dot(n, outward) < 0)
    std::swap(b, c);
  mesh.push_back(a);
  mesh.push_back(b);
  mesh.push_back(c);
}

// Fills the model: one bone, one material and palette per mesh, every vertex added,
// then every buffer created.
void Build(CModel* model, const char* prefix, const std::vector<Mesh>& meshes) {
  model->m_name = std::string(prefix) + ".bmo";
  model->m_vBoxMax = QVec3(1.1754944e-38f, 1.1754944e-38f, 1.1754944e-38f);
  model->m_bones.resize(1);
  model->m_bones[0].m_name = std::string(prefix) + "_Bone0";
  model->m_meshes.resize(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    CModelMesh& mesh = model->m_meshes[i];
    const QVec4& c = kColours[i];
    std::string name = std::string(prefix) + "_Diffuse_" + std::to_string(i);
    mesh.m_pShader = new CShader_DiffuseSkin(name.c_str(), c.x, c.y, c.z, c.w);
    mesh.m_iVertexFormat = 2;
    mesh.m_pData = mesh.m_pShader->DataInit(static_cast<int>(meshes[i].size()), mesh.m_iVertexFormat);
    mesh.m_palette.assign(1, &model->m_bones[0]);
    for (const SVertex& v : meshes[i])
      mesh.m_pShader->AddVertex(mesh.m_pData, v.p.x, v.p.y, v.p.z, v.n.x, v.n.y, v.n.z, 255, 0, 0, 0, 0, 0);
  }
  for (CModelMesh& mesh : model->m_meshes)
    mesh.m_pShader->CreateBuffer(mesh.m_pData);
}

// The materials belong to the model, not to the material manager.
void FreeOwnMaterials(CModel* model) {
  for (CModelMesh& mesh : model->m_meshes) {
    if (mesh.m_pShader) {
      mesh.m_pShader->FreeData(mesh.m_pData);
      delete mesh.m_pShader;
    }
    mesh.m_pShader = nullptr;
    mesh.m_pData = nullptr;
  }
}

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

}  // namespace

CBoxModel::CBoxModel() {
  // Face normals in mesh order and two in-plane axes s, t with s x t = normal.
  const QVec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  std::vector<Mesh> meshes(6);
  for (int f = 0; f < 6; ++f) {
    const QVec3& n = normals[f];
    QVec3 s = std::fabs(n.z) > 0 ? QVec3(1, 0, 0) : QVec3(0, 0, 1);
    QVec3 t = Cross(n, s);
    s = Cross(t, n);
    // Corners a, b, c, d counter-clockwise about n.
    QVec3 centre = n * 0.5f;
    SVertex a{centre - s * 0.5f - t * 0.5f, n}, b{centre + s * 0.5f - t * 0.5f, n};
    SVertex c{centre + s * 0.5f + t * 0.5f, n}, d{centre - s * 0.5f + t * 0.5f, n};
    meshes[f] = {a, b, c, c, d, a};
  }
  Build(this, "Rend_Box", meshes);
}

CBoxModel::~CBoxModel() { FreeOwnMaterials(this); }

CSphereModel::CSphereModel() {
  // Octant signs (x, y, z) in mesh order.
  const int signs[8][3] = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, -1, -1},
                           {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {1, 1, 1}};
  auto point = [](float polar, float azimuth) {
    // polar from +y; azimuth about y from +x toward +z.
    float r = std::sin(polar);
    QVec3 p(r * std::cos(azimuth), std::cos(polar), r * std::sin(azimuth));
    return SVertex{p, p};
  };
  std::vector<Mesh> meshes(8);
  for (int m = 0; m < 8; ++m) {
    const int* sg = signs[m];
    float polar0 = sg[1] > 0 ? 0.0f : 90.0f;
    // The quadrant of azimuths whose cos has the x sign and whose sin has the z sign.
    float az0 = sg[0] > 0 ? (sg[2] > 0 ? 0.0f : 270.0f) : (sg[2] > 0 ? 90.0f : 180.0f);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float p0 = (polar0 + 22.5f * i) * kDeg, p1 = (polar0 + 22.5f * (i + 1)) * kDeg;
        float a0 = (az0 + 22.5f * j) * kDeg, a1 = (az0 + 22.5f * (j + 1)) * kDeg;
        SVertex v00 = point(p0, a0), v01 = point(p0, a1), v11 = point(p1, a1), v10 = point(p1, a0);
        QVec3 mid = point((p0 + p1) / 2, (a0 + a1) / 2).p;
        AddTriangle(meshes[m], v00, v01, v11, mid);
        AddTriangle(meshes[m], v11, v10, v00, mid);
      }
  }
  Build(this, "Rend_Sphere", meshes);
}

CSphereModel::~CSphereModel() { FreeOwnMaterials(this); }

CCylinderModel::CCylinderModel() {
  auto rim = [](int k) {
    float a = 30.0f * k * kDeg;
    return QVec3(std::cos(a), std::sin(a), 0);
  };
  std::vector<Mesh> meshes(6);
  // Caps: the rim polygon cut into a fan of 10 triangles from its first corner.
  for (int cap = 0; cap < 2; ++cap) {
    float z = cap == 0 ? 0.5f : -0.5f;
    QVec3 n(0, 0, cap == 0 ? 1.0f : -1.0f);
    Mesh& mesh = meshes[cap == 0 ? 0 : 5];
    auto corner = [&](int k) { return SVertex{rim(k) + QVec3(0, 0, z), n}; };
    for (int k = 1; k <= 10; ++k)
      AddTriangle(mesh, corner(0), corner(k), corner(k + 1), n);
  }
  // Side quarters: first segment of each mesh (1: x<=0,y<=0; 2: x>=0,y<=0; 3: x<=0,y>=0; 4: x>=0,y>=0).
  const int firstSegment[4] = {6, 9, 3, 0};
  for (int q = 0; q < 4; ++q)
    for (int s = 0; s < 3; ++s)
      for (int row = 0; row < 5; ++row) {
        int k0 = firstSegment[q] + s, k1 = k0 + 1;
        float z0 = -0.5f + 0.2f * row, z1 = z0 + 0.2f;
        QVec3 r0 = rim(k0), r1 = rim(k1);
        SVertex a{r0 + QVec3(0, 0, z0), r0}, b{r1 + QVec3(0, 0, z0), r1};
        SVertex c{r1 + QVec3(0, 0, z1), r1}, d{r0 + QVec3(0, 0, z1), r0};
        QVec3 outward = rim(k0) + rim(k1);
        AddTriangle(meshes[1 + q], a, b, c, outward);
        AddTriangle(meshes[1 + q], c, d, a, outward);
      }
  Build(this, "Rend_Cylinder", meshes);
}

CCylinderModel::~CCylinderModel() { FreeOwnMaterials(this); }
