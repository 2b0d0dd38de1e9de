// Box, sphere and cylinder models: mesh and vertex counts, every vertex on the
// surface with an outward normal, every triangle counter-clockwise about its
// outward side, each mesh in its own part of the shape, and the own materials.
#include "Ostrel_src/CProceduralModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Ostrel_src/CShader_DiffuseSkin.h"

namespace {

struct SShapeCase {
  const char* name;
  std::function<CModel*()> make;
  std::vector<int> vertexCounts;
  // Distance of a point from the surface.
  std::function<float(const QVec3&)> offSurface;
  // The outward direction at a point of mesh m (normals and windings are checked against it).
  std::function<QVec3(const QVec3&, int m)> outward;
  // True when a point lies in the part of the shape mesh m covers.
  std::function<bool(const QVec3&, int m)> inPart;
};
void PrintTo(const SShapeCase& c, std::ostream* os) { *os << c.name; }

constexpr float kProceduralEps = 1e-4f;

// Box faces in mesh order.
const QVec3 kBoxFaces[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
// Sphere octant signs in mesh order.
const int kOctants[8][3] = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, -1, -1},
                            {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {1, 1, 1}};
// Cylinder side quarters (x sign, y sign) of meshes 1..4.
const int kQuarters[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

bool SignOk(float v, int sign) { return v * sign >= -kProceduralEps; }

const SShapeCase kShapes[] = {
    {"Box", [] { return new CBoxModel; }, std::vector<int>(6, 6),
     [](const QVec3& p) {
       float m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
       return std::fabs(m - 0.5f);
     },
     [](const QVec3&, int m) { return kBoxFaces[m]; },
     [](const QVec3& p, int m) {
       const QVec3& n = kBoxFaces[m];
       return std::fabs(p.x * n.x + p.y * n.y + p.z * n.z - 0.5f) < kProceduralEps;
     }},
    {"Sphere", [] { return new CSphereModel; }, std::vector<int>(8, 84),
     [](const QVec3& p) { return std::fabs(Vec3Length(&p) - 1.0f); }, [](const QVec3& p, int) { return p; },
     [](const QVec3& p, int m) {
       return SignOk(p.x, kOctants[m][0]) && SignOk(p.y, kOctants[m][1]) && SignOk(p.z, kOctants[m][2]);
     }},
    {"Cylinder", [] { return new CCylinderModel; }, {30, 90, 90, 90, 90, 30},
     [](const QVec3& p) {
       float r = std::sqrt(p.x * p.x + p.y * p.y);
       if (std::fabs(std::fabs(p.z) - 0.5f) < kProceduralEps)
         return r <= 1 + kProceduralEps ? 0.0f : r - 1;  // on a cap
       return std::fabs(r - 1);
     },
     [](const QVec3& p, int m) {
       if (m == 0)
         return QVec3(0, 0, 1);
       if (m == 5)
         return QVec3(0, 0, -1);
       return QVec3(p.x, p.y, 0);
     },
     [](const QVec3& p, int m) {
       if (m == 0 || m == 5)
         return std::fabs(p.z - (m == 0 ? 0.5f : -0.5f)) < kProceduralEps;
       return SignOk(p.x, kQuarters[m - 1][0]) && SignOk(p.y, kQuarters[m - 1][1]) && std::fabs(p.z) <= 0.5f + kProceduralEps;
     }},
};

class CProceduralShape : public testing::TestWithParam<SShapeCase> {};

TEST_P(CProceduralShape, GeometryCoversTheShapeFacingOutward) {
  const SShapeCase& c = GetParam();
  std::unique_ptr<CModel> model(c.make());
  ASSERT_EQ(model->GetMeshCount(), int(c.vertexCounts.size()));
  for (int m = 0; m < model->GetMeshCount(); ++m) {
    CModelMesh* mesh = model->GetMesh(m);
    CShader* shader = mesh->m_pShader;
    ASSERT_EQ(shader->GetCount(mesh->m_pData), c.vertexCounts[m]) << "mesh " << m;
    EXPECT_EQ(mesh->m_pData->m_iCount, c.vertexCounts[m] / 3);
    for (int t = 0; t < c.vertexCounts[m]; t += 3) {
      QVec3 p[3];
      for (int k = 0; k < 3; ++k) {
        const SShaderVertexDiffuse* v = shader->GetDiffuseVertex(mesh->m_pData, t + k);
        p[k] = QVec3(v->x, v->y, v->z);
        QVec3 n(v->nx, v->ny, v->nz);
        EXPECT_LT(c.offSurface(p[k]), 0.01f) << "mesh " << m << " vertex " << t + k;
        EXPECT_TRUE(c.inPart(p[k], m)) << "mesh " << m << " vertex " << t + k;
        EXPECT_NEAR(Vec3Length(&n), 1.0f, 0.01f);
        QVec3 out = c.outward(p[k], m);
        EXPECT_GT(Vec3Dot(&n, &out), 0.9f * Vec3Length(&out));
        EXPECT_EQ(v->colour, ShaderPackBytes(255, 0, 0, 0));
      }
      QVec3 e1 = p[1] - p[0], e2 = p[2] - p[0], face;
      Vec3Cross(&face, &e1, &e2);
      QVec3 centre = (p[0] + p[1] + p[2]) / 3.0f;
      QVec3 out = c.outward(centre, m);
      EXPECT_GT(Vec3Dot(&face, &out), 0.0f) << "mesh " << m << " triangle " << t / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CProceduralShape, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<SShapeCase>& info) { return std::string(info.param.name); });

TEST(CProceduralModel, NamesBoneMaterialsAndBounds) {
  CSphereModel sphere;
  EXPECT_EQ(sphere.m_iRefCount, 1);
  EXPECT_STREQ(sphere.GetName(), "Rend_Sphere.bmo");
  ASSERT_EQ(sphere.GetBoneCount(), 1);
  EXPECT_EQ(sphere.GetBone(0)->m_name, "Rend_Sphere_Bone0");
  EXPECT_EQ(sphere.GetBone(0)->m_vPivot, QVec3(0, 0, 0));
  // The constructors leave the box of a new model as it was.
  EXPECT_EQ(sphere.m_vBoxMin.x, 3.4028235e38f);
  EXPECT_EQ(sphere.m_vBoxMax.y, 1.1754944e-38f);
  const QVec4 colours[8] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1},
                            {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  for (int m = 0; m < 8; ++m) {
    CModelMesh* mesh = sphere.GetMesh(m);
    auto* shader = dynamic_cast<CShader_DiffuseSkin*>(mesh->m_pShader);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->m_name, "Rend_Sphere_Diffuse_" + std::to_string(m));
    EXPECT_EQ(shader->m_vColour, colours[m]);
    ASSERT_EQ(mesh->GetPaletteSize(), 1);
    EXPECT_EQ(mesh->m_palette[0], sphere.GetBone(0));
    EXPECT_EQ(mesh->m_iVertexFormat, 2);
  }
  CCylinderModel cylinder;
  EXPECT_EQ(cylinder.GetMesh(5)->m_pShader->m_name, "Rend_Cylinder_Diffuse_5");
  EXPECT_EQ(cylinder.GetBone(0)->m_name, "Rend_Cylinder_Bone0");
}

}  // namespace
