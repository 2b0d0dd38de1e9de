// The "model" mode: a static model in its rest pose.
#include "tools/viewer/ViewerModel.h"

#include <algorithm>
#include <cmath>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/qwresource.h"

CModel* LoadViewerModel(const std::string& name) {
  // Data names use backslashes; a name typed with slashes ("Props/House") must find
  // the model's "Materials\" and "Textures\" folders as well.
  std::string path = name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return LoadResourceModel(path.c_str(), false);
}

void SetViewerLights() {
  // Light 1 from above (z) and in front (-y), light 2 off, a grey ambient at full level.
  const float lights[5][4] = {
      {0.37f, -0.56f, 0.74f, 0}, {0, 1, 0, 0}, {0.65f, 0.65f, 0.65f, 1}, {0, 0, 0, 0}, {0.4f, 0.4f, 0.4f, 1}};
  g_Engine.pDevice->SetVertexShaderConstantF(36, &lights[0][0], 5);
}

void GetViewerModelBounds(const CModel* model, QVec3* centre, float* radius) {
  const QVec3& lo = model->m_vBoxMin;
  const QVec3& hi = model->m_vBoxMax;
  if (lo.x > hi.x) {  // no vertices
    *centre = QVec3(0, 0, 0);
    *radius = 1;
    return;
  }
  *centre = QVec3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
  QVec3 half((hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2);
  *radius = std::max(Vec3Length(&half), 0.01f);
}

void DrawModelAtRest(CModel* model, const QMatrix& objectToClip) {
  SetTransformMatrix(&objectToClip);
  QMatrix identity;
  MatrixIdentity(&identity);
  for (int bone = 0; bone < 4; ++bone)
    SetBoneMatrix(bone, &identity);
  SetViewerLights();
  g_pShaderManager->BeginBatch();
  for (int i = 0; i < model->GetMeshCount(); ++i) {
    CModelMesh* mesh = model->GetMesh(i);
    if (mesh->m_pData && mesh->GetPaletteSize() <= 4)
      g_pShaderManager->QueueBuffer(mesh->m_pShader, mesh->m_pData);
  }
  g_pShaderManager->FlushBatch();
}

namespace {

class CModelScene : public CViewerScene {
 public:
  explicit CModelScene(CModel* model) : m_pModel(model) {}
  ~CModelScene() override { g_pModelManager->ReleaseModel(m_pModel); }

  void GetBounds(QVec3* centre, float* radius) const override { GetViewerModelBounds(m_pModel, centre, radius); }

  void Draw(const QMatrix& viewProjection, uint32_t) override { DrawModelAtRest(m_pModel, viewProjection); }

 private:
  CModel* m_pModel;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerModel(const std::string& argument) {
  return std::make_unique<CModelScene>(LoadViewerModel(argument));
}
