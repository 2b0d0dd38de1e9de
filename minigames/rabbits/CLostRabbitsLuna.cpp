// Luna on the rabbits' meadow: loading her, the follow camera that drives the
// mode's camera, her walk under the pad controller and her shadow.
#include "minigames/rabbits/CLostRabbitsLuna.h"

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/common/CBlobShadow.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "world/CWorldGirl.h"
#include "world/CWorldGirlController.h"
#include "world/path.h"
#include "world/pathclipper.h"

namespace {

// Returns a new mesh that the caller must delete, or null when there is no file opener or the file
// does not open. The file is closed as soon as the constructor returns.
CPathMesh* ReadPathMesh(const char* name) {
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(name) : nullptr;
  if (!file)
    return nullptr;
  auto* mesh = new CPathMesh(file);
  g_pFileOpener->Close(file);
  return mesh;
}

}  // namespace

CLostRabbitsLuna::CLostRabbitsLuna() = default;

CLostRabbitsLuna::~CLostRabbitsLuna() { Unload(); }

// Starts with Unload, so loading twice does not leak the first set. A missing piece does not stop
// the rest from loading; what did load stays until Unload, even when the result is false.
bool CLostRabbitsLuna::Load() {
  Unload();
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(RES_LIST);
  m_Girl.Load(false);
  auto* pad = new CWorldGirlPadController;
  m_Girl.AddToController(pad);
  // No pointer to the pad is kept here: m_Controllers holds it until Unload calls DeleteAll.
  m_Controllers.Insert(pad);
  m_pPathMesh = ReadPathMesh(PATH_FILE);
  if (m_pPathMesh)
    m_Girl.SetPathMesh(m_pPathMesh);
  m_pCameraMesh = ReadPathMesh(CAMERA_PATH_FILE);
  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  CModelInstance* body = m_Girl.IsLoaded() ? m_Girl.GetPart(1)->GetModel() : nullptr;
  m_pShadowBone = body ? body->m_pModel->FindBone(SHADOW_BONE) : nullptr;
  if (m_pShadowTexture && m_pShadowBone) {
    m_pShadow = new CBlobShadow(m_pShadowTexture, body, m_pShadowBone);
    m_pShadow->SetPlane(0, body->m_vPosition.z + 0.5f);
    m_pShadow->SetSize(15);
    m_pShadow->SetAlpha(85);
  }
  m_FollowCamera.m_fDistance = 200;
  m_FollowCamera.m_fHeight = 100;
  m_FollowCamera.m_vOffset = QVec3(0, 0, -60);
  m_bLoaded = m_Girl.IsLoaded() && m_bListLoaded && m_pPathMesh && m_pCameraMesh && m_pShadowTexture &&
              m_pShadowBone;
  return m_bLoaded;
}

// The shadow goes first because it was built on the girl's model and bone, and the girl goes
// before the walk mesh she was given. The resource list is released last, after its users.
void CLostRabbitsLuna::Unload() {
  delete m_pShadow;
  m_pShadow = nullptr;
  m_Girl.Unload();
  m_Controllers.DeleteAll();
  delete m_pPathMesh;
  m_pPathMesh = nullptr;
  delete m_pCameraMesh;
  m_pCameraMesh = nullptr;
  m_pShadowTexture = nullptr;
  m_pShadowBone = nullptr;
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(RES_LIST);
  m_bListLoaded = false;
  m_bLoaded = false;
}

void CLostRabbitsLuna::Activate(CFreeFlightCamera* camera, CLightPair* lights) {
  if (!camera || !lights || !m_Girl.IsLoaded())
    return;
  m_pModeCamera = camera;
  m_Girl.SetViewProj(&camera->GetViewProjection(), lights);
  m_Girl.SetPosition(m_vPosition);
  // Starting from 0 keeps the smoothed frame time of an earlier run out of the first camera steps.
  m_fSmoothedDelta = 0;
  QVec3 direction;
  camera->GetDirection(&direction);
  m_FollowCamera.SetActive(true);
  m_FollowCamera.Init(camera->GetPosition(), direction);
  m_FollowCamera.PlaceAt(m_Girl.GetModelInstance()->m_vPosition);
  // Must come before UpdateCamera, which returns at once while the mode camera is active.
  camera->SetActive(false);
  UpdateCamera();
  m_FollowCamera.SetMouseControl();
  if (m_pShadow)
    m_pShadow->SetViewProj(&camera->GetViewProjection());
  m_bControl = true;
}

void CLostRabbitsLuna::SetPosition(const QVec3& position) {
  m_vPosition = position;
  if (m_Girl.IsLoaded())
    m_Girl.SetPosition(position);
}

void CLostRabbitsLuna::SetMatrix(const QMatrix& rotation) {
  if (m_Girl.IsLoaded())
    m_Girl.SetRotation(rotation);
}

void CLostRabbitsLuna::SetControl(bool control) {
  m_bControl = control;
  if (!control && m_Girl.IsLoaded())
    m_Girl.StartIdle();
}

// Copies the follow camera's matrix into the mode camera. Row 3 holds the position and has to be
// read before it is zeroed, since the orientation is passed on without a translation; row 2
// changes sign on the way.
void CLostRabbitsLuna::UpdateCamera() {
  if (!m_pModeCamera || m_pModeCamera->IsActive())
    return;
  QMatrix m;
  m_FollowCamera.GetMatrix(&m);
  m_pModeCamera->SetPosition(QVec3(m.m[3][0], m.m[3][1], m.m[3][2]));
  for (int c = 0; c < 3; ++c)
    m.m[2][c] = -m.m[2][c];
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
  m_pModeCamera->SetOrientation(m);
  m_pModeCamera->Update();
}

void CLostRabbitsLuna::Update(float dt) {
  if (!m_Girl.IsLoaded())
    return;
  // The camera as the follow camera left it last frame: it lags a frame behind.
  UpdateCamera();
  // A running average that evens out uneven frames for the camera: from 0 with a steady dt of 0.02
  // it gives 0.001, then 0.00195, and creeps up towards 0.02.
  m_fSmoothedDelta = 0.05f * dt + 0.95f * m_fSmoothedDelta;
  const QVec3 girl = m_Girl.GetModelInstance()->m_vPosition;
  if (m_pCameraMesh) {
    const CPathMeshClipper clipper(m_pCameraMesh);
    m_FollowCamera.UpdateWithCollision(girl, m_fSmoothedDelta, &clipper, 10);
  } else {
    m_FollowCamera.Update(girl, m_fSmoothedDelta);
  }
  // Without control only the controllers are skipped; the girl and the camera are still updated.
  if (m_bControl)
    m_Controllers.UpdateAll(dt);
  // The girl's update moves her gauge too.
  m_Girl.Update(m_FollowCamera.GetPosition(), dt);
  // Read back after the girl's update, so GetPosition returns where she really got to, and the
  // shadow plane below follows the height of the ground she walks on.
  m_vPosition = m_Girl.GetModelInstance()->m_vPosition;
  if (m_pShadow)
    m_pShadow->SetPlane(0, m_vPosition.z + 0.5f);
}

void CLostRabbitsLuna::UpdateIdle(float dt) {
  if (m_Girl.IsLoaded())
    m_Girl.UpdateGauge(dt);
}

void CLostRabbitsLuna::Render() {
  if (!m_Girl.IsLoaded())
    return;
  m_Girl.Draw();
  if (m_pShadow)
    m_pShadow->Render();
}

void CLostRabbitsLuna::RenderGauge() {
  if (m_Girl.IsLoaded())
    m_Girl.DrawGauge();
}

void CLostRabbitsLuna::RenderPath() {}
